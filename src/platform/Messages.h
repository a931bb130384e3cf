#pragma once

#include <cstdint>

// Window messages in the terms of the classic desktop message loop: a window
// handle, a message number and two parameters packed the usual way (sizes and
// positions as low and high 16-bit words of lParam, key codes in wParam).
namespace platform {

using WindowHandle = std::uint32_t;
inline constexpr WindowHandle kNoWindow = 0;

namespace msg {
inline constexpr std::uint32_t Destroy = 0x0002;
inline constexpr std::uint32_t Move = 0x0003;     // lParam: client x, y (signed words)
inline constexpr std::uint32_t Size = 0x0005;     // wParam: SizeKind, lParam: width, height
inline constexpr std::uint32_t Activate = 0x0006; // wParam: 1 active, 0 inactive
inline constexpr std::uint32_t Close = 0x0010;
inline constexpr std::uint32_t Quit = 0x0012;     // no window; wParam: exit code
inline constexpr std::uint32_t ShowWindow = 0x0018; // wParam: 1 shown, 0 hidden
inline constexpr std::uint32_t ActivateApp = 0x001C;
inline constexpr std::uint32_t KeyDown = 0x0100;  // wParam: virtual key, lParam: KeyFlags
inline constexpr std::uint32_t KeyUp = 0x0101;
inline constexpr std::uint32_t Char = 0x0102;     // wParam: one UTF-16 code unit
inline constexpr std::uint32_t SysKeyDown = 0x0104; // key pressed with Alt held, or Alt / F10
inline constexpr std::uint32_t SysKeyUp = 0x0105;
inline constexpr std::uint32_t Command = 0x0111;  // low word of wParam: command id
inline constexpr std::uint32_t MouseMove = 0x0200; // wParam: MouseKeys, lParam: client x, y
inline constexpr std::uint32_t LeftButtonDown = 0x0201;
inline constexpr std::uint32_t LeftButtonUp = 0x0202;
inline constexpr std::uint32_t RightButtonDown = 0x0204;
inline constexpr std::uint32_t RightButtonUp = 0x0205;
inline constexpr std::uint32_t MiddleButtonDown = 0x0207;
inline constexpr std::uint32_t MiddleButtonUp = 0x0208;
inline constexpr std::uint32_t MouseWheel = 0x020A;  // high word of wParam: signed delta, 120 a notch
inline constexpr std::uint32_t ExtraButtonDown = 0x020B; // high word of wParam: 1 or 2
inline constexpr std::uint32_t ExtraButtonUp = 0x020C;
inline constexpr std::uint32_t MouseHWheel = 0x020E;
// A platform event with no message of its own (controller, text editing,
// exposure...): only `native` carries it.
inline constexpr std::uint32_t Native = 0x8000;
} // namespace msg

// wParam of msg::Size.
namespace size_kind {
inline constexpr std::uintptr_t Restored = 0;
inline constexpr std::uintptr_t Minimized = 1;
inline constexpr std::uintptr_t Maximized = 2;
} // namespace size_kind

// Bits of the wParam of mouse messages: buttons held and modifier keys.
namespace mouse_keys {
inline constexpr std::uintptr_t Left = 0x0001;
inline constexpr std::uintptr_t Right = 0x0002;
inline constexpr std::uintptr_t Shift = 0x0004;
inline constexpr std::uintptr_t Control = 0x0008;
inline constexpr std::uintptr_t Middle = 0x0010;
inline constexpr std::uintptr_t Extra1 = 0x0020;
inline constexpr std::uintptr_t Extra2 = 0x0040;
} // namespace mouse_keys

// Bits of the lParam of key messages. The repeat count (bits 0-15) is 1;
// there is no hardware scan code (bits 16-23 are 0).
namespace key_flags {
inline constexpr std::intptr_t Extended = 1 << 24;
inline constexpr std::intptr_t AltHeld = 1 << 29;
inline constexpr std::intptr_t WasDown = 1 << 30;
inline constexpr std::intptr_t Released = static_cast<std::intptr_t>(1u << 31);
} // namespace key_flags

struct Message {
    WindowHandle window = kNoWindow;
    std::uint32_t id = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    // The SDL_Event the message came from (for Dear ImGui's SDL back-end),
    // valid until the next PollMessage; set only on the first message made
    // from an event, null on posted and sent messages.
    const void* native = nullptr;
};

inline constexpr std::intptr_t PackWords(int low, int high) {
    return static_cast<std::intptr_t>(
        (static_cast<std::uint32_t>(static_cast<std::uint16_t>(low))) |
        (static_cast<std::uint32_t>(static_cast<std::uint16_t>(high)) << 16));
}
inline constexpr std::uint16_t LowWord(std::uintptr_t v) { return static_cast<std::uint16_t>(v & 0xFFFF); }
inline constexpr std::uint16_t HighWord(std::uintptr_t v) { return static_cast<std::uint16_t>((v >> 16) & 0xFFFF); }

// Takes the next message off the queue: posted messages first, then the
// platform's events in order, then a pending quit. False when there is none.
bool PollMessage(Message& out);

// Calls the procedure of the message's window class; 0 for a message without
// a live window (a quit, a native event of no window).
std::intptr_t DispatchMessage(const Message& message);

// Calls the window's procedure at once; 0 when the window is not alive.
std::intptr_t SendMessage(WindowHandle window, std::uint32_t id, std::uintptr_t wParam, std::intptr_t lParam);

// Queues a message for a live window; false when the window is not alive.
bool PostMessage(WindowHandle window, std::uint32_t id, std::uintptr_t wParam, std::intptr_t lParam);

// Asks for a quit message. Requests coalesce: one quit is delivered, after
// every other pending message. SDL's quit event (window manager, SIGINT,
// SIGTERM) makes the same request with exit code 0.
void PostQuit(int exitCode);

} // namespace platform
