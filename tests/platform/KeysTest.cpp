/*
 * Checks how SDL input becomes virtual-key codes and how UTF-8 becomes wide text and back. Single
 * scancodes are mapped first, then the left and right modifiers are folded into a shared code. The
 * keyboard state test puts these together with mouse buttons and lock bits in one array indexed by
 * virtual key. The text tests cover valid sequences of each length and several kinds of broken
 * ones.
 */
#include "platform/Keys.h"
#include "platform/Text.h"

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace platform;

TEST(KeysTest, ScancodesMapToVirtualKeysOfAUsKeyboard) {
    struct Case {
        SDL_Scancode scancode;
        std::uint8_t key;
    };
    // The rows sit where the two numberings part. SDL puts keypad 0 after keypad 9, but its key
    // 0x60 comes before 0x61; F13 does not follow F12 in SDL, yet 0x7C follows 0x7B. Scancodes
    // without a key give 0.
    const Case cases[] = {
        {SDL_SCANCODE_A, 'A'},
        {SDL_SCANCODE_Z, 'Z'},
        {SDL_SCANCODE_1, '1'},
        {SDL_SCANCODE_9, '9'},
        {SDL_SCANCODE_0, '0'}, // SDL puts 0 after 9, virtual keys before 1
        {SDL_SCANCODE_KP_1, 0x61},
        {SDL_SCANCODE_KP_0, 0x60},
        {SDL_SCANCODE_F1, 0x70},
        {SDL_SCANCODE_F12, 0x7B},
        {SDL_SCANCODE_F13, 0x7C},
        {SDL_SCANCODE_F24, 0x87},
        {SDL_SCANCODE_RETURN, 13},
        {SDL_SCANCODE_KP_ENTER, 13},
        {SDL_SCANCODE_ESCAPE, 27},
        {SDL_SCANCODE_BACKSPACE, 8},
        {SDL_SCANCODE_TAB, 9},
        {SDL_SCANCODE_SPACE, 32},
        {SDL_SCANCODE_PAGEUP, 33},
        {SDL_SCANCODE_PAGEDOWN, 34},
        {SDL_SCANCODE_LEFT, 37},
        {SDL_SCANCODE_UP, 38},
        {SDL_SCANCODE_RIGHT, 39},
        {SDL_SCANCODE_DOWN, 40},
        {SDL_SCANCODE_DELETE, 46},
        {SDL_SCANCODE_LSHIFT, 0xA0},
        {SDL_SCANCODE_RSHIFT, 0xA1},
        {SDL_SCANCODE_LCTRL, 0xA2},
        {SDL_SCANCODE_RCTRL, 0xA3},
        {SDL_SCANCODE_LALT, 0xA4},
        {SDL_SCANCODE_RALT, 0xA5},
        {SDL_SCANCODE_SEMICOLON, 0xBA},
        {SDL_SCANCODE_EQUALS, 0xBB},
        {SDL_SCANCODE_GRAVE, 0xC0},
        {SDL_SCANCODE_APOSTROPHE, 0xDE},
        {SDL_SCANCODE_NONUSBACKSLASH, 0xE2},
        {SDL_SCANCODE_UNKNOWN, 0},
        {SDL_SCANCODE_POWER, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VirtualKeyFromScancode(c.scancode), c.key) << SDL_GetScancodeName(c.scancode);
    }
    // The first values past either end of the scancode range must give 0 and not index outside a
    // table.
    EXPECT_EQ(VirtualKeyFromScancode(-1), 0);
    EXPECT_EQ(VirtualKeyFromScancode(SDL_NUM_SCANCODES), 0);
}

TEST(KeysTest, EveryLetterDigitAndFunctionKeyHasItsOwnCode) {
    // One set serves both loops, so a function key that shares a code with a letter or digit is
    // caught as well.
    std::set<std::uint8_t> seen;
    // SDL numbers A to Z, 1 to 9 and 0 without a gap, so this single range covers 36 keys.
    for (int sc = SDL_SCANCODE_A; sc <= SDL_SCANCODE_0; ++sc) {
        EXPECT_TRUE(seen.insert(VirtualKeyFromScancode(sc)).second) << sc;
    }
    for (int sc = SDL_SCANCODE_F1; sc <= SDL_SCANCODE_F12; ++sc) {
        EXPECT_TRUE(seen.insert(VirtualKeyFromScancode(sc)).second) << sc;
    }
    EXPECT_EQ(seen.size(), 26u + 10u + 12u);
}

TEST(KeysTest, SidesOfAModifierShareOneCode) {
    EXPECT_EQ(SidelessVirtualKey(vk::LeftShift), vk::Shift);
    EXPECT_EQ(SidelessVirtualKey(vk::RightShift), vk::Shift);
    EXPECT_EQ(SidelessVirtualKey(vk::LeftControl), vk::Control);
    EXPECT_EQ(SidelessVirtualKey(vk::RightControl), vk::Control);
    EXPECT_EQ(SidelessVirtualKey(vk::LeftAlt), 18);
    EXPECT_EQ(SidelessVirtualKey(vk::RightAlt), 18);
    // A code that has no side comes back unchanged.
    EXPECT_EQ(SidelessVirtualKey('A'), 'A');
}

TEST(KeysTest, KeyboardStateMarksKeysButtonsAndLocksTheWayInputReadsThem) {
    std::array<std::uint8_t, SDL_NUM_SCANCODES> down{};
    down[SDL_SCANCODE_W] = 1;
    down[SDL_SCANCODE_RALT] = 1;
    down[SDL_SCANCODE_RETURN] = 1;
    down[SDL_SCANCODE_POWER] = 1; // no virtual key: ignored
    KeyboardState state;
    // Filled with a non-zero pattern to show that every entry is rewritten: a leftover 0x55 would
    // raise the count at the end.
    state.fill(0x55);
    detail::BuildKeyboardState(down.data(), SDL_NUM_SCANCODES, SDL_BUTTON_LMASK | SDL_BUTTON_X2MASK,
                               KMOD_CAPS | KMOD_LSHIFT, state);
    EXPECT_EQ(state['W'], 0x80);
    EXPECT_EQ(state[vk::Enter], 0x80);
    EXPECT_EQ(state[vk::RightAlt], 0x80);
    EXPECT_EQ(state[vk::Alt], 0x80); // the side-less code follows either side
    EXPECT_EQ(state[vk::LeftButton], 0x80);
    EXPECT_EQ(state[vk::ExtraButton2], 0x80);
    EXPECT_EQ(state[vk::RightButton], 0);
    EXPECT_EQ(state[vk::CapsLock], 0x01); // toggled on, not held
    EXPECT_EQ(state[vk::Shift], 0);       // a modifier bit alone is no key press
    // The seven are W, Enter, right Alt, Alt, the left button, the second extra button and Caps
    // Lock. A mark for the power key or for Shift would make it more.
    int set = 0;
    for (std::uint8_t b : state) {
        set += b != 0 ? 1 : 0;
    }
    EXPECT_EQ(set, 7);
}

TEST(TextTest, WidensValidUtf8AndRefusesInvalidText) {
    EXPECT_EQ(WidenText("Velmorane"), L"Velmorane");
    // Sequences of two, three and four bytes give one wide character each, U+1F600 included, as
    // wchar_t has 32 bits here.
    EXPECT_EQ(WidenText("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), std::wstring({0xE9, 0x20AC, 0x1F600}));
    EXPECT_EQ(WidenText(""), L"");
    // One bad sequence refuses the whole text, even with valid letters before it as in the first
    // row. The result equals that of an empty input, so it does not tell the two apart.
    const char* invalid[] = {
        "abc\xC3",           // cut short
        "\xC0\xAF",          // overlong '/'
        "\xED\xA0\x80",      // a surrogate
        "\xF4\x90\x80\x80",  // beyond U+10FFFF
        "a\x80z",            // stray continuation byte
    };
    for (const char* text : invalid) {
        EXPECT_EQ(WidenText(text), L"") << text;
    }
    EXPECT_EQ(NarrowText(WidenText("\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80")), "\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80");
}

} // namespace
