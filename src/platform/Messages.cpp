/*
 * Turns SDL events into window messages and hands them out one at a time. PollMessage serves the
 * shared queue first; once that is empty it takes one SDL event, lets Translate append zero or
 * more messages, and looks again. Posted messages join the same queue, while sent ones go straight
 * to the window's procedure. A quit is held as a flag outside the queue and surfaces only when
 * neither the queue nor SDL has anything left. Presses are also noted in the key latch during
 * translation, so the keyboard state depends on polling.
 */
#include "platform/Messages.h"

#include "platform/Keys.h"
#include "platform/SdlVideo.h"
#include "platform/WindowRegistry.h"

#include <SDL2/SDL.h>

#include <deque>
#include <utility>

namespace platform {
namespace {

// A queued message with its own copy of the SDL event, since the event PollMessage reads into is a
// local that is gone before later messages are taken.
struct Pending {
    Message message;
    bool hasNative = false;
    SDL_Event event{};
};

std::deque<Pending>& Queue() {
    static std::deque<Pending> queue;
    return queue;
}

SDL_Event g_CurrentEvent{}; // what the last polled message's `native` points at
// Kept apart from the queue so that messages queued after the request still come out before the
// quit.
bool g_QuitPending = false;
int g_QuitCode = 0;

// Messages made from one SDL event: the first carries the event itself.
class Translation {
public:
    explicit Translation(const SDL_Event& event) : m_Event(event) {}

    void Add(WindowHandle window, std::uint32_t id, std::uintptr_t wParam, std::intptr_t lParam) {
        Pending p;
        p.message = {window, id, wParam, lParam, nullptr};
        // Only the first message gets the event, so a reader of `native` sees an event once even
        // when it yields several messages.
        if (!m_Attached) {
            p.hasNative = true;
            p.event = m_Event;
            m_Attached = true;
        }
        Queue().push_back(p);
    }

private:
    const SDL_Event& m_Event;
    bool m_Attached = false;
};

// The bits are mapped one by one because the layouts differ: SDL's middle button is bit 1 and
// right is bit 2, while here Right is 0x0002 and Middle 0x0010. The modifiers come from SDL's
// current state, not from the event.
std::uintptr_t MouseKeys(Uint32 buttons) {
    std::uintptr_t keys = 0;
    if ((buttons & SDL_BUTTON_LMASK) != 0) keys |= mouse_keys::Left;
    if ((buttons & SDL_BUTTON_RMASK) != 0) keys |= mouse_keys::Right;
    if ((buttons & SDL_BUTTON_MMASK) != 0) keys |= mouse_keys::Middle;
    if ((buttons & SDL_BUTTON_X1MASK) != 0) keys |= mouse_keys::Extra1;
    if ((buttons & SDL_BUTTON_X2MASK) != 0) keys |= mouse_keys::Extra2;
    const SDL_Keymod mods = SDL_GetModState();
    if ((mods & KMOD_SHIFT) != 0) keys |= mouse_keys::Shift;
    if ((mods & KMOD_CTRL) != 0) keys |= mouse_keys::Control;
    return keys;
}

void TranslateWindowEvent(const SDL_WindowEvent& e, Translation& out) {
    const WindowHandle w = detail::HandleFromSdlWindowId(e.windowID);
    if (w == kNoWindow) {
        return; // a window that is gone
    }
    SDL_Window* sdl = SDL_GetWindowFromID(e.windowID);
    // The maximized and restored events carry no size, so it is asked of the window; it stays 0 by
    // 0 if SDL no longer knows the window.
    int width = 0, height = 0;
    if (sdl != nullptr) {
        SDL_GetWindowSize(sdl, &width, &height);
    }
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
        out.Add(w, msg::Close, 0, 0);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        // A size change of a maximized window keeps the Maximized kind, so it does not read as a
        // restore.
        const bool maximized = (GetStyle(w) & style::Maximized) != 0;
        out.Add(w, msg::Size, maximized ? size_kind::Maximized : size_kind::Restored, PackWords(e.data1, e.data2));
        break;
    }
    case SDL_WINDOWEVENT_MINIMIZED:
        out.Add(w, msg::Size, size_kind::Minimized, 0);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        out.Add(w, msg::Size, size_kind::Maximized, PackWords(width, height));
        break;
    case SDL_WINDOWEVENT_RESTORED:
        out.Add(w, msg::Size, size_kind::Restored, PackWords(width, height));
        break;
    case SDL_WINDOWEVENT_MOVED:
        out.Add(w, msg::Move, 0, PackWords(e.data1, e.data2));
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // Gaining focus announces the application before the window; losing it reverses the order.
        out.Add(w, msg::ActivateApp, 1, 0);
        out.Add(w, msg::Activate, 1, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        out.Add(w, msg::Activate, 0, 0);
        out.Add(w, msg::ActivateApp, 0, 0);
        break;
    case SDL_WINDOWEVENT_SHOWN:
        out.Add(w, msg::ShowWindow, 1, 0);
        break;
    case SDL_WINDOWEVENT_HIDDEN:
        out.Add(w, msg::ShowWindow, 0, 0);
        break;
    default:
        out.Add(w, msg::Native, 0, 0);
        break;
    }
}

void TranslateKey(const SDL_KeyboardEvent& e, Translation& out) {
    const WindowHandle w = detail::HandleFromSdlWindowId(e.windowID);
    const std::uint8_t key = VirtualKeyFromScancode(e.keysym.scancode);
    // A key without a virtual code still goes out as a native message, so its event is not lost.
    if (key == 0) {
        out.Add(w, msg::Native, 0, 0);
        return;
    }
    const bool down = e.type == SDL_KEYDOWN;
    // Auto-repeats are not latched. Both the sided and the side-less code are noted, as the
    // keyboard state has an entry for each.
    if (down && e.repeat == 0) {
        detail::PlatformKeyLatch().NoteDown(key);
        detail::PlatformKeyLatch().NoteDown(SidelessVirtualKey(key));
    }
    const bool altHeld = (e.keysym.mod & KMOD_ALT) != 0;
    // Alt and F10 are tested by code as well, so they count as system keys even when the event's
    // modifier bits show no Alt.
    const bool system = altHeld || SidelessVirtualKey(key) == vk::Alt || key == vk::F1 + 9; // F10
    std::intptr_t flags = 1; // repeat count
    if (IsExtendedScancode(e.keysym.scancode)) flags |= key_flags::Extended;
    if (altHeld) flags |= key_flags::AltHeld;
    // Releasing a plain letter key gives 0xC0000001 in the low 32 bits: count 1, WasDown and
    // Released. A first press gives just 1.
    if (!down) {
        flags |= key_flags::WasDown | key_flags::Released;
    } else if (e.repeat != 0) {
        flags |= key_flags::WasDown;
    }
    const std::uint32_t id = down ? (system ? msg::SysKeyDown : msg::KeyDown) : (system ? msg::SysKeyUp : msg::KeyUp);
    out.Add(w, id, SidelessVirtualKey(key), flags);
}

// Decodes the UTF-8 text into UTF-16 code units, one Char message each. The lead byte gives the
// length and the top bits, and each following byte adds six: C3 A9 gives (3 << 6) | 0x29 = 0xE9.
void TranslateText(const SDL_TextInputEvent& e, Translation& out) {
    const WindowHandle w = detail::HandleFromSdlWindowId(e.windowID);
    const auto* s = reinterpret_cast<const unsigned char*>(e.text);
    bool any = false;
    for (std::size_t i = 0; s[i] != 0;) {
        char32_t cp = s[i];
        std::size_t n = 1;
        if (cp >= 0xF0) {
            cp &= 0x07;
            n = 4;
        } else if (cp >= 0xE0) {
            cp &= 0x0F;
            n = 3;
        } else if (cp >= 0xC0) {
            cp &= 0x1F;
            n = 2;
        }
        for (std::size_t k = 1; k < n; ++k) {
            // A sequence cut off by the terminator ends the work; characters before it have
            // already been queued.
            if (s[i + k] == 0) {
                return;
            }
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        i += n;
        // Code points above 16 bits become a surrogate pair: U+1F600 less 0x10000 is 0xF600,
        // giving 0xD83D and then 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.Add(w, msg::Char, 0xD800 + (cp >> 10), 1);
            out.Add(w, msg::Char, 0xDC00 + (cp & 0x3FF), 1);
        } else {
            out.Add(w, msg::Char, cp, 1);
        }
        any = true;
    }
    // Empty text still passes its event on.
    if (!any) {
        out.Add(w, msg::Native, 0, 0);
    }
}

// Buttons share the latch with keys, under their virtual-key codes; a button not in the table
// leaves it untouched.
void LatchMouseButton(Uint8 button) {
    constexpr std::pair<Uint8, std::uint8_t> keys[] = {
        {SDL_BUTTON_LEFT, vk::LeftButton},   {SDL_BUTTON_RIGHT, vk::RightButton}, {SDL_BUTTON_MIDDLE, vk::MiddleButton},
        {SDL_BUTTON_X1, vk::ExtraButton1}, {SDL_BUTTON_X2, vk::ExtraButton2},
    };
    for (const auto& [sdl, key] : keys)
        if (sdl == button)
            detail::PlatformKeyLatch().NoteDown(key);
}

void TranslateMouseButton(const SDL_MouseButtonEvent& e, Translation& out) {
    const WindowHandle w = detail::HandleFromSdlWindowId(e.windowID);
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    const std::intptr_t pos = PackWords(e.x, e.y);
    // Buttons held are read from SDL's state at translation time, as the event names only the
    // button that changed.
    const std::uintptr_t keys = MouseKeys(SDL_GetMouseState(nullptr, nullptr));
    if (down)
        LatchMouseButton(e.button);
    switch (e.button) {
    case SDL_BUTTON_LEFT:
        out.Add(w, down ? msg::LeftButtonDown : msg::LeftButtonUp, keys, pos);
        break;
    case SDL_BUTTON_RIGHT:
        out.Add(w, down ? msg::RightButtonDown : msg::RightButtonUp, keys, pos);
        break;
    case SDL_BUTTON_MIDDLE:
        out.Add(w, down ? msg::MiddleButtonDown : msg::MiddleButtonUp, keys, pos);
        break;
    case SDL_BUTTON_X1:
    case SDL_BUTTON_X2: {
        // Both extra buttons share one message id, so the high word tells them apart: X2 adds
        // 0x20000.
        const std::uintptr_t which = e.button == SDL_BUTTON_X1 ? 1 : 2;
        out.Add(w, down ? msg::ExtraButtonDown : msg::ExtraButtonUp, keys | (which << 16), pos);
        break;
    }
    default:
        out.Add(w, msg::Native, 0, 0);
        break;
    }
}

void TranslateWheel(const SDL_MouseWheelEvent& e, Translation& out) {
    const WindowHandle w = detail::HandleFromSdlWindowId(e.windowID);
    int sx = 0, sy = 0;
    // The position is taken from the global mouse state, so wheel messages carry screen
    // coordinates, unlike the window-relative ones of the other mouse messages.
    const Uint32 buttons = SDL_GetGlobalMouseState(&sx, &sy);
    const int sign = e.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
    const std::uintptr_t keys = MouseKeys(buttons);
    const auto wheelParam = [keys](int notches) {
        // The cast to 16 bits keeps a negative delta inside the high word: -1 notch is -120,
        // stored as 0xFF88, and does not spill over the key bits.
        return keys | (static_cast<std::uintptr_t>(static_cast<std::uint16_t>(notches * 120)) << 16);
    };
    if (e.y != 0) {
        out.Add(w, msg::MouseWheel, wheelParam(sign * e.y), PackWords(sx, sy));
    }
    if (e.x != 0) {
        out.Add(w, msg::MouseHWheel, wheelParam(sign * e.x), PackWords(sx, sy));
    }
    if (e.x == 0 && e.y == 0) {
        out.Add(w, msg::Native, 0, 0);
    }
}

// The window an event of another kind belongs to, when it names one.
WindowHandle EventWindow(const SDL_Event& e) {
    switch (e.type) {
    case SDL_TEXTEDITING:
        return detail::HandleFromSdlWindowId(e.edit.windowID);
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPBEGIN:
    case SDL_DROPCOMPLETE:
        return detail::HandleFromSdlWindowId(e.drop.windowID);
    default:
        return kNoWindow;
    }
}

void Translate(const SDL_Event& e) {
    Translation out(e);
    switch (e.type) {
    case SDL_QUIT:
        // Adds no message; the quit flag is turned into one by PollMessage.
        PostQuit(0);
        break;
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(e.window, out);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(e.key, out);
        break;
    case SDL_TEXTINPUT:
        TranslateText(e.text, out);
        break;
    case SDL_MOUSEMOTION:
        out.Add(detail::HandleFromSdlWindowId(e.motion.windowID), msg::MouseMove, MouseKeys(e.motion.state),
                PackWords(e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        TranslateMouseButton(e.button, out);
        break;
    case SDL_MOUSEWHEEL:
        TranslateWheel(e.wheel, out);
        break;
    default:
        out.Add(EventWindow(e), msg::Native, 0, 0);
        break;
    }
}

} // namespace

namespace detail {

void DropMessagesFor(WindowHandle window) {
    auto& q = Queue();
    for (auto it = q.begin(); it != q.end();) {
        // Erasing invalidates deque iterators, so the loop continues from the one erase returns.
        it = it->message.window == window ? q.erase(it) : it + 1;
    }
}

} // namespace detail

bool PollMessage(Message& out) {
    // Without video, SDL is not polled, but posted messages and a quit are still delivered.
    const bool video = detail::EnsureVideo();
    for (;;) {
        auto& q = Queue();
        if (!q.empty()) {
            Pending p = q.front();
            q.pop_front();
            out = p.message;
            if (p.hasNative) {
                // Copied to static storage because `p` dies on return while `native` must outlive
                // the call.
                g_CurrentEvent = p.event;
                out.native = &g_CurrentEvent;
            }
            return true;
        }
        SDL_Event e;
        if (video && SDL_PollEvent(&e) != 0) {
            Translate(e);
            // Translation may have queued nothing, so the queue is checked again rather than
            // assumed to hold a message.
            continue;
        }
        if (g_QuitPending) {
            // Cleared before delivery, so one request yields one quit.
            g_QuitPending = false;
            out = {kNoWindow, msg::Quit, static_cast<std::uintptr_t>(g_QuitCode), 0, nullptr};
            return true;
        }
        return false;
    }
}

std::intptr_t DispatchMessage(const Message& message) {
    // The window is looked up at dispatch, so a message whose window has gone since it was taken
    // is dropped with 0.
    detail::WindowRecord* rec = detail::FindWindow(message.window);
    if (rec == nullptr || rec->procedure == nullptr) {
        return 0;
    }
    return rec->procedure(message);
}

// Bypasses the queue: the procedure runs inside this call, ahead of anything still queued.
std::intptr_t SendMessage(WindowHandle window, std::uint32_t id, std::uintptr_t wParam, std::intptr_t lParam) {
    return DispatchMessage({window, id, wParam, lParam, nullptr});
}

bool PostMessage(WindowHandle window, std::uint32_t id, std::uintptr_t wParam, std::intptr_t lParam) {
    if (detail::FindWindow(window) == nullptr) {
        return false;
    }
    Pending p;
    p.message = {window, id, wParam, lParam, nullptr};
    Queue().push_back(p);
    return true;
}

void PostQuit(int exitCode) {
    g_QuitPending = true;
    // The latest request wins: codes 3 and then 0 before delivery give a quit with 0.
    g_QuitCode = exitCode;
}

} // namespace platform
