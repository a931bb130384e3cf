#pragma once

// The start of the programs that run the game's own start-up (GameMain) and
// then walk through its scenes by themselves (the game-loop and frame-cost
// benchmarks, the soak): hooks that put the replay input devices in place of
// the platform's, install the game's scenes with a window that always counts
// as focused and make the program's own step the scene manager's frame step;
// and the count of frames the current scene has run.

#include "core/input/InputSystem.h"
#include "core/input/ReplayInputDevices.h"
#include "core/main/GameMain.h"
#include "core/scene/SceneManager.h"
#include "game/ui/scenes/Scenes.h"

#include <cstdint>
#include <functional>
#include <utility>

namespace benchframe {

class SceneWalk {
public:
    SceneWalk() : m_Replay(Tarnex::PlatformInputDevices()) {}

    // Once start-up is through: `afterStartUp` (if any), then the replay
    // devices, the scenes and `step` as the frame step. `frameStart` runs
    // at the start of every frame, before the timer ticks.
    void Install(std::function<void()> step, std::function<void()> frameStart,
                 std::function<void()> afterStartUp = {}) {
        GameHooks& hooks = GetGameHooks();
        hooks.afterStartUp = [this, step = std::move(step), afterStartUp = std::move(afterStartUp)] {
            if (afterStartUp)
                afterStartUp();
            Tarnex::g_InputSystem.SetDevices(&m_Replay);
            Tarnex::SceneServices services;
            services.isFocused = [] { return true; };
            Tarnex::InstallScenes(Tarnex::g_SceneManager, services);
            Tarnex::g_SceneManager.frameStep = step;
        };
        hooks.frameStart = std::move(frameStart);
    }

    // The current scene, with this frame counted into its frames: called
    // once a frame step, Frames() is then 1 on a scene's first frame.
    std::int32_t Track() {
        const std::int32_t scene = Tarnex::g_SceneManager.GetCurrent();
        if (scene != m_Scene) {
            m_Scene = scene;
            m_Frames = 0;
        }
        ++m_Frames;
        return scene;
    }
    int Frames() const { return m_Frames; }

    Tarnex::ReplayInputDevices& Replay() { return m_Replay; }

private:
    Tarnex::ReplayInputDevices m_Replay;
    std::int32_t m_Scene = -1;
    int m_Frames = 0;
};

} // namespace benchframe
