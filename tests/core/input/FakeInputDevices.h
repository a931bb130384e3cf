/*
 * Test double for the input devices: a test writes its public fields before a frame, and the
 * overrides hand those fields to whatever polls them. Calls in the other direction, such as cursor
 * moves and vibration, are recorded for the test to inspect afterwards. Nothing here advances by
 * itself, so a value stays until the test or the polled code changes it.
 */
#pragma once

#include "core/input/InputDevices.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace input_test {

// A scripted keyboard, mouse, window and four controller slots.
class FakeInputDevices : public Tarnex::InputDevices {
public:
    // An empty optional is an unplugged slot. A default GamepadState is a plugged-in pad at rest.
    std::array<std::optional<platform::GamepadState>, 4> pads; // plugged-in slots
    std::vector<std::pair<std::int32_t, platform::ControllerVibration>> sent;
    int cursorX = 0;
    int cursorY = 0;
    std::vector<std::pair<int, int>> cursorMoves;
    int displayCount = 0;
    int showCalls = 0;
    platform::KeyboardState keys{};
    bool keyboardReadable = true;
    bool focused = true;
    bool textInput = false;
    bool warps = true; // false: the platform refuses to move the cursor
    Tarnex::ScreenRect window{100, 50, 801, 601};

    std::uint32_t GetControllerState(std::int32_t user, platform::ControllerState& state) override {
        if (user < 0 || user > 3)
            return platform::controller_result::BadArguments;
        if (!pads[static_cast<std::size_t>(user)])
            return platform::controller_result::NotConnected;
        state.gamepad = *pads[static_cast<std::size_t>(user)];
        return platform::controller_result::Success;
    }
    std::uint32_t SetControllerState(std::int32_t user, const platform::ControllerVibration& v) override {
        // Recorded before the slot is checked, so a send to a missing slot such as -1 still shows
        // up in sent.
        sent.emplace_back(user, v);
        return user >= 0 && user <= 3 && pads[static_cast<std::size_t>(user)] ? platform::controller_result::Success
                                                                              : platform::controller_result::NotConnected;
    }
    bool GetCursorPos(int& x, int& y) override {
        x = cursorX;
        y = cursorY;
        return true;
    }
    bool SetCursorPos(int x, int y) override {
        if (!warps)
            return false;
        cursorX = x;
        cursorY = y;
        cursorMoves.emplace_back(x, y);
        return true;
    }
    int ShowCursor(bool show) override {
        ++showCalls;
        // Returns the counter after the change, as the Windows call does: from 0, hiding gives -1.
        return displayCount += show ? 1 : -1;
    }
    bool GetKeyboardState(platform::KeyboardState& state) override {
        if (keyboardReadable)
            state = keys;
        return keyboardReadable;
    }
    bool IsWindowFocused() override { return focused; }
    Tarnex::ScreenRect GetWindowRect() override { return window; }
    bool WantsTextInput() override { return textInput; }

    // 0x80 is the high bit, which marks a held key in a Windows keyboard state.
    void Key(std::uint8_t key, bool down) { keys[key] = down ? 0x80 : 0x00; }
};

} // namespace input_test
