/*
 * Forwards the input system's device calls to the platform layer, the window global and Dear
 * ImGui. The class holds no state, so one shared instance is enough; the window and the ImGui
 * context are looked up at each call because either may be absent.
 */
#include "core/input/InputDevices.h"

#include "core/Window.h"
#include "platform/Cursor.h"

#include <imgui.h>

namespace Tarnex {

namespace {

class PlatformDevices final : public InputDevices {
public:
    std::uint32_t GetControllerState(std::int32_t userIndex, platform::ControllerState& state) override {
        return platform::GetControllerState(userIndex, state);
    }
    std::uint32_t SetControllerState(std::int32_t userIndex, const platform::ControllerVibration& v) override {
        return platform::SetControllerState(userIndex, v);
    }
    bool GetCursorPos(int& x, int& y) override { return platform::GetCursorPos(x, y); }
    bool SetCursorPos(int x, int y) override { return platform::SetCursorPos(x, y); }
    int ShowCursor(bool show) override { return platform::ShowCursor(show); }
    bool GetKeyboardState(platform::KeyboardState& state) override { return platform::GetKeyboardState(state); }
    bool IsWindowFocused() override { return g_Window != nullptr && g_Window->IsFocused(); }
    ScreenRect GetWindowRect() override {
        if (g_Window == nullptr)
            return {};
        return {g_Window->GetX(), g_Window->GetY(), g_Window->GetWidth(), g_Window->GetHeight()};
    }
    // GetIO needs a current context, so the null test must come first.
    bool WantsTextInput() override { return ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().WantTextInput; }
};

} // namespace

// Built at the first call, so constructors of globals such as g_InputSystem can use it whatever
// the initialisation order.
InputDevices& PlatformInputDevices() {
    static PlatformDevices devices;
    return devices;
}

} // namespace Tarnex
