#pragma once

// Dear ImGui with no window and no back-end, for panel tests: a context of
// its own with the font atlas built and a fixed display size. Each Frame()
// runs one whole ImGui frame with the given drawing inside one window and
// returns the text ImGui logged while it was drawn (labels, values, texts).
//
//   editortest::HeadlessImGui imgui;
//   const std::string shown = imgui.Frame([&] { editor::InspectLightComponent(&light); });
//   imgui.Activate(imgui.IdIn({"Light"}, "Active"));   // queued: pressed in the next frame

#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

namespace editortest {

inline constexpr const char* kWindowName = "Inspector";

class HeadlessImGui {
public:
    HeadlessImGui() {
        m_Previous = ImGui::GetCurrentContext();
        m_Context = ImGui::CreateContext();
        ImGui::SetCurrentContext(m_Context);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        io.DisplaySize = ImVec2(1000.0f, 4000.0f);
        io.DeltaTime = 1.0f / 60.0f;
        io.KeyMap[ImGuiKey_Enter] = kEnterKey;
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    ~HeadlessImGui() {
        ImGui::DestroyContext(m_Context);
        ImGui::SetCurrentContext(m_Previous);
    }
    HeadlessImGui(const HeadlessImGui&) = delete;
    HeadlessImGui& operator=(const HeadlessImGui&) = delete;

    // One frame: `draw` runs inside the inspector window; returns what was logged.
    std::string Frame(const std::function<void()>& draw) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(980.0f, 3900.0f));
        ImGui::Begin(kWindowName);
        ImGui::LogToBuffer();
        draw();
        std::string logged = ImGui::GetCurrentContext()->LogBuffer.c_str();
        ImGui::LogFinish();
        ImGui::End();
        ImGui::Render();
        ImGui::GetIO().KeysDown[kEnterKey] = false;
        return logged;
    }

    // The ID of the widget `label` drawn inside the ID scopes `scopes` (tree
    // node labels and pushed IDs, outermost first) of the inspector window.
    ImGuiID IdIn(std::initializer_list<const char*> scopes, const char* label) {
        ImGuiID id = 0;
        Frame([&] {
            for (const char* scope : scopes)
                ImGui::PushID(scope);
            id = ImGui::GetID(label);
            for (std::size_t i = 0; i < scopes.size(); ++i)
                ImGui::PopID();
        });
        return id;
    }

    // Presses the widget (a checkbox toggles, a button fires) in the next frame.
    void Activate(ImGuiID id) {
        ImGuiContext& g = *ImGui::GetCurrentContext();
        g.NavNextActivateId = id;
        g.NavNextActivateFlags = ImGuiActivateFlags_None;
    }
    // Turns a drag into its text field in the next frame (its text selected).
    void ActivateAsText(ImGuiID id) {
        ImGuiContext& g = *ImGui::GetCurrentContext();
        g.NavNextActivateId = id;
        g.NavNextActivateFlags = ImGuiActivateFlags_PreferInput;
    }
    // Where the mouse hovers the widget `id`, found by moving the mouse down
    // the window frame by frame; `hoverable` is false when the widget is
    // there but disabled. Nothing when no position hovers it.
    struct Spot {
        ImVec2 position;
        bool hoverable;
    };
    std::optional<Spot> Find(ImGuiID id, const std::function<void()>& draw) {
        ImGuiContext& g = *ImGui::GetCurrentContext();
        for (float x : {36.0f, 60.0f, 120.0f}) {
            for (float y = 0.0f; y < 1200.0f; y += 4.0f) {
                ImGui::GetIO().MousePos = ImVec2(x, y);
                Frame(draw);
                if (g.HoveredId == id) {
                    const bool hoverable = !g.HoveredIdDisabled;
                    ImGui::GetIO().MousePos = ImVec2(-1.0f, -1.0f);
                    return Spot{ImVec2(x, y), hoverable};
                }
            }
        }
        ImGui::GetIO().MousePos = ImVec2(-1.0f, -1.0f);
        return std::nullopt;
    }
    // A mouse click (press, then release a frame later) at `position`.
    void Click(ImVec2 position, const std::function<void()>& draw) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = position;
        Frame(draw);
        io.MouseDown[0] = true;
        Frame(draw);
        io.MouseDown[0] = false;
        Frame(draw);
        io.MousePos = ImVec2(-1.0f, -1.0f);
    }

    // Types text into the active text field during the next frame.
    void Type(const char* text) { ImGui::GetIO().AddInputCharactersUTF8(text); }

private:
    static constexpr int kEnterKey = 13;
    ImGuiContext* m_Context = nullptr;
    ImGuiContext* m_Previous = nullptr;
};

} // namespace editortest
