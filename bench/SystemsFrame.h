#pragma once

// The game's frame step without OpenGL: the same order as UpdateFrame (timer,
// input, the ImGui frame, the three phase lists, the world's flush, the
// message pump, the settings buttons, the scene's update), with the systems
// that draw taken off the phase lists and the ImGui frame ended instead of
// rendered, and no buffer swap. Each phase listener can be timed on its own,
// so a run names the systems that cost most.
//
// Used by the frame-cost benchmark and the soak, on the world the program's
// start-up (GameMain) built.

#include "components/settings/SaveSettings.h"
#include "core/FrameTimer.h"
#include "core/Window.h"
#include "core/input/InputSystem.h"
#include "core/scene/SceneManager.h"
#include "ecs/SystemMgr.h"
#include "ecs/World.h"
#include "registration/SystemRegistration.h"

#include <imgui.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace benchframe {

// The per-frame systems whose turn issues OpenGL work: the mesh passes and the
// UI pass. (The loading picture's draw-and-swap handler runs only when a scene
// loads, never in the frames measured here.)
inline bool DrawsWithGL(std::string_view typeName) {
    return typeName == "MeshRenderingSystem" || typeName == "UIRenderingSystem";
}

// The registered name of a system type id (from both registration lists).
inline std::string_view SystemName(ecs::TypeId typeId) {
    for (auto list : {registration::MainSystemList(), registration::LevelScriptSystemList()})
        for (const registration::SystemLine& line : list)
            if (line.record->typeId == typeId)
                return line.typeName;
    return "?";
}

class SystemsFrame {
public:
    struct Cost {
        std::string name;
        double seconds = 0.0; // summed over every timed frame
    };

    // Takes the drawing systems' listeners off the three phase lists (or,
    // with `keepDrawing`, leaves them on, for a frame that draws); Restore
    // puts the lists back as they were.
    void Install(ecs::SystemMgr& systems, bool keepDrawing = false) {
        m_Systems = &systems;
        std::vector<const void*> drawing;
        for (const auto& [typeId, system] : systems.systems)
            if (!keepDrawing && DrawsWithGL(SystemName(typeId)))
                drawing.push_back(system.get());
        for (ecs::EcsEvent<>* phase : Phases()) {
            m_Saved.push_back(phase->listeners);
            std::erase_if(phase->listeners, [&](const auto& l) {
                return std::find(drawing.begin(), drawing.end(), l.instance) != drawing.end();
            });
        }
        m_Costs.clear();
        for (ecs::EcsEvent<>* phase : Phases())
            for (const auto& l : phase->listeners)
                m_Costs.push_back({NameOf(l.instance), 0.0});
    }
    void Restore() {
        auto phases = Phases();
        for (std::size_t i = 0; i < phases.size() && i < m_Saved.size(); ++i)
            phases[i]->listeners = m_Saved[i];
        m_Saved.clear();
    }

    // One frame step without GL; with `timeEach`, every phase listener's call
    // is timed into its cost.
    void Run(bool timeEach) {
        GetFrameTimer().Tick();
        const float dt = static_cast<float>(GetFrameTimer().GetScaledDelta());
        Tarnex::InputSystem& input = Tarnex::g_InputSystem;
        input.RollOver();
        input.Update();
        input.AdvanceVibrationClock(static_cast<float>(GetFrameTimer().GetDelta()));
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        if (timeEach) {
            std::size_t at = 0;
            for (ecs::EcsEvent<>* phase : Phases()) {
                const std::size_t n = phase->listeners.size();
                for (std::size_t i = 0; i < n; ++i, ++at) {
                    const auto l = phase->listeners[i];
                    const auto start = std::chrono::steady_clock::now();
                    l.function(l.instance);
                    m_Costs[at].seconds +=
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                }
            }
        } else {
            for (ecs::EcsEvent<>* phase : Phases())
                phase->Emit();
        }
        ecs::g_World.Flush();
        g_Window->PumpMessage();
        SaveSettingsOnButtonPress(Tarnex::g_Settings);
        if (Tarnex::IScene* scene = Tarnex::g_SceneManager.GetCurrentScene())
            scene->Update(dt);
        ImGui::EndFrame();
    }

    // The systems by summed cost, costliest first (a system listening on two
    // phases counts once, with both turns).
    std::vector<Cost> Costliest() const {
        std::vector<Cost> merged;
        for (const Cost& c : m_Costs) {
            auto it = std::find_if(merged.begin(), merged.end(), [&](const Cost& m) { return m.name == c.name; });
            if (it == merged.end())
                merged.push_back(c);
            else
                it->seconds += c.seconds;
        }
        std::sort(merged.begin(), merged.end(), [](const Cost& a, const Cost& b) { return a.seconds > b.seconds; });
        return merged;
    }
    std::size_t ListenerCount() const { return m_Costs.size(); }

private:
    std::vector<ecs::EcsEvent<>*> Phases() const {
        return {&m_Systems->OnPreUpdate, &m_Systems->OnUpdate, &m_Systems->OnPostUpdate};
    }
    std::string NameOf(const void* instance) const {
        for (const auto& [typeId, system] : m_Systems->systems)
            if (system.get() == instance)
                return std::string(SystemName(typeId));
        return "?";
    }

    ecs::SystemMgr* m_Systems = nullptr;
    std::vector<std::vector<ecs::Listener<>>> m_Saved;
    std::vector<Cost> m_Costs;
};

} // namespace benchframe
