/*
 * Plays a timed script of keys, clicks and pad taps into the input system and checks the frame on
 * which each one arrives. The replay devices wrap the fake platform, and the input system talks
 * only to the replay.
 */
#include "core/input/ReplayInputDevices.h"

#include "FakeInputDevices.h"
#include "core/EventBus.h"
#include "core/input/InputSystem.h"

#include <gtest/gtest.h>

namespace {

using Tarnex::ReplayInputDevices;

struct Replay {
    input_test::FakeInputDevices platform;
    // Keeps hold of platform, so it must be declared after it.
    ReplayInputDevices replay{platform};
    Event::EventBus bus;
    Tarnex::InputSystem input;

    Replay() {
        input.SetDevices(&replay);
        input.Init(bus);
    }
    // One frame step's input part.
    void Frame() {
        // Runs before Update, so events timed for frame n are seen in frame n. Counting starts at
        // 1.
        replay.NextFrame();
        input.RollOver();
        input.Update();
    }
};

TEST(ReplayInputDevices, TimedKeysMouseAndPadReachTheInputSystemOnTheirFrames) {
    Replay r;
    r.replay.Tap(2, Tarnex::ESCAPE);
    // The cursor moves on frame 3 and the button goes down on frame 4.
    r.replay.Click(3, 320, 180);
    r.replay.PadTap(5, platform::pad_button::Start);
    r.replay.Add({3, ReplayInputDevices::Kind::KeyDown, Tarnex::KEY_F, 0}); // added late, same frame: after the click's move

    r.Frame();
    EXPECT_EQ(r.input.IsKeyPressed(Tarnex::ESCAPE), 0.0f);
    r.Frame();
    EXPECT_EQ(r.input.IsActionPressed(1), 1.0f);
    r.Frame();
    EXPECT_EQ(r.input.IsKeyDown(Tarnex::ESCAPE), 0.0f);
    EXPECT_EQ(r.input.mousePosition, Vector2(320.0f, 180.0f));
    EXPECT_EQ(r.input.IsKeyPressed(Tarnex::KEY_F), 1.0f);
    r.Frame();
    EXPECT_EQ(r.input.IsKeyTriggered(Tarnex::LBUTTON), 1.0f);
    EXPECT_EQ(r.input.keyStates[Tarnex::KEY_F], Tarnex::KeyRepeated);
    // The pad tap on frame 5 is still to come, and its release on frame 6 ends the script.
    EXPECT_FALSE(r.replay.Done());
    r.Frame();
    EXPECT_TRUE(r.input.controllerConnected);
    EXPECT_EQ(r.input.IsActionPressed(1), 1.0f);
    r.Frame();
    EXPECT_TRUE(r.replay.Done());
    EXPECT_EQ(r.replay.Frame(), 6);
}

TEST(ReplayInputDevices, FocusLossStopsThePollAndALockedCursorFollowsTheCentre) {
    Replay r;
    // Takes focus away in the same frame as the tap, so the key never reaches the input system.
    r.replay.Add({1, ReplayInputDevices::Kind::Blur, 0, 0});
    r.replay.Tap(1, Tarnex::KEY_A);
    r.Frame();
    EXPECT_FALSE(r.replay.IsWindowFocused());
    EXPECT_EQ(r.input.IsKeyPressed(Tarnex::KEY_A), 0.0f);

    r.input.SetCursorLock(true);
    int x = 0, y = 0;
    r.replay.GetCursorPos(x, y);
    const Tarnex::ScreenRect w = r.platform.window;
    EXPECT_EQ(x, w.x + w.width / 2);
    EXPECT_EQ(y, w.y + w.height / 2);
}

} // namespace
