#pragma once

#include <cstdint>

// Game controllers in the terms of the classic desktop controller API: four
// user slots, a state record with a button bit mask, two 8-bit triggers and
// four signed 16-bit thumb axes (y up), and two motor speeds of 0..65535.
// Backed by SDL's game controllers: the first four controllers SDL knows are
// given the free slots in the order they appear; a controller keeps its slot
// until it is unplugged.
namespace platform {

// Button bits of GamepadState::buttons.
namespace pad_button {
inline constexpr std::uint16_t DPadUp = 0x0001;
inline constexpr std::uint16_t DPadDown = 0x0002;
inline constexpr std::uint16_t DPadLeft = 0x0004;
inline constexpr std::uint16_t DPadRight = 0x0008;
inline constexpr std::uint16_t Start = 0x0010;
inline constexpr std::uint16_t Back = 0x0020;
inline constexpr std::uint16_t LeftThumb = 0x0040;
inline constexpr std::uint16_t RightThumb = 0x0080;
inline constexpr std::uint16_t LeftShoulder = 0x0100;
inline constexpr std::uint16_t RightShoulder = 0x0200;
inline constexpr std::uint16_t A = 0x1000;
inline constexpr std::uint16_t B = 0x2000;
inline constexpr std::uint16_t X = 0x4000;
inline constexpr std::uint16_t Y = 0x8000;
} // namespace pad_button

// Results of the two calls.
namespace controller_result {
inline constexpr std::uint32_t Success = 0;
inline constexpr std::uint32_t BadArguments = 160;  // user index outside 0..3
inline constexpr std::uint32_t NotConnected = 1167; // no controller in that slot
} // namespace controller_result

inline constexpr int kMaxControllers = 4;

struct GamepadState {
    std::uint16_t buttons = 0;
    std::uint8_t leftTrigger = 0;  // 0..255
    std::uint8_t rightTrigger = 0; // 0..255
    std::int16_t thumbLX = 0;      // -32768..32767, right positive
    std::int16_t thumbLY = 0;      // up positive
    std::int16_t thumbRX = 0;
    std::int16_t thumbRY = 0;
};

struct ControllerState {
    std::uint32_t packetNumber = 0; // changes whenever the gamepad state changes
    GamepadState gamepad;
};

struct ControllerVibration {
    std::uint16_t leftMotorSpeed = 0;  // the low-frequency motor
    std::uint16_t rightMotorSpeed = 0; // the high-frequency motor
};

// Reads the controller of a user slot (0..3). Controllers plugged in or
// out since the last call are taken into account first.
std::uint32_t GetControllerState(int userIndex, ControllerState& state);

// Sets both motor speeds of the controller of a user slot; they stay until
// changed (SDL ends a rumble after about 65 seconds at the latest).
std::uint32_t SetControllerState(int userIndex, const ControllerVibration& vibration);

namespace detail {
// The gamepad state in these terms from SDL's readings: SDL's button bits
// (1 << SDL_GameControllerButton), its six axes in SDL's order (left x, y,
// right x, y, left and right trigger; y down, triggers 0..32767).
GamepadState GamepadFromSdl(std::uint32_t sdlButtonBits, const std::int16_t (&axes)[6]);
} // namespace detail

} // namespace platform
