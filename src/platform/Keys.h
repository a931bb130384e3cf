#pragma once

#include <array>
#include <cstdint>

// Keys inside the engine are Windows virtual-key codes (files and settings
// carry them). This header names the codes and maps SDL's scancodes to them
// through one table (Keys.cpp), laid out as a US keyboard.
namespace platform {

namespace vk {
inline constexpr std::uint8_t LeftButton = 0x01;
inline constexpr std::uint8_t RightButton = 0x02;
inline constexpr std::uint8_t Cancel = 0x03;
inline constexpr std::uint8_t MiddleButton = 0x04;
inline constexpr std::uint8_t ExtraButton1 = 0x05;
inline constexpr std::uint8_t ExtraButton2 = 0x06;
inline constexpr std::uint8_t Backspace = 0x08;
inline constexpr std::uint8_t Tab = 0x09;
inline constexpr std::uint8_t Clear = 0x0C;
inline constexpr std::uint8_t Enter = 0x0D;
inline constexpr std::uint8_t Shift = 0x10;
inline constexpr std::uint8_t Control = 0x11;
inline constexpr std::uint8_t Alt = 0x12; // "menu" key
inline constexpr std::uint8_t Pause = 0x13;
inline constexpr std::uint8_t CapsLock = 0x14;
inline constexpr std::uint8_t Hangul = 0x15; // also Kana
inline constexpr std::uint8_t Junja = 0x17;
inline constexpr std::uint8_t Final = 0x18;
inline constexpr std::uint8_t Hanja = 0x19; // also Kanji
inline constexpr std::uint8_t Escape = 0x1B;
inline constexpr std::uint8_t Convert = 0x1C;
inline constexpr std::uint8_t NonConvert = 0x1D;
inline constexpr std::uint8_t Accept = 0x1E;
inline constexpr std::uint8_t ModeChange = 0x1F;
inline constexpr std::uint8_t Space = 0x20;
inline constexpr std::uint8_t PageUp = 0x21;
inline constexpr std::uint8_t PageDown = 0x22;
inline constexpr std::uint8_t End = 0x23;
inline constexpr std::uint8_t Home = 0x24;
inline constexpr std::uint8_t Left = 0x25;
inline constexpr std::uint8_t Up = 0x26;
inline constexpr std::uint8_t Right = 0x27;
inline constexpr std::uint8_t Down = 0x28;
inline constexpr std::uint8_t Select = 0x29;
inline constexpr std::uint8_t Print = 0x2A;
inline constexpr std::uint8_t Execute = 0x2B;
inline constexpr std::uint8_t PrintScreen = 0x2C;
inline constexpr std::uint8_t Insert = 0x2D;
inline constexpr std::uint8_t Delete = 0x2E;
inline constexpr std::uint8_t Help = 0x2F;
inline constexpr std::uint8_t Digit0 = 0x30; // '0' .. '9' are 0x30 .. 0x39
inline constexpr std::uint8_t LetterA = 0x41; // 'A' .. 'Z' are 0x41 .. 0x5A
inline constexpr std::uint8_t LeftSuper = 0x5B;
inline constexpr std::uint8_t RightSuper = 0x5C;
inline constexpr std::uint8_t Apps = 0x5D;
inline constexpr std::uint8_t Sleep = 0x5F;
inline constexpr std::uint8_t Numpad0 = 0x60; // .. Numpad9 = 0x69
inline constexpr std::uint8_t Multiply = 0x6A;
inline constexpr std::uint8_t Add = 0x6B;
inline constexpr std::uint8_t Separator = 0x6C;
inline constexpr std::uint8_t Subtract = 0x6D;
inline constexpr std::uint8_t Decimal = 0x6E;
inline constexpr std::uint8_t Divide = 0x6F;
inline constexpr std::uint8_t F1 = 0x70; // .. F24 = 0x87
inline constexpr std::uint8_t NumLock = 0x90;
inline constexpr std::uint8_t ScrollLock = 0x91;
inline constexpr std::uint8_t LeftShift = 0xA0;
inline constexpr std::uint8_t RightShift = 0xA1;
inline constexpr std::uint8_t LeftControl = 0xA2;
inline constexpr std::uint8_t RightControl = 0xA3;
inline constexpr std::uint8_t LeftAlt = 0xA4;
inline constexpr std::uint8_t RightAlt = 0xA5;
inline constexpr std::uint8_t BrowserBack = 0xA6;
inline constexpr std::uint8_t BrowserForward = 0xA7;
inline constexpr std::uint8_t BrowserRefresh = 0xA8;
inline constexpr std::uint8_t BrowserStop = 0xA9;
inline constexpr std::uint8_t BrowserSearch = 0xAA;
inline constexpr std::uint8_t BrowserFavorites = 0xAB;
inline constexpr std::uint8_t BrowserHome = 0xAC;
inline constexpr std::uint8_t VolumeMute = 0xAD;
inline constexpr std::uint8_t VolumeDown = 0xAE;
inline constexpr std::uint8_t VolumeUp = 0xAF;
inline constexpr std::uint8_t MediaNextTrack = 0xB0;
inline constexpr std::uint8_t MediaPrevTrack = 0xB1;
inline constexpr std::uint8_t MediaStop = 0xB2;
inline constexpr std::uint8_t MediaPlayPause = 0xB3;
inline constexpr std::uint8_t LaunchMail = 0xB4;
inline constexpr std::uint8_t MediaSelect = 0xB5;
inline constexpr std::uint8_t LaunchApp1 = 0xB6;
inline constexpr std::uint8_t LaunchApp2 = 0xB7;
inline constexpr std::uint8_t Semicolon = 0xBA; // ";:" on a US keyboard
inline constexpr std::uint8_t Plus = 0xBB;      // "=+"
inline constexpr std::uint8_t Comma = 0xBC;
inline constexpr std::uint8_t Minus = 0xBD;
inline constexpr std::uint8_t Period = 0xBE;
inline constexpr std::uint8_t Slash = 0xBF;     // "/?"
inline constexpr std::uint8_t Grave = 0xC0;     // "`~"
inline constexpr std::uint8_t AbntC1 = 0xC1;
inline constexpr std::uint8_t LeftBracket = 0xDB;
inline constexpr std::uint8_t Backslash = 0xDC;
inline constexpr std::uint8_t RightBracket = 0xDD;
inline constexpr std::uint8_t Apostrophe = 0xDE;
inline constexpr std::uint8_t Oem102 = 0xE2;    // the extra key of ISO keyboards
inline constexpr std::uint8_t CrSel = 0xF7;
inline constexpr std::uint8_t ExSel = 0xF8;
} // namespace vk

// The virtual key of an SDL scancode; 0 for a scancode with no virtual key.
std::uint8_t VirtualKeyFromScancode(int scancode);

// The side-less code of a modifier key (left or right shift, control, alt
// give Shift, Control, Alt); every other code is returned unchanged.
std::uint8_t SidelessVirtualKey(std::uint8_t key);

// Whether a key of this scancode is an "extended" key in keyboard messages
// (right control and alt, the navigation block, keypad enter and divide...).
bool IsExtendedScancode(int scancode);

// The state of all 256 virtual keys as the keyboard and mouse stand after the
// messages polled so far: bit 7 set for a key that is down, bit 0 set for a
// lock key (caps, num, scroll) that is toggled on. Mouse buttons are keys 1,
// 2, 4, 5 and 6; the side-less modifier codes are down when either side is.
// Presses that came between two reads are latched (see KeyLatch): a key or
// mouse button that went down and up again since the last read reads as down
// once, and as up in the read after.
using KeyboardState = std::array<std::uint8_t, 256>;
bool GetKeyboardState(KeyboardState& state);

// The presses of keys and mouse buttons since the last read of the keyboard
// state. The state is read once a frame, so a press whose release also comes
// before the next read would never be seen: noted here as the events arrive,
// it makes the next read report the key down (bit 7) even when it is up by
// then. A key still down reads as it would anyway; repeats of a held key are
// not presses, so held keys read as before.
class KeyLatch {
public:
    void NoteDown(std::uint8_t key) { m_Down[key] = true; }
    // Sets bit 7 of every key noted since the last call, then forgets them.
    void Apply(KeyboardState& state);

private:
    std::array<bool, 256> m_Down{};
};

namespace detail {
// The latch the message pump fills and GetKeyboardState empties.
KeyLatch& PlatformKeyLatch();

// GetKeyboardState's work on SDL's raw state: one byte per scancode (non-zero
// when down), SDL's mouse-button mask and SDL's modifier bits.
void BuildKeyboardState(const std::uint8_t* scancodeDown, int count, std::uint32_t mouseButtons,
                        std::uint32_t modifiers, KeyboardState& state);
} // namespace detail

} // namespace platform
