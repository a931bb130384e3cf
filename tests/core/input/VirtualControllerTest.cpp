// SDL's virtual game controller, through the platform layer into the input
// system: buttons, sticks and triggers in, rumble out.
#include "core/input/InputSystem.h"

#include "FakeInputDevices.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

namespace pad = platform::pad_button;

// One motor command as SDL delivered it, low-frequency motor first.
struct Rumble {
    std::uint16_t low;
    std::uint16_t high;
};

// SDL calls this with the userdata from the pad's description, which must therefore be the rumble
// vector. Returning 0 reports success.
int SDLCALL RecordRumble(void* userdata, Uint16 low, Uint16 high) {
    static_cast<std::vector<Rumble>*>(userdata)->push_back({low, high});
    return 0;
}

// Attaches a virtual pad with the fifteen standard buttons and six axes;
// its device index, or -1.
int AttachVirtualPad(std::vector<Rumble>* rumbles) {
    SDL_VirtualJoystickDesc desc{};
    // SDL refuses a description whose version does not match.
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    // MISC1 is the first button after the standard ones, so its value, 15, serves as their count.
    // The mask below becomes (1 << 15) - 1 = 0x7FFF, one bit for each button.
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MISC1;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MISC1) - 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.name = "Virtual test pad";
    desc.userdata = rumbles;
    // Without a vector there is no callback, so such a pad takes no rumble.
    desc.Rumble = rumbles != nullptr ? &RecordRumble : nullptr;
    return SDL_JoystickAttachVirtualEx(&desc);
}

// Keyboard, mouse and window from the fake; the controller from the platform.
class RealControllerDevices final : public input_test::FakeInputDevices {
public:
    // Only the two controller calls are redirected. The pads and sent fields of the fake play no
    // part here, while its keyboard stays quiet and its window stays focused.
    std::uint32_t GetControllerState(std::int32_t user, platform::ControllerState& state) override {
        return platform::GetControllerState(user, state);
    }
    std::uint32_t SetControllerState(std::int32_t user, const platform::ControllerVibration& v) override {
        return platform::SetControllerState(user, v);
    }
};

class VirtualController : public testing::Test {
protected:
    // The attached pad holds a pointer to this vector, so the pad is detached in TearDown, before
    // the members are destroyed.
    std::vector<Rumble> rumbles;
    int device = -1;
    SDL_Joystick* joystick = nullptr;
    Event::EventBus bus;
    RealControllerDevices devices;
    Tarnex::InputSystem input;

    void SetUp() override {
        platform::ControllerState probe;
        platform::GetControllerState(0, probe); // starts the controller layer
        device = AttachVirtualPad(&rumbles);
        ASSERT_GE(device, 0) << SDL_GetError();
        // The test's own handle, needed because SDL sets virtual buttons and axes through an open
        // joystick.
        joystick = SDL_JoystickOpen(device);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
        input.SetDevices(&devices);
        input.SetSettingsSource({&settings, [](const void* s) { return *static_cast<const Tarnex::InputSettings*>(s); }});
        input.Init(bus);
    }
    void TearDown() override {
        // googletest runs TearDown even after a failed assertion in SetUp, so each step checks
        // that there is something to undo. The handle is closed before its device is detached.
        if (joystick != nullptr)
            SDL_JoystickClose(joystick);
        if (device >= 0)
            SDL_JoystickDetachVirtual(device);
        platform::ControllerState probe;
        platform::GetControllerState(0, probe); // lets the layer drop the slot
    }
    void Frame() {
        input.RollOver();
        input.Update();
        input.AdvanceVibrationClock(0.1f);
    }
    // The new value waits in SDL until the next joystick update, so it shows up in the Frame that
    // follows.
    void Button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0); }
    void Axis(SDL_GameControllerAxis a, std::int16_t v) { SDL_JoystickSetVirtualAxis(joystick, a, v); }

    // Sensitivity 1 and no inversion, so a full push reads as 1.
    Tarnex::InputSettings settings{false, false, 1.0f};
};

TEST_F(VirtualController, DrivesButtonsSticksAndTriggersAndTakesTheRumble) {
    testing::internal::CaptureStdout();
    Frame();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "XBOX 360 Controller is successfully connected!\n");
    ASSERT_TRUE(input.controllerConnected);
    EXPECT_EQ(input.controllerIndex, 0);

    Button(SDL_CONTROLLER_BUTTON_A, true);
    Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    // SDL's y axes grow downwards, so the lowest value is a full push up and leftStick.y is
    // expected to be +1.
    Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed up
    Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);  // pushed right
    Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    Frame();
    // Exact equality, so a wrongly mapped extra button would fail here too.
    EXPECT_EQ(input.controllerState.gamepad.buttons, pad::A | pad::RightShoulder);
    EXPECT_EQ(input.padStates[pad::A], 1);
    EXPECT_EQ(input.IsActionPressed(29), 1.0f);
    EXPECT_EQ(input.IsActionPressed(32), 1.0f);
    EXPECT_NEAR(input.leftStick.y, 1.0f, 1e-5f);
    EXPECT_EQ(input.leftStick.x, 0.0f);
    EXPECT_NEAR(input.rightStick.x, 1.0f, 1e-5f);
    EXPECT_EQ(input.padStates[Tarnex::InputSystem::kLeftStickUp], 1);
    EXPECT_EQ(input.padStates[Tarnex::InputSystem::kRightStickRight], 1);
    EXPECT_EQ(input.leftTrigger, 1.0f);
    EXPECT_EQ(input.IsActionDown(26), 1.0f) << "the left trigger picks up";

    Frame();
    EXPECT_EQ(input.padStates[pad::A], 2);
    Button(SDL_CONTROLLER_BUTTON_A, false);
    Frame();
    EXPECT_EQ(input.padStates[pad::A], 0);

    rumbles.clear();
    input.SetVibration(3, 0.15f);
    ASSERT_FALSE(rumbles.empty());
    EXPECT_EQ(rumbles.back().low, 0xFFFF);
    EXPECT_EQ(rumbles.back().high, 0xFFFF);
    // The clock already holds 0.1 from the frame before SetVibration. The two checks therefore see
    // 0.1 and 0.2, and the second is past 0.15.
    Frame();
    Frame(); // the clock has passed 0.15 s: the motors stop
    EXPECT_FALSE(input.vibrating);
    EXPECT_EQ(rumbles.back().low, 0);
    EXPECT_EQ(rumbles.back().high, 0);
}

TEST_F(VirtualController, UnpluggingLosesTheControllerAndPluggingFindsItAgain) {
    testing::internal::CaptureStdout();
    Frame();
    // Closed and cleared here, as is the device index below, so TearDown does not release them a
    // second time.
    SDL_JoystickClose(joystick);
    joystick = nullptr;
    SDL_JoystickDetachVirtual(device);
    device = -1;
    Frame();
    EXPECT_EQ(input.controllerIndex, -1);
    EXPECT_FALSE(input.controllerConnected);
    // Never opened by the test: being attached is enough for the platform layer to find it.
    device = AttachVirtualPad(nullptr);
    ASSERT_GE(device, 0) << SDL_GetError();
    Frame();
    // The capture spans the whole test: one message for each connection and none for the loss.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "XBOX 360 Controller is successfully connected!\nXBOX 360 Controller is successfully connected!\n");
    EXPECT_EQ(input.controllerIndex, 0);
}

} // namespace
