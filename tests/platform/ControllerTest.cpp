/*
 * Checks how SDL's button bits and axis values become a GamepadState, and that controller calls
 * refuse slot numbers outside 0 to 3.
 */
#include "platform/Controller.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace {

namespace pad = platform::pad_button;

TEST(Controller, SdlButtonsAndAxesInTheDesktopApisTerms) {
    // The axes stand in SDL's order: left x and y, right x and y, then the two triggers. The
    // expected state lists the triggers before the sticks.
    struct Case {
        std::uint32_t sdlButtons;
        std::int16_t axes[6];
        platform::GamepadState expected;
    };
    // SDL numbers its buttons from 0, so the number serves as the bit position.
    const auto bit = [](SDL_GameControllerButton b) { return 1u << b; };
    // MISC1 has no counterpart and must vanish from the result. A trigger at half travel, 16384,
    // gives 128, and a negative reading counts as released. Negating a stick's -32768 would give
    // 32768, one more than 16 bits can hold, hence 32767.
    const Case cases[] = {
        {bit(SDL_CONTROLLER_BUTTON_A) | bit(SDL_CONTROLLER_BUTTON_Y) | bit(SDL_CONTROLLER_BUTTON_DPAD_LEFT),
         {0, 0, 0, 0, 0, 0},
         {pad::A | pad::Y | pad::DPadLeft, 0, 0, 0, 0, 0, 0}},
        {bit(SDL_CONTROLLER_BUTTON_START) | bit(SDL_CONTROLLER_BUTTON_BACK) | bit(SDL_CONTROLLER_BUTTON_LEFTSTICK) |
             bit(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) | bit(SDL_CONTROLLER_BUTTON_MISC1),
         {0, 0, 0, 0, 0, 0},
         {pad::Start | pad::Back | pad::LeftThumb | pad::RightShoulder, 0, 0, 0, 0, 0, 0}},
        // SDL's y runs down, the desktop API's up; -32768 flips to 32767.
        {0, {32767, -32768, -100, 32767, 0, 0}, {0, 0, 0, 32767, 32767, -100, -32767}},
        // Triggers: SDL 0..32767 to a byte.
        {0, {0, 0, 0, 0, 32767, 16384}, {0, 255, 128, 0, 0, 0, 0}},
        {0, {0, 0, 0, 0, -5, 1}, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const platform::GamepadState g = platform::detail::GamepadFromSdl(c.sdlButtons, c.axes);
        EXPECT_EQ(g.buttons, c.expected.buttons);
        EXPECT_EQ(g.leftTrigger, c.expected.leftTrigger);
        EXPECT_EQ(g.rightTrigger, c.expected.rightTrigger);
        EXPECT_EQ(g.thumbLX, c.expected.thumbLX);
        EXPECT_EQ(g.thumbLY, c.expected.thumbLY);
        EXPECT_EQ(g.thumbRX, c.expected.thumbRX);
        EXPECT_EQ(g.thumbRY, c.expected.thumbRY);
    }
}

TEST(Controller, UserIndexOutsideTheFourSlots) {
    // -1 and 4 lie just outside the valid range on either side.
    platform::ControllerState state;
    EXPECT_EQ(platform::GetControllerState(-1, state), platform::controller_result::BadArguments);
    EXPECT_EQ(platform::GetControllerState(4, state), platform::controller_result::BadArguments);
    EXPECT_EQ(platform::SetControllerState(-1, {}), platform::controller_result::BadArguments);
}

} // namespace
