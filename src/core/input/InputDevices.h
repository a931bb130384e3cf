#pragma once

#include "platform/Controller.h"
#include "platform/Keys.h"

#include <cstdint>

namespace Tarnex {

// The window's client area on the screen.
struct ScreenRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// What the input system reads from and sends to the platform, in one place so
// that tests can stand in for the keyboard, the mouse, the controller and the
// window. PlatformInputDevices() is the real one: the platform layer and the
// program's window (g_Window; without a window nothing is focused).
class InputDevices {
public:
    virtual ~InputDevices() = default;
    virtual std::uint32_t GetControllerState(std::int32_t userIndex, platform::ControllerState& state) = 0;
    virtual std::uint32_t SetControllerState(std::int32_t userIndex, const platform::ControllerVibration& v) = 0;
    virtual bool GetCursorPos(int& x, int& y) = 0;
    virtual bool SetCursorPos(int x, int y) = 0;
    // Adds one (show) or takes one (hide) from the cursor display counter; the new count.
    virtual int ShowCursor(bool show) = 0;
    virtual bool GetKeyboardState(platform::KeyboardState& state) = 0;
    virtual bool IsWindowFocused() = 0;
    virtual ScreenRect GetWindowRect() = 0;
    // Whether Dear ImGui wants the keyboard for a text field.
    virtual bool WantsTextInput() = 0;
};

InputDevices& PlatformInputDevices();

} // namespace Tarnex
