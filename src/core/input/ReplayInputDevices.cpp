/*
 * Plays a script of timed input events back through the device interface that the input poll
 * reads. Events wait in one vector sorted by frame, and m_Next splits it into those applied and
 * those still to come. NextFrame applies the due ones to the stored keys, pad, pointer and focus,
 * and the Get calls report that state, so it must run before the poll of the same frame.
 */
#include "core/input/ReplayInputDevices.h"

#include <algorithm>

namespace Tarnex {

void ReplayInputDevices::Add(const Event& event) {
    // After every event of the same frame or earlier; an event for a frame
    // already gone is applied with the next frame.
    const auto at = std::upper_bound(m_Events.begin() + static_cast<std::ptrdiff_t>(m_Next), m_Events.end(), event,
                                     [](const Event& e, const Event& other) { return e.frame < other.frame; });
    // The search starts at m_Next, so a late event cannot land among those already played: at
    // frame 10, an event for frame 5 goes ahead of one for frame 12 and plays at frame 11.
    m_Events.insert(at, event);
}

void ReplayInputDevices::Tap(std::int64_t frame, std::int32_t key) {
    Add({frame, Kind::KeyDown, key, 0});
    Add({frame + 1, Kind::KeyUp, key, 0});
}

void ReplayInputDevices::PadTap(std::int64_t frame, std::uint16_t button) {
    Add({frame, Kind::PadDown, button, 0});
    Add({frame + 1, Kind::PadUp, button, 0});
}

void ReplayInputDevices::MouseTo(std::int64_t frame, std::int32_t x, std::int32_t y) {
    Add({frame, Kind::MouseTo, x, y});
}

void ReplayInputDevices::Click(std::int64_t frame, std::int32_t x, std::int32_t y) {
    MouseTo(frame, x, y);
    // The pointer arrives a frame before the button: a Click at 10 moves at 10, presses at 11 and
    // releases at 12.
    Tap(frame + 1, platform::vk::LeftButton);
}

void ReplayInputDevices::NextFrame() {
    ++m_Frame;
    // The first call moves to frame 1, so it applies events of frame 0 as well.
    while (m_Next < m_Events.size() && m_Events[m_Next].frame <= m_Frame)
        Apply(m_Events[m_Next++]);
}

void ReplayInputDevices::Apply(const Event& e) {
    switch (e.kind) {
    case Kind::KeyDown:
    case Kind::KeyUp:
        if (e.a >= 0 && e.a < 256) {
            m_Keys[static_cast<std::size_t>(e.a)] = e.kind == Kind::KeyDown ? 0x80 : 0x00;
            // Keeps the press when a KeyUp of the same frame clears the byte before the poll reads
            // it.
            if (e.kind == Kind::KeyDown)
                m_Latch.NoteDown(static_cast<std::uint8_t>(e.a));
        }
        break;
    case Kind::MouseTo:
        m_X = e.a;
        m_Y = e.b;
        break;
    case Kind::PadDown:
        // A press plugs the controller in; PadUp clears only its own button bits and leaves it
        // connected.
        padConnected = true;
        m_Pad.buttons = static_cast<std::uint16_t>(m_Pad.buttons | e.a);
        break;
    case Kind::PadUp:
        m_Pad.buttons = static_cast<std::uint16_t>(m_Pad.buttons & ~e.a);
        break;
    case Kind::Focus:
        m_Focused = true;
        break;
    case Kind::Blur:
        m_Focused = false;
        break;
    }
}

std::uint32_t ReplayInputDevices::GetControllerState(std::int32_t userIndex, platform::ControllerState& state) {
    if (userIndex != 0 || !padConnected)
        return platform::controller_result::NotConnected;
    state.gamepad = m_Pad;
    return platform::controller_result::Success;
}

std::uint32_t ReplayInputDevices::SetControllerState(std::int32_t userIndex, const platform::ControllerVibration&) {
    return userIndex == 0 && padConnected ? platform::controller_result::Success
                                          : platform::controller_result::NotConnected;
}

bool ReplayInputDevices::GetCursorPos(int& x, int& y) {
    x = m_X;
    y = m_Y;
    return true;
}

bool ReplayInputDevices::SetCursorPos(int x, int y) {
    // A locked cursor is put back to the centre: the script's pointer goes too.
    m_X = x;
    m_Y = y;
    return true;
}

bool ReplayInputDevices::GetKeyboardState(platform::KeyboardState& state) {
    state = m_Keys;
    // The latch works on the caller's copy, so m_Keys keeps the plain scripted state.
    m_Latch.Apply(state);
    return true;
}

} // namespace Tarnex
