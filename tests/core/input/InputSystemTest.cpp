/*
 * Runs the input system against scripted devices one frame at a time and checks what it publishes.
 * A test edits the fake's fields or the settings, calls Frame, then reads key states, pad states,
 * sticks and mouse values from the input object. State carries over between frames, and the
 * expected values depend on that: press edges, the mouse delta and the vibration clock all compare
 * with the frame before. The last test stands apart and checks the reflected key names.
 */
#include "core/input/InputSystem.h"

#include "FakeInputDevices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <rttr/type>

#include <string>
#include <vector>

namespace {

using Tarnex::InputSystem;
namespace pad = platform::pad_button;

class InputFrames : public testing::Test {
protected:
    Event::EventBus bus;
    input_test::FakeInputDevices devices;
    // Declared after bus and devices, so it is destroyed before the two objects it was given.
    InputSystem input;
    Tarnex::InputSettings settings;

    void SetUp() override {
        input.SetDevices(&devices);
        // Passes the address of settings and a reader for it, so a test can change settings
        // between frames and the next focused frame picks the change up.
        input.SetSettingsSource({&settings, [](const void* s) { return *static_cast<const Tarnex::InputSettings*>(s); }});
        input.Init(bus);
    }
    // One frame's input steps, as the frame step runs them.
    void Frame(float delta = 0.016f) {
        input.RollOver();
        input.Update();
        // Advanced after Update, so the check in Update sees the time up to the end of the
        // previous frame. The vibration test counts its frames on this order.
        input.AdvanceVibrationClock(delta);
    }
    // Runs frames with stdout captured and returns it.
    std::string CapturedFrames(int n) {
        // Only one stdout capture can be open at a time, so this must not be called while a test
        // holds its own.
        testing::internal::CaptureStdout();
        for (int i = 0; i < n; ++i)
            Frame();
        return testing::internal::GetCapturedStdout();
    }
    void Plug(int slot, platform::GamepadState state = {}) { devices.pads[static_cast<std::size_t>(slot)] = state; }
    // Dereferences the optional, so the slot must be plugged in first.
    platform::GamepadState& Pad(int slot) { return *devices.pads[static_cast<std::size_t>(slot)]; }
};

// A key held for three frames and then let go, frame by frame.
TEST_F(InputFrames, KeyStatesAndQueriesOverAPressAndRelease) {
    struct Step {
        bool down;
        std::int32_t state;
        float pressed, held, triggered, released;
    };
    // In the third row the key is still down: state stays 2 and only the held column reads 1. In
    // the fourth, the frame of the release, only the released column does; one frame later that is
    // 0 again.
    const Step steps[] = {
        {true, 1, 1, 1, 1, 0}, {true, 2, 0, 1, 0, 0}, {true, 2, 0, 1, 0, 0},
        {false, 0, 0, 0, 0, 1}, {false, 0, 0, 0, 0, 0},
    };
    int frame = 0;
    for (const Step& s : steps) {
        ++frame;
        devices.Key(Tarnex::KEY_A, s.down);
        Frame();
        EXPECT_EQ(input.keyStates[Tarnex::KEY_A], s.state) << "frame " << frame;
        EXPECT_EQ(input.IsKeyPressed(Tarnex::KEY_A), s.pressed) << "frame " << frame;
        EXPECT_EQ(input.IsKeyDown(Tarnex::KEY_A), s.held) << "frame " << frame;
        EXPECT_EQ(input.IsKeyTriggered(Tarnex::KEY_A), s.triggered) << "frame " << frame;
        EXPECT_EQ(input.IsKeyReleased(Tarnex::KEY_A), s.released) << "frame " << frame;
    }
    EXPECT_EQ(input.keyStates.size(), 256u) << "every virtual key gets a state from the poll";
}

TEST_F(InputFrames, KeyStatesComeThroughTheBus) {
    Tarnex::KeyEvent event(Tarnex::KEY_Z, Tarnex::KeyRepeated);
    // Published straight to the bus with no Frame, so the handler alone sets the state and the
    // devices are not polled.
    bus.Publish(event);
    EXPECT_EQ(input.IsKeyDown(Tarnex::KEY_Z), 1.0f);
    Tarnex::KeyEvent odd(Tarnex::KEY_Z, 7);
    bus.Publish(odd);
    EXPECT_EQ(input.keyStates[Tarnex::KEY_Z], Tarnex::KeyRepeated) << "a state other than 0, 1, 2 is ignored";
    EXPECT_EQ(input.IsKeyPressed(Tarnex::KEY_Y), 0.0f);
    // The query just above must not create an entry for a key that has had no event.
    EXPECT_FALSE(InputSystem::ContainsKey(input.keyStates, Tarnex::KEY_Y));
}

// A key held while a text field wants the keyboard reads 0; when the field
// lets go with the key still down, the key reads 2 and never "pressed".
TEST_F(InputFrames, TextInputHidesKeysAndTheirPress) {
    devices.textInput = true;
    devices.Key(Tarnex::KEY_W, true);
    Frame();
    EXPECT_EQ(input.keyStates[Tarnex::KEY_W], 0);
    // Only the flag changes here; W stays down in the fake. Its down edge fell in the hidden
    // frame, so the next frame sees a key that was already down and gives 2 rather than 1.
    devices.textInput = false;
    Frame();
    EXPECT_EQ(input.keyStates[Tarnex::KEY_W], Tarnex::KeyRepeated);
    EXPECT_EQ(input.IsKeyPressed(Tarnex::KEY_W), 0.0f);
}

TEST_F(InputFrames, AltEnterFiresOncePerPressOfEnter) {
    // Frame by frame: Alt, Enter held down; whether the shortcut fires.
    const bool alt[] = {true, true, true, true, true, false, true};
    const bool enter[] = {false, true, true, false, true, true, true};
    // Frame 2 fires because Enter goes down while Alt is held. Frame 3 is the same press. Frame 5
    // fires again, after the release in frame 4. Frame 7 does not: Alt goes down there, but Enter
    // was already held from frame 6.
    const bool fires[] = {false, true, false, false, true, false, false};
    for (int i = 0; i < 7; ++i) {
        devices.Key(Tarnex::MENU, alt[i]);
        devices.Key(Tarnex::ENTER, enter[i]);
        Frame();
        EXPECT_EQ(input.IsFullscreenShortcut(), fires[i]) << "frame " << i + 1;
    }
}

TEST_F(InputFrames, ActionsReadTheirKeyOrControllerCodeAndUnboundOnesReadZero) {
    // Each entry is an action, then its key and its controller code. Action 6 pairs the Down key
    // with kRightStickUp because the right stick's y comes out negated: a raw +32767 activates
    // kRightStickDown, which belongs to action 7 and the Up key.
    const std::pair<std::int32_t, std::pair<std::int32_t, std::int32_t>> bindings[] = {
        {0, {Tarnex::ENTER, pad::Start}},        {6, {Tarnex::DOWN, InputSystem::kRightStickUp}},
        {7, {Tarnex::UP, InputSystem::kRightStickDown}},   {26, {Tarnex::LBUTTON, InputSystem::kLeftTrigger}},
        {28, {Tarnex::TAB, pad::DPadUp}},         {31, {Tarnex::KEY_K, pad::LeftShoulder}},
        {32, {Tarnex::KEY_L, pad::RightShoulder}},
    };
    for (const auto& [action, binding] : bindings)
        EXPECT_EQ(input.Bindings().at(action), binding) << action;
    EXPECT_EQ(input.Bindings().size(), 27u);

    devices.Key(Tarnex::KEY_F, true);
    Frame();
    EXPECT_EQ(input.IsActionPressed(25), 1.0f);
    EXPECT_EQ(input.IsActionDown(25), 1.0f);
    Frame();
    EXPECT_EQ(input.IsActionPressed(25), 0.0f);
    EXPECT_EQ(input.IsActionDown(25), 1.0f);
    // 18 is a gap among the bound numbers and 33 lies just past 32. Neither these nor far-off
    // numbers may throw or read as active.
    for (std::int32_t unbound : {18, 33, -1, 1000}) {
        EXPECT_EQ(input.IsActionPressed(unbound), 0.0f) << unbound;
        EXPECT_EQ(input.IsActionDown(unbound), 0.0f) << unbound;
    }
}

TEST_F(InputFrames, ControllerIsFoundLostAndFoundAgain) {
    EXPECT_EQ(CapturedFrames(2), "");
    EXPECT_EQ(input.controllerIndex, -1);
    Plug(2);
    // Three frames but one message: it is printed when the controller is found, not on each frame
    // it stays connected.
    EXPECT_EQ(CapturedFrames(3), "XBOX 360 Controller is successfully connected!\n");
    EXPECT_EQ(input.controllerIndex, 2);
    EXPECT_TRUE(input.controllerConnected);
    devices.pads[2].reset();
    // One frame is enough to notice the loss, and the loss prints nothing.
    EXPECT_EQ(CapturedFrames(1), "");
    EXPECT_EQ(input.controllerIndex, -1);
    EXPECT_FALSE(input.controllerConnected);
    Plug(0);
    EXPECT_EQ(CapturedFrames(1), "XBOX 360 Controller is successfully connected!\n");
    EXPECT_EQ(input.controllerIndex, 0);
}

TEST_F(InputFrames, ButtonsAndTriggersFollowTheTriState) {
    Plug(0);
    CapturedFrames(1);
    Pad(0).buttons = pad::A | pad::LeftShoulder;
    // Triggers run from 0 to 255, so 51 / 255 = 0.2.
    Pad(0).rightTrigger = 51;
    Frame();
    // padStates is keyed by the button's own bit, so two buttons held together have separate
    // entries.
    EXPECT_EQ(input.padStates[pad::A], 1);
    EXPECT_EQ(input.padStates[InputSystem::kRightTrigger], 1);
    EXPECT_FLOAT_EQ(input.rightTrigger, 0.2f);
    EXPECT_EQ(input.IsActionPressed(29), 1.0f) << "confirm: Enter or A";
    EXPECT_TRUE(input.usingController);
    Frame();
    EXPECT_EQ(input.padStates[pad::A], 2);
    EXPECT_EQ(input.IsActionPressed(29), 0.0f);
    EXPECT_EQ(input.IsActionDown(24), 1.0f) << "E or the left shoulder";
    // Pad returns the GamepadState and not the optional, so this releases every control while the
    // slot stays plugged in.
    Pad(0) = {};
    Frame();
    EXPECT_EQ(input.padStates[pad::A], 0);
    EXPECT_EQ(input.padStates[InputSystem::kRightTrigger], 0);
    EXPECT_EQ(input.IsActionDown(29), 0.0f);
}

// Stick values after the dead zones, the sensitivity and the inversions,
// and the direction codes they make active.
TEST_F(InputFrames, SticksWithSensitivityAndInversionFromTheSettings) {
    struct Case {
        std::int16_t lx, ly, rx, ry;
        bool invertX, invertY;
        float sensitivity;
        Vector2 left, right;
        std::vector<std::int32_t> active;
    };
    using I = InputSystem;
    // About 1: the 0.05 taken off for the inner dead zone is scaled back by 1 / 0.95. A full push
    // therefore reads as the sensitivity itself, 0.5 in the first row.
    const float full = (1.0f - 0.05f) * 1.0526316f;
    // The {20000, 20000} row activates only the diagonal on the left stick, while the same push on
    // the right stick activates both straight codes and the diagonal. The last row pushes far but
    // has sensitivity 0.1, which leaves about 0.09, too little for a direction.
    const Case cases[] = {
        {32767, 0, 0, 0, false, false, 0.5f, {0.5f * full, 0}, {0, 0}, {I::kLeftStickRight}},
        {-32768, 0, 0, 0, false, false, 1.0f, {-full, 0}, {0, 0}, {I::kLeftStickLeft}},
        {0, 0, 0, 32767, false, false, 1.0f, {0, 0}, {0, -full}, {I::kRightStickDown}},
        {0, 0, 0, 32767, false, true, 1.0f, {0, 0}, {0, full}, {I::kRightStickUp}},
        {0, 0, 32767, 0, true, false, 0.25f, {0, 0}, {-0.25f * full, 0}, {I::kRightStickLeft}},
        {20000, 20000, 0, 0, false, false, 1.0f, {0, 0}, {0, 0}, {I::kLeftStickUpRight}},
        {0, 0, -20000, -20000, false, false, 1.0f, {0, 0}, {0, 0},
         {I::kRightStickUp, I::kRightStickLeft, I::kRightStickUpLeft}},
        {0, 30000, 0, 0, false, false, 0.1f, {0, 0}, {0, 0}, {}},
    };
    const std::int32_t codes[] = {0x5820, 0x5821, 0x5822, 0x5823, 0x5824, 0x5825, 0x5826, 0x5827,
                                  0x5830, 0x5831, 0x5832, 0x5833, 0x5834, 0x5835, 0x5836, 0x5837};
    Plug(0);
    // Connects the pad before the rows start and keeps the connection message out of the test
    // output.
    CapturedFrames(1);
    for (const Case& c : cases) {
        settings = {c.invertX, c.invertY, c.sensitivity};
        Pad(0) = {};
        Pad(0).thumbLX = c.lx;
        Pad(0).thumbLY = c.ly;
        Pad(0).thumbRX = c.rx;
        Pad(0).thumbRY = c.ry;
        Frame();
        const std::string label = std::to_string(c.lx) + "," + std::to_string(c.ly) + "," + std::to_string(c.rx) +
                                  "," + std::to_string(c.ry);
        // A row whose expected sticks are all zero checks only the direction codes. The 20000 rows
        // do move the sticks, so their zeros mean "not compared".
        if (c.left.x != 0 || c.left.y != 0 || c.right.x != 0 || c.right.y != 0) {
            EXPECT_NEAR(input.leftStick.x, c.left.x, 1e-6f) << label;
            EXPECT_NEAR(input.leftStick.y, c.left.y, 1e-6f) << label;
            EXPECT_NEAR(input.rightStick.x, c.right.x, 1e-6f) << label;
            EXPECT_NEAR(input.rightStick.y, c.right.y, 1e-6f) << label;
        }
        // Filled in the order of codes, so a row with several directions must list them in that
        // order to compare equal.
        std::vector<std::int32_t> active;
        for (std::int32_t code : codes)
            if (input.padStates[code] != 0)
                active.push_back(code);
        EXPECT_EQ(active, c.active) << label;
        EXPECT_EQ(input.invertX, c.invertX);
        EXPECT_EQ(input.sensitivity, c.sensitivity);
    }
    // Right stick up drives action 7 (with the Up key), as the menus expect.
    Pad(0) = {};
    Pad(0).thumbRY = 32767;
    // Restores the default sensitivity. The last row's 0.1 would carry over and could leave even a
    // full push too weak to activate a direction.
    settings = {};
    Frame();
    Frame();
    EXPECT_EQ(input.IsActionDown(7), 1.0f);
    EXPECT_EQ(input.IsActionDown(6), 0.0f);
}

// The values are kept only while both sticks are inside their zones. In the test above, the row
// with only the right stick pushed expects the left one back at 0, although the row before left it
// at -1.
TEST_F(InputFrames, SticksInsideTheDeadZonesKeepTheirLastValues) {
    Plug(0, platform::GamepadState{0, 0, 0, 16000, 0, 0, 0});
    settings.sensitivity = 1.0f;
    CapturedFrames(1);
    const Vector2 pushed = input.leftStick;
    // 16000 / 32767 is about 0.488, and (0.488 - 0.05) * 1.0526 is about 0.46.
    EXPECT_GT(pushed.x, 0.4f);
    // 7849 on the left stick and 8689 on the right, in either direction, still count as inside.
    Pad(0).thumbLX = 7849;
    Pad(0).thumbRY = -8689;
    Frame();
    EXPECT_EQ(input.leftStick, pushed);
    EXPECT_EQ(input.padStates[InputSystem::kLeftStickRight], 0) << "directions need the stick outside";
}

TEST_F(InputFrames, VibrationRunsItsDurationInRealTime) {
    Plug(1);
    CapturedFrames(1);
    // Drops anything sent while connecting, so the counts below start from this test's own
    // command.
    devices.sent.clear();
    input.SetVibration(2, 0.5f);
    ASSERT_EQ(devices.sent.size(), 1u);
    EXPECT_EQ(devices.sent[0].first, 1);
    EXPECT_EQ(devices.sent[0].second.leftMotorSpeed, 0x7FFF);
    EXPECT_EQ(devices.sent[0].second.rightMotorSpeed, 0x7FFF);
    EXPECT_TRUE(input.vibrating);
    // The three checks see about 0, 0.3 and 0.6 seconds against a duration of 0.5, so the stop is
    // sent in the third frame.
    Frame(0.3f);
    Frame(0.3f); // the clock reaches 0.6 at the end of this frame
    EXPECT_TRUE(input.vibrating);
    EXPECT_EQ(devices.sent.size(), 1u);
    Frame(0.3f);
    EXPECT_FALSE(input.vibrating);
    ASSERT_EQ(devices.sent.size(), 2u);
    EXPECT_EQ(devices.sent[1].second.leftMotorSpeed, 0);
    Frame();
    EXPECT_EQ(input.vibrationClock, 0.016f) << "reset each frame while still";

    // Level 2 was checked above with 0x7FFF. Level 0 sends zero speeds and clears the flag at
    // once, whatever the duration.
    const std::pair<std::int32_t, std::uint16_t> levels[] = {{1, 0x3FFF}, {3, 0xFFFF}, {0, 0}};
    for (const auto& [level, speed] : levels) {
        input.SetVibration(level, 1.0f);
        EXPECT_EQ(devices.sent.back().second.rightMotorSpeed, speed) << level;
        EXPECT_EQ(input.vibrating, level != 0);
    }
    input.SetVibration(3, 2.0f);
    // Level 9 matches no known level: zero speeds go out, but the earlier call's flag and its
    // duration of 2 seconds stay.
    input.SetVibration(9, 5.0f);
    EXPECT_EQ(devices.sent.back().second.leftMotorSpeed, 0);
    EXPECT_TRUE(input.vibrating) << "an unknown level leaves the flag and duration";
    EXPECT_EQ(input.vibrationDuration, 2.0f);
}

TEST_F(InputFrames, VibrationWithoutAControllerGoesToNoSlot) {
    input.SetVibration(1, 1.0f);
    ASSERT_EQ(devices.sent.size(), 1u);
    // The command is still sent, with the controller index of -1 as its slot.
    EXPECT_EQ(devices.sent[0].first, -1);
}

TEST_F(InputFrames, CursorLockPrintsItsStateAndCounterAndCentresTheCursor) {
    devices.cursorX = 10;
    devices.cursorY = 20;
    testing::internal::CaptureStdout();
    input.SetCursorLock(true);
    // Locking again changes nothing: one line printed, one step of the counter, one cursor move.
    input.SetCursorLock(true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "0 -1\n");
    EXPECT_EQ(devices.displayCount, -1);
    // The centre uses integer division: 100 + 801 / 2 = 500 and 50 + 601 / 2 = 350.
    EXPECT_EQ(devices.cursorMoves, (std::vector<std::pair<int, int>>{{500, 350}}));
    // Stored at once, so the jump from (10, 20) to the centre does not count as mouse motion in
    // the next frame.
    EXPECT_EQ(input.mousePosition, Vector2(500, 350));

    devices.cursorX = 530;
    devices.cursorY = 340;
    Frame();
    // Measured from the centre: 530 - 500 = 30 and 340 - 350 = -10.
    EXPECT_EQ(input.mouseDelta, Vector2(30, -10));
    EXPECT_EQ(devices.cursorX, 500) << "a locked cursor goes back to the centre";

    testing::internal::CaptureStdout();
    input.SetCursorLock(false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "1 0\n");

    // A counter raised by others is lowered until the cursor hides.
    devices.displayCount = 2;
    devices.showCalls = 0;
    testing::internal::CaptureStdout();
    input.SetCursorLock(true);
    // Three calls take the counter from 2 through 1 and 0 to -1. The printed number is the counter
    // after the first of them.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "0 1\n");
    EXPECT_EQ(devices.displayCount, -1);
    EXPECT_EQ(devices.showCalls, 3);
}

// The locked look is the cursor's own motion since the last frame put it
// back. A window that moves or changes size (a window manager's doing, full
// screen) shifts the centre the cursor goes back to: that shift turns no
// view. Nor does a cursor the platform will not move.
TEST_F(InputFrames, LockedLookIsOnlyTheCursorsOwnMotion) {
    // Hides the fixture's Frame method inside this test, which is why the call below is written
    // this->Frame().
    struct Frame {
        Tarnex::ScreenRect window; // the window during the frame
        int moveX, moveY;          // the mouse's motion before the frame
        Vector2 look;
    };
    struct Case {
        const char* name;
        bool warps;
        std::vector<Frame> frames;
    };
    const Tarnex::ScreenRect home = devices.window, moved{300, 50, 801, 601}, smaller{100, 50, 401, 301};
    const Case cases[] = {
        {"still window", true, {{home, 30, -10, {30, -10}}, {home, 0, 0, {0, 0}}}},
        {"window moved 200 px", true, {{moved, 0, 0, {0, 0}}, {moved, 0, 0, {0, 0}}, {moved, -5, 4, {-5, 4}}}},
        {"window moved while the mouse moved", true, {{moved, 7, 0, {7, 0}}, {moved, 0, 0, {0, 0}}}},
        {"window made smaller", true, {{smaller, 0, 0, {0, 0}}, {smaller, 3, 3, {3, 3}}}},
        {"cursor cannot be warped", false, {{home, 0, 0, {0, 0}}, {home, 6, 0, {6, 0}}, {home, 0, 0, {0, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        devices.window = home;
        devices.warps = true;
        devices.cursorX = 10;
        devices.cursorY = 20;
        testing::internal::CaptureStdout();
        // Unlocks first, because locking an already locked cursor does nothing and the new case
        // would start without being centred.
        input.SetCursorLock(false);
        // Set before the lock, so the lock's own centring is refused too. The cursor then stays at
        // (10, 20), and motion has to be measured from there, not from the centre.
        devices.warps = c.warps;
        input.SetCursorLock(true);
        testing::internal::GetCapturedStdout();
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            const Frame& f = c.frames[i];
            devices.window = f.window;
            // Added to wherever the last frame left the cursor. In the moved case it starts at 500
            // while the new centre is 300 + 801 / 2 = 700, and that gap of 200 must not appear in
            // the look.
            devices.cursorX += f.moveX;
            devices.cursorY += f.moveY;
            this->Frame();
            EXPECT_EQ(input.mouseDelta, f.look) << "frame " << i;
            if (c.warps) {
                EXPECT_EQ(devices.cursorX, f.window.x + f.window.width / 2) << "back at the centre of now";
                EXPECT_EQ(devices.cursorY, f.window.y + f.window.height / 2);
            }
        }
    }
}

TEST_F(InputFrames, FreeMouseDeltaAndDeviceSwitch) {
    Plug(0);
    Pad(0).buttons = pad::B;
    CapturedFrames(1);
    EXPECT_TRUE(input.usingController);
    Pad(0) = {};
    const std::pair<int, int> cursor[] = {{10, 10}, {15, 12}, {15, 12}, {15, 12}};
    const Vector2 deltas[] = {{10, 10}, {5, 2}, {0, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        devices.cursorX = cursor[i].first;
        devices.cursorY = cursor[i].second;
        Frame();
        EXPECT_EQ(input.mouseDelta, deltas[i]) << "frame " << i;
        // Holds in the still frames as well: the last device used stays current until the other
        // one is used.
        EXPECT_FALSE(input.usingController) << "the mouse moved after the controller was last used";
    }
    Pad(0).buttons = pad::B;
    Frame();
    EXPECT_TRUE(input.usingController);
}

TEST_F(InputFrames, NothingChangesWhileTheWindowIsInTheBackground) {
    devices.Key(Tarnex::KEY_D, true);
    Frame();
    devices.focused = false;
    devices.Key(Tarnex::KEY_D, false);
    devices.cursorX = 300;
    settings.sensitivity = 0.9f;
    Plug(3, platform::GamepadState{pad::Y, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(CapturedFrames(2), "XBOX 360 Controller is successfully connected!\n");
    // Still 1 after two background frames: it became neither repeated nor released, though the
    // fake key is up.
    EXPECT_EQ(input.keyStates[Tarnex::KEY_D], Tarnex::keyPressed) << "keys keep their last state";
    EXPECT_EQ(input.mousePosition, Vector2(0, 0));
    // Finding the controller and reading its buttons are separate steps, and only the first one
    // runs without focus.
    EXPECT_EQ(input.padStates[pad::Y], 0);
    EXPECT_EQ(input.sensitivity, 0.5f);
    EXPECT_EQ(input.controllerIndex, 3) << "the controller is still searched for";
}

TEST_F(InputFrames, AFailedKeyboardReadPublishesNothing) {
    devices.Key(Tarnex::KEY_Q, true);
    Frame();
    devices.keyboardReadable = false;
    Frame();
    // A successful read with Q still held would have made this 2.
    EXPECT_EQ(input.keyStates[Tarnex::KEY_Q], Tarnex::keyPressed) << "no event overwrote it";
    EXPECT_EQ(input.previousKeyboardBytes[Tarnex::KEY_Q], 0) << "the cleared buffer became last frame's";
}

TEST(InputReflection, KeyEnumerationsAreRegistered) {
    EXPECT_EQ(Tarnex::KeyEvent(Tarnex::KEY_A, Tarnex::keyPressed).GetDescription(),
              "KeyButton: KEY_A is in this KeyState: keyPressed");
    const rttr::enumeration keys = rttr::type::get_by_name("KeyButton").get_enumeration();
    ASSERT_TRUE(keys.is_valid());
    // Adding or removing a registered key name changes this count.
    EXPECT_EQ(keys.get_names().size(), 175u);
    const std::pair<const char*, int> samples[] = {{"BUTTON1", 5},   {"DELETEKEY", 46}, {"KANA", 21},
                                                   {"KANJI", 25},    {"PAGEDOWN", 34},  {"F24", 0x87},
                                                   {"OEM_CLEAR", 0xFE}, {"KEY_9", 57}};
    for (const auto& [name, value] : samples)
        EXPECT_EQ(keys.name_to_value(name).to_int(), value) << name;
}

} // namespace
