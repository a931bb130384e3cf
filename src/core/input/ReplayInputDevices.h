#pragma once

#include "core/input/InputDevices.h"

#include <cstdint>
#include <vector>

namespace Tarnex {

// Scripted play: the keyboard (mouse buttons included, as their virtual
// keys), the mouse position, one controller and the window focus come from a
// script of timed events instead of the platform. The cursor display counter
// and the window rectangle go to the devices it wraps.
//
// The script is a list of events, each at a frame number. A key that goes
// down and up within one frame reads as the platform's keyboard reads such a
// quick press: down on that frame, up on the next. The frame step
// calls NextFrame once per frame, before the input poll: it moves to the next
// frame and applies every event due by then, in the order they were added.
class ReplayInputDevices final : public InputDevices {
public:
    enum class Kind : std::int32_t { KeyDown, KeyUp, MouseTo, PadDown, PadUp, Focus, Blur };
    struct Event {
        std::int64_t frame = 0;
        Kind kind = Kind::KeyDown;
        std::int32_t a = 0; // key, pad button mask or x
        std::int32_t b = 0; // y
    };

    explicit ReplayInputDevices(InputDevices& wrapped) : m_Wrapped(wrapped) {}

    void Add(const Event& event);
    // Down at `frame`, up one frame later.
    void Tap(std::int64_t frame, std::int32_t key);
    void PadTap(std::int64_t frame, std::uint16_t button);
    void MouseTo(std::int64_t frame, std::int32_t x, std::int32_t y);
    // Moves the mouse at `frame` and taps the left button one frame later.
    void Click(std::int64_t frame, std::int32_t x, std::int32_t y);

    // Moves to the next frame and applies what is due. Frame 1 is the first.
    void NextFrame();
    std::int64_t Frame() const { return m_Frame; }
    // Every event of the script has been applied.
    bool Done() const { return m_Next >= m_Events.size(); }

    std::uint32_t GetControllerState(std::int32_t userIndex, platform::ControllerState& state) override;
    std::uint32_t SetControllerState(std::int32_t userIndex, const platform::ControllerVibration& v) override;
    bool GetCursorPos(int& x, int& y) override;
    bool SetCursorPos(int x, int y) override;
    int ShowCursor(bool show) override { return m_Wrapped.ShowCursor(show); }
    bool GetKeyboardState(platform::KeyboardState& state) override;
    bool IsWindowFocused() override { return m_Focused; }
    ScreenRect GetWindowRect() override { return m_Wrapped.GetWindowRect(); }
    bool WantsTextInput() override { return false; }

    // Whether a controller is plugged in (from the first pad event on).
    bool padConnected = false;

private:
    void Apply(const Event& event);

    InputDevices& m_Wrapped;
    std::vector<Event> m_Events; // sorted by frame, stable
    std::size_t m_Next = 0;
    std::int64_t m_Frame = 0;
    platform::KeyboardState m_Keys{};
    platform::KeyLatch m_Latch; // a down and an up in one frame still count once
    platform::GamepadState m_Pad{};
    int m_X = 0;
    int m_Y = 0;
    bool m_Focused = true;
};

} // namespace Tarnex
