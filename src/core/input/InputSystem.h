#pragma once

#include "core/BusEvents.h"
#include "core/EventBus.h"
#include "core/input/InputDevices.h"
#include "core/input/KeyButton.h"
#include "core/math/Vector2.h"
#include "platform/Controller.h"
#include "platform/Keys.h"

#include <cstdint>
#include <unordered_map>
#include <utility>

namespace Tarnex {

// The three values the input poll takes from the player's settings.
struct InputSettings {
    bool invertX = false;
    bool invertY = false;
    float sensitivity = 0.5f;
};

// Where the input system reads those values from, once per focused frame.
// The settings record lives above the engine core, so the core sees only
// this: a context pointer and a function that reads the three values from
// it. GameMain points it at the settings global (Tarnex::InputSettingsSourceOf
// in components/settings/InputSettingsSource.h). Without a source the values
// stay as they are (sensitivity 0.5 from construction).
struct InputSettingsSource {
    const void* context = nullptr;
    InputSettings (*read)(const void* context) = nullptr;
};

// Keyboard, mouse and one game controller as per-frame states.
//
// Keys have a state per Windows virtual-key code (0 released, 1 pressed this
// frame, 2 held); controller buttons, triggers and stick directions have one
// per controller code (the button masks of platform::pad_button, and the
// codes below). Numbered actions bind one key and one controller code each.
// Queries return 1.0 for true and 0.0 for false.
//
// Each frame the frame step calls RollOver, then Update, then advances the
// vibration clock. Key states arrive through the event bus: Update publishes
// one KeyEvent per virtual key, and OnKeyEvent stores it.
class InputSystem {
public:
    using StateMap = std::unordered_map<std::int32_t, std::int32_t>;

    // Controller codes of the triggers and the stick directions.
    static constexpr std::int32_t kLeftTrigger = 0x5806;
    static constexpr std::int32_t kRightTrigger = 0x5807;
    // Left stick up, down, right, left, up-left, up-right, down-right, down-left.
    static constexpr std::int32_t kLeftStickUp = 0x5820;
    static constexpr std::int32_t kLeftStickDown = 0x5821;
    static constexpr std::int32_t kLeftStickRight = 0x5822;
    static constexpr std::int32_t kLeftStickLeft = 0x5823;
    static constexpr std::int32_t kLeftStickUpLeft = 0x5824;
    static constexpr std::int32_t kLeftStickUpRight = 0x5825;
    static constexpr std::int32_t kLeftStickDownRight = 0x5826;
    static constexpr std::int32_t kLeftStickDownLeft = 0x5827;
    // The right stick's codes, in the same order.
    static constexpr std::int32_t kRightStickUp = 0x5830;
    static constexpr std::int32_t kRightStickDown = 0x5831;
    static constexpr std::int32_t kRightStickRight = 0x5832;
    static constexpr std::int32_t kRightStickLeft = 0x5833;
    static constexpr std::int32_t kRightStickUpLeft = 0x5834;
    static constexpr std::int32_t kRightStickUpRight = 0x5835;
    static constexpr std::int32_t kRightStickDownRight = 0x5836;
    static constexpr std::int32_t kRightStickDownLeft = 0x5837;
    // The raw thumb dead zones: users of the stick values test the raw axes
    // against them before reading the sticks.
    static constexpr std::int32_t kLeftThumbDeadZone = 7849;
    static constexpr std::int32_t kRightThumbDeadZone = 8689;

    // Empty maps, controller index -1, sensitivity 0.5, the action bindings.
    InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // Clears the four state maps and subscribes OnKeyEvent on the bus.
    void Init(Event::EventBus& bus = Event::GetEventBus());
    // Previous maps become copies of the current ones.
    void RollOver();
    // The per-frame poll: controller, then (while the window has the focus)
    // settings, controller state, mouse and keyboard.
    void Update();
    // The frame step advances the vibration clock by the raw frame delta.
    void AdvanceVibrationClock(float seconds) { vibrationClock += seconds; }
    // Stores the event's state (0, 1 or 2) for its key; other states are ignored.
    void OnKeyEvent(KeyEvent& event);

    float IsKeyPressed(std::int32_t key);
    float IsKeyDown(std::int32_t key);
    float IsKeyTriggered(std::int32_t key);
    float IsKeyReleased(std::int32_t key);
    // An action without a binding reads 0.
    float IsActionPressed(std::int32_t action);
    float IsActionDown(std::int32_t action);
    // While set, the gameplay actions (use, pick, release, map, the test
    // shortcuts: kGameplayActions) read 0, so a paused game ignores them while
    // the menu actions still work. The pause and resume handlers set it.
    void SetGameplayActionsBlocked(bool blocked) { gameplayActionsBlocked = blocked; }
    bool AreGameplayActionsBlocked() const { return gameplayActionsBlocked; }
    static bool IsGameplayAction(std::int32_t action);
    static constexpr std::int32_t kGameplayActions[] = {24, 25, 26, 27, 28, 31, 32};
    // The full-screen shortcut: Alt held (pressed or repeated) and Enter
    // pressed this frame, so it fires once per press of Enter.
    bool IsFullscreenShortcut();
    static bool ContainsKey(const StateMap& map, std::int32_t key) { return map.find(key) != map.end(); }

    // Level 0 stops the motors; 1, 2, 3 run both at a quarter, half or full
    // speed for `seconds` of real time. Any other level sends zero speeds
    // and changes nothing else.
    void SetVibration(std::int32_t level, float seconds);
    // Locks the cursor to the window centre (hidden) or frees it (shown),
    // with a console line holding the new visibility and the display counter.
    void SetCursorLock(bool lock);

    // The seams: the devices the poll reads (the platform's unless set) and
    // the settings source.
    void SetDevices(InputDevices* devices) { m_Devices = devices != nullptr ? devices : &PlatformInputDevices(); }
    void SetSettingsSource(const InputSettingsSource& source) { m_Settings = source; }

    // The action bindings: action -> (virtual key, controller code).
    const std::unordered_map<std::int32_t, std::pair<std::int32_t, std::int32_t>>& Bindings() const {
        return actionBindings;
    }

    // State, read directly by other systems.
    StateMap previousKeyStates;
    StateMap keyStates;
    Vector2 mousePosition;
    Vector2 previousMousePosition;
    bool cursorLocked = false;
    platform::KeyboardState keyboardBytes{};
    platform::KeyboardState previousKeyboardBytes{};
    StateMap previousPadStates;
    StateMap padStates;
    Vector2 mouseDelta;
    bool controllerConnected = false;
    std::int32_t controllerIndex = -1;
    platform::ControllerState controllerState{};
    Vector2 leftStick;
    Vector2 rightStick;
    float leftTrigger = 0.0f;
    float rightTrigger = 0.0f;
    platform::ControllerVibration vibration{};
    std::int32_t vibrationLevel = 0;
    bool invertX = false;
    bool invertY = false;
    float sensitivity = 0.5f;
    float vibrationDuration = 0.0f;
    float vibrationClock = 0.0f;
    bool vibrating = false;
    bool usingController = false;
    bool gameplayActionsBlocked = false;

private:
    void FindController();
    void PollController();
    void UpdateSticks();
    void UpdateStickDirections();
    void UpdateMouse();
    void UpdateKeyboard();
    void Press(std::int32_t code);
    void SetPad(std::int32_t code, bool active);
    Vector2 WindowCentre();
    // Puts the cursor (now at `cursor`) at the window's centre and notes
    // where it is left.
    void PlaceCursorAtCentre(Vector2 cursor);

    std::unordered_map<std::int32_t, std::pair<std::int32_t, std::int32_t>> actionBindings;
    InputDevices* m_Devices;
    InputSettingsSource m_Settings;
    Event::EventBus* m_Bus = nullptr;
    // Where the locked cursor was last put: the next frame's look is
    // measured from here.
    Vector2 m_CursorPlacedAt;
};

// The program's input system.
extern InputSystem g_InputSystem;

} // namespace Tarnex
