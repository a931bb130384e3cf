/*
 * Translates SDL's key positions to virtual keys and builds a keyboard snapshot with one byte for
 * each virtual key. A table made at compile time does the translation. GetKeyboardState collects
 * SDL's keys, mouse buttons and modifiers, lets BuildKeyboardState fill the snapshot from them,
 * and then adds the keys held in the shared latch. In each byte 0x80 means down and 0x01 means
 * toggled on.
 */
#include "platform/Keys.h"

#include "platform/SdlVideo.h"

#include <SDL2/SDL.h>

#include <utility>

namespace platform {
namespace {

using Table = std::array<std::uint8_t, SDL_NUM_SCANCODES>;

// The one table from SDL scancodes (key positions) to virtual keys.
constexpr Table MakeScancodeTable() {
    // Zero means that a scancode has no virtual key, and entries not assigned below keep it.
    Table t{};
    // Relies on the letters being consecutive in both numberings.
    for (int i = 0; i < 26; ++i) {
        t[SDL_SCANCODE_A + i] = static_cast<std::uint8_t>(vk::LetterA + i);
    }
    for (int i = 0; i < 9; ++i) { // SDL orders the digit row 1 .. 9, 0
        // i = 0 maps the 1 key to Digit0 + 1 and i = 8 maps the 9 key to Digit0 + 9. The 0 key
        // comes after 9 in SDL but before 1 in the virtual keys, so it is set separately.
        t[SDL_SCANCODE_1 + i] = static_cast<std::uint8_t>(vk::Digit0 + 1 + i);
    }
    t[SDL_SCANCODE_0] = vk::Digit0;
    for (int i = 0; i < 9; ++i) { // and the keypad likewise
        t[SDL_SCANCODE_KP_1 + i] = static_cast<std::uint8_t>(vk::Numpad0 + 1 + i);
    }
    t[SDL_SCANCODE_KP_0] = vk::Numpad0;
    for (int i = 0; i < 12; ++i) {
        // F1..F12 and F13..F24 are two separate runs of scancodes but one run of virtual keys: i =
        // 0 sets F1 and, with vk::F1 + 12, F13.
        t[SDL_SCANCODE_F1 + i] = static_cast<std::uint8_t>(vk::F1 + i);
        t[SDL_SCANCODE_F13 + i] = static_cast<std::uint8_t>(vk::F1 + 12 + i);
    }

    // Several scancodes may share a key, as the three Enter entries do, so the table cannot be
    // turned round to find a scancode from a virtual key.
    constexpr std::pair<SDL_Scancode, std::uint8_t> pairs[] = {
        {SDL_SCANCODE_RETURN, vk::Enter},
        {SDL_SCANCODE_RETURN2, vk::Enter},
        {SDL_SCANCODE_KP_ENTER, vk::Enter},
        {SDL_SCANCODE_ESCAPE, vk::Escape},
        {SDL_SCANCODE_BACKSPACE, vk::Backspace},
        {SDL_SCANCODE_TAB, vk::Tab},
        {SDL_SCANCODE_SPACE, vk::Space},
        {SDL_SCANCODE_MINUS, vk::Minus},
        {SDL_SCANCODE_EQUALS, vk::Plus},
        {SDL_SCANCODE_LEFTBRACKET, vk::LeftBracket},
        {SDL_SCANCODE_RIGHTBRACKET, vk::RightBracket},
        {SDL_SCANCODE_BACKSLASH, vk::Backslash},
        {SDL_SCANCODE_NONUSHASH, vk::Backslash},
        {SDL_SCANCODE_SEMICOLON, vk::Semicolon},
        {SDL_SCANCODE_APOSTROPHE, vk::Apostrophe},
        {SDL_SCANCODE_GRAVE, vk::Grave},
        {SDL_SCANCODE_COMMA, vk::Comma},
        {SDL_SCANCODE_PERIOD, vk::Period},
        {SDL_SCANCODE_SLASH, vk::Slash},
        {SDL_SCANCODE_NONUSBACKSLASH, vk::Oem102},
        {SDL_SCANCODE_INTERNATIONAL1, vk::AbntC1},
        {SDL_SCANCODE_CAPSLOCK, vk::CapsLock},
        {SDL_SCANCODE_PRINTSCREEN, vk::PrintScreen},
        {SDL_SCANCODE_SCROLLLOCK, vk::ScrollLock},
        {SDL_SCANCODE_PAUSE, vk::Pause},
        {SDL_SCANCODE_INSERT, vk::Insert},
        {SDL_SCANCODE_HOME, vk::Home},
        {SDL_SCANCODE_PAGEUP, vk::PageUp},
        {SDL_SCANCODE_DELETE, vk::Delete},
        {SDL_SCANCODE_END, vk::End},
        {SDL_SCANCODE_PAGEDOWN, vk::PageDown},
        {SDL_SCANCODE_RIGHT, vk::Right},
        {SDL_SCANCODE_LEFT, vk::Left},
        {SDL_SCANCODE_DOWN, vk::Down},
        {SDL_SCANCODE_UP, vk::Up},
        {SDL_SCANCODE_NUMLOCKCLEAR, vk::NumLock},
        {SDL_SCANCODE_KP_DIVIDE, vk::Divide},
        {SDL_SCANCODE_KP_MULTIPLY, vk::Multiply},
        {SDL_SCANCODE_KP_MINUS, vk::Subtract},
        {SDL_SCANCODE_KP_PLUS, vk::Add},
        {SDL_SCANCODE_KP_PERIOD, vk::Decimal},
        {SDL_SCANCODE_KP_COMMA, vk::Separator},
        {SDL_SCANCODE_SEPARATOR, vk::Separator},
        {SDL_SCANCODE_APPLICATION, vk::Apps},
        {SDL_SCANCODE_MENU, vk::Apps},
        {SDL_SCANCODE_EXECUTE, vk::Execute},
        {SDL_SCANCODE_HELP, vk::Help},
        {SDL_SCANCODE_SELECT, vk::Select},
        {SDL_SCANCODE_CANCEL, vk::Cancel},
        {SDL_SCANCODE_CLEAR, vk::Clear},
        {SDL_SCANCODE_KP_CLEAR, vk::Clear},
        {SDL_SCANCODE_CRSEL, vk::CrSel},
        {SDL_SCANCODE_EXSEL, vk::ExSel},
        {SDL_SCANCODE_INTERNATIONAL4, vk::Convert},
        {SDL_SCANCODE_INTERNATIONAL5, vk::NonConvert},
        {SDL_SCANCODE_LANG1, vk::Hangul},
        {SDL_SCANCODE_LANG2, vk::Hanja},
        {SDL_SCANCODE_LCTRL, vk::LeftControl},
        {SDL_SCANCODE_LSHIFT, vk::LeftShift},
        {SDL_SCANCODE_LALT, vk::LeftAlt},
        {SDL_SCANCODE_LGUI, vk::LeftSuper},
        {SDL_SCANCODE_RCTRL, vk::RightControl},
        {SDL_SCANCODE_RSHIFT, vk::RightShift},
        {SDL_SCANCODE_RALT, vk::RightAlt},
        {SDL_SCANCODE_RGUI, vk::RightSuper},
        {SDL_SCANCODE_MUTE, vk::VolumeMute},
        {SDL_SCANCODE_AUDIOMUTE, vk::VolumeMute},
        {SDL_SCANCODE_VOLUMEUP, vk::VolumeUp},
        {SDL_SCANCODE_VOLUMEDOWN, vk::VolumeDown},
        {SDL_SCANCODE_AUDIONEXT, vk::MediaNextTrack},
        {SDL_SCANCODE_AUDIOPREV, vk::MediaPrevTrack},
        {SDL_SCANCODE_AUDIOSTOP, vk::MediaStop},
        {SDL_SCANCODE_AUDIOPLAY, vk::MediaPlayPause},
        {SDL_SCANCODE_MEDIASELECT, vk::MediaSelect},
        {SDL_SCANCODE_MAIL, vk::LaunchMail},
        {SDL_SCANCODE_COMPUTER, vk::LaunchApp1},
        {SDL_SCANCODE_CALCULATOR, vk::LaunchApp2},
        {SDL_SCANCODE_AC_SEARCH, vk::BrowserSearch},
        {SDL_SCANCODE_AC_HOME, vk::BrowserHome},
        {SDL_SCANCODE_WWW, vk::BrowserHome},
        {SDL_SCANCODE_AC_BACK, vk::BrowserBack},
        {SDL_SCANCODE_AC_FORWARD, vk::BrowserForward},
        {SDL_SCANCODE_AC_STOP, vk::BrowserStop},
        {SDL_SCANCODE_AC_REFRESH, vk::BrowserRefresh},
        {SDL_SCANCODE_AC_BOOKMARKS, vk::BrowserFavorites},
        {SDL_SCANCODE_SLEEP, vk::Sleep},
    };
    for (const auto& [scancode, key] : pairs) {
        // Runs after the loops, so a scancode listed twice would take the value written last.
        t[scancode] = key;
    }
    return t;
}

// Being constexpr, the table costs nothing at startup, and an index outside it would stop the
// build.
constexpr Table kScancodeToVirtualKey = MakeScancodeTable();

} // namespace

// An unknown scancode and one out of range both give 0, so callers have a single value to test
// for.
std::uint8_t VirtualKeyFromScancode(int scancode) {
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) {
        return 0;
    }
    return kScancodeToVirtualKey[static_cast<std::size_t>(scancode)];
}

// Folds the left and right forms of Shift, Control and Alt into one key. Everything else comes
// back unchanged, including the two Super keys, which have no common form here.
std::uint8_t SidelessVirtualKey(std::uint8_t key) {
    switch (key) {
    case vk::LeftShift:
    case vk::RightShift:
        return vk::Shift;
    case vk::LeftControl:
    case vk::RightControl:
        return vk::Control;
    case vk::LeftAlt:
    case vk::RightAlt:
        return vk::Alt;
    default:
        return key;
    }
}

// Separates keys that share a virtual key: the keypad's Enter is listed and the main Enter is not,
// though both map to vk::Enter. In the same way the right Control and Alt are listed without their
// left partners.
bool IsExtendedScancode(int scancode) {
    switch (scancode) {
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_APPLICATION:
    case SDL_SCANCODE_INSERT:
    case SDL_SCANCODE_DELETE:
    case SDL_SCANCODE_HOME:
    case SDL_SCANCODE_END:
    case SDL_SCANCODE_PAGEUP:
    case SDL_SCANCODE_PAGEDOWN:
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_KP_ENTER:
    case SDL_SCANCODE_KP_DIVIDE:
    case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_PRINTSCREEN:
        return true;
    default:
        return false;
    }
}

// Marks each latched key as down and clears its latch, so a press shows up in one snapshot even if
// the key is already up again. The bits are or-ed in, which leaves a toggle bit as it was.
void KeyLatch::Apply(KeyboardState& state) {
    for (std::size_t key = 0; key < m_Down.size(); ++key) {
        if (m_Down[key]) {
            state[key] |= 0x80;
            m_Down[key] = false;
        }
    }
}

namespace detail {

// One latch for the whole process, made on first use. It is returned by reference, so keys latched
// through it are the ones GetKeyboardState picks up.
KeyLatch& PlatformKeyLatch() {
    static KeyLatch latch;
    return latch;
}

// Takes its input as plain arguments and asks SDL for nothing, so a snapshot can be built from
// made-up readings.
void BuildKeyboardState(const std::uint8_t* scancodeDown, int count, std::uint32_t mouseButtons,
                        std::uint32_t modifiers, KeyboardState& state) {
    constexpr std::uint8_t kDown = 0x80;
    constexpr std::uint8_t kToggled = 0x01;
    // Needed because the steps below only set bits and would otherwise leave old keys down.
    state.fill(0);
    for (int sc = 0; sc < count; ++sc) {
        if (scancodeDown[sc] == 0) {
            continue;
        }
        const std::uint8_t key = VirtualKeyFromScancode(sc);
        if (key != 0) {
            state[key] |= kDown;
            // A held left Shift sets both LeftShift and Shift, so callers can ask for either. For
            // a key without sides this repeats the write above.
            state[SidelessVirtualKey(key)] |= kDown;
        }
    }
    constexpr std::pair<std::uint32_t, std::uint8_t> mouse[] = {
        {SDL_BUTTON_LMASK, vk::LeftButton},   {SDL_BUTTON_RMASK, vk::RightButton},
        {SDL_BUTTON_MMASK, vk::MiddleButton}, {SDL_BUTTON_X1MASK, vk::ExtraButton1},
        {SDL_BUTTON_X2MASK, vk::ExtraButton2},
    };
    for (const auto& [mask, key] : mouse) {
        if ((mouseButtons & mask) != 0) {
            state[key] |= kDown;
        }
    }
    constexpr std::pair<std::uint32_t, std::uint8_t> locks[] = {
        {KMOD_CAPS, vk::CapsLock}, {KMOD_NUM, vk::NumLock}, {KMOD_SCROLL, vk::ScrollLock}};
    // The toggle comes from the modifiers, not the key array, since a lock stays on after its key
    // is released. Caps Lock both on and held gives 0x80 | 0x01 = 0x81.
    for (const auto& [mask, key] : locks) {
        if ((modifiers & mask) != 0) {
            state[key] |= kToggled;
        }
    }
}

} // namespace detail

bool GetKeyboardState(KeyboardState& state) {
    if (!detail::EnsureVideo()) {
        // On failure the caller gets a snapshot with no key down rather than its old contents.
        state.fill(0);
        return false;
    }
    int count = 0;
    // The array belongs to SDL and must not be freed; count receives its length.
    const Uint8* keys = SDL_GetKeyboardState(&count);
    detail::BuildKeyboardState(keys, count, SDL_GetMouseState(nullptr, nullptr), SDL_GetModState(), state);
    // Must follow BuildKeyboardState, which clears the snapshot first. Applying also empties the
    // latch, so a second call straight after no longer shows a key that was merely tapped.
    detail::PlatformKeyLatch().Apply(state);
    return true;
}

} // namespace platform
