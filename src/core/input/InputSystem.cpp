/*
 * Turns controller, mouse and keyboard readings into key, pad and action states that the rest of
 * the program queries. Update looks for a controller, then polls pad, mouse and keyboard in that
 * order; pad states are written directly, while key states travel as events over the bus and come
 * back through OnKeyEvent. RollOver copies the current states to the previous ones. It belongs
 * after a frame's queries and before the next Update, because pad presses and the triggered and
 * released queries compare against those copies.
 */
#include "core/input/InputSystem.h"

#include <rttr/registration>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace Tarnex {

// Constructed during static initialisation. The constructor reads no device, so the window may be
// created later; key events reach keyStates once Init has subscribed to the bus.
InputSystem g_InputSystem;

namespace {

// The controller buttons in the order the poll visits them.
constexpr std::uint16_t kButtonMasks[] = {
    platform::pad_button::DPadUp,     platform::pad_button::DPadDown,     platform::pad_button::DPadLeft,
    platform::pad_button::DPadRight,  platform::pad_button::Start,        platform::pad_button::Back,
    platform::pad_button::LeftThumb,  platform::pad_button::RightThumb,   platform::pad_button::LeftShoulder,
    platform::pad_button::RightShoulder, platform::pad_button::A,         platform::pad_button::B,
    platform::pad_button::X,          platform::pad_button::Y,
};

// Applied per axis inside Axis, in normalised units. It is separate from the thumb dead zones,
// which are compared with raw values and decide whether a stick counts as moved.
constexpr float kInnerDeadZone = 0.05f;
constexpr float kRescale = 1.0526316f; // 1 / (1 - kInnerDeadZone)

// Inclusive at both ends: an axis exactly at the zone's limit still counts as at rest.
bool Within(std::int16_t v, std::int32_t zone) { return v >= -zone && v <= zone; }

// One axis: normalised (at least -1), inner dead zone, rescaled.
float Axis(std::int16_t raw) {
    // The raw range is lopsided: -32768 / 32767 is about -1.00003, so the low end is clamped to
    // -1.
    const float v = std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
    const float magnitude = std::fabs(v);
    // Subtracting the zone makes the output grow from 0 at its edge instead of jumping to 0.05,
    // and kRescale brings full deflection back to about 1. Raw 16384 gives 0.5, then 0.45, then
    // about 0.474; raw 1638 is just under 0.05 and gives 0.
    const float live = magnitude < kInnerDeadZone ? 0.0f : std::copysign(magnitude - kInnerDeadZone, v);
    return live * kRescale;
}

float AsFloat(bool b) { return b ? 1.0f : 0.0f; }

} // namespace

// Each entry is {action, {key, pad code}}, and either input triggers the action. Keys and codes
// may be shared: Start serves actions 0 and 1, DPadUp serves 3 and 28, so one press can fire
// several actions.
InputSystem::InputSystem() : m_Devices(&PlatformInputDevices()) {
    // A later insert for an action already bound is ignored (action 6 keeps
    // its first binding).
    const std::pair<std::int32_t, std::pair<std::int32_t, std::int32_t>> bindings[] = {
        {0, {ENTER, platform::pad_button::Start}},
        {4, {LEFT, platform::pad_button::DPadLeft}},
        {5, {RIGHT, platform::pad_button::DPadRight}},
        {3, {UP, platform::pad_button::DPadUp}},
        {2, {DOWN, platform::pad_button::DPadDown}},
        {12, {LEFT, kLeftStickLeft}},
        {13, {RIGHT, kLeftStickRight}},
        {11, {UP, kLeftStickUp}},
        {10, {DOWN, kLeftStickDown}},
        {14, {DOWN, kLeftStickDownRight}},
        {15, {UP, kLeftStickDownLeft}},
        {16, {UP, kLeftStickUpLeft}},
        {17, {UP, kLeftStickUpRight}},
        {8, {LEFT, kRightStickLeft}},
        {9, {RIGHT, kRightStickRight}},
        {7, {UP, kRightStickDown}},
        {6, {DOWN, kRightStickUp}},
        {24, {KEY_E, platform::pad_button::LeftShoulder}},
        {25, {KEY_F, platform::pad_button::X}},
        {26, {LBUTTON, kLeftTrigger}},
        {27, {RBUTTON, kRightTrigger}},
        {28, {TAB, platform::pad_button::DPadUp}},
        {1, {ESCAPE, platform::pad_button::Start}},
        {29, {ENTER, platform::pad_button::A}},
        {30, {BACKSPACE, platform::pad_button::B}},
        // The test shortcuts; they act only while the developer switch is on.
        {31, {KEY_K, platform::pad_button::LeftShoulder}},
        {32, {KEY_L, platform::pad_button::RightShoulder}},
    };
    for (const auto& b : bindings)
        actionBindings.insert(b);
}

// Starts from empty states and closes the key loop: UpdateKeyboard publishes to this bus and
// OnKeyEvent stores what arrives. Only the bus's address is kept, so the bus must outlive the
// updates.
void InputSystem::Init(Event::EventBus& bus) {
    keyStates.clear();
    previousKeyStates.clear();
    padStates.clear();
    previousPadStates.clear();
    m_Bus = &bus;
    bus.Subscribe(this, &InputSystem::OnKeyEvent);
}

// Run between Update and the queries, this would make both copies equal and IsKeyTriggered and
// IsKeyReleased would find no change. Left out, a held pad button would stay keyPressed instead of
// becoming KeyRepeated, since Press looks at the previous copy.
void InputSystem::RollOver() {
    previousKeyStates = keyStates;
    previousPadStates = padStates;
}

void InputSystem::OnKeyEvent(KeyEvent& event) {
    // A state outside the three known values is dropped and the key keeps its last one.
    if (event.State >= keyReleased && event.State <= KeyRepeated)
        keyStates[event.Key] = event.State;
}

// Looks at the current state alone: a held key turns KeyRepeated at the next poll and then answers
// 0. A key no event has reported yet also answers 0.
float InputSystem::IsKeyPressed(std::int32_t key) {
    const auto it = keyStates.find(key);
    return AsFloat(it != keyStates.end() && it->second == keyPressed);
}

// Counts both keyPressed and KeyRepeated, which relies on keyReleased being the lowest of the
// three states.
float InputSystem::IsKeyDown(std::int32_t key) {
    const auto it = keyStates.find(key);
    return AsFloat(it != keyStates.end() && it->second > keyReleased);
}

// Also demands that the key was up at the last RollOver, so one press counts once even if
// keyPressed stays stored for several frames.
float InputSystem::IsKeyTriggered(std::int32_t key) {
    const auto it = keyStates.find(key);
    return AsFloat(it != keyStates.end() && previousKeyStates[key] == keyReleased && it->second == keyPressed);
}

// Answers 1 for the frame in which a held key goes up. A text field taking the keyboard has the
// same effect, because UpdateKeyboard then reports held keys as released.
float InputSystem::IsKeyReleased(std::int32_t key) {
    const auto it = keyStates.find(key);
    return AsFloat(it != keyStates.end() && previousKeyStates[key] > keyReleased && it->second == keyReleased);
}

// Actions not in the list go on answering while gameplayActionsBlocked is set.
bool InputSystem::IsGameplayAction(std::int32_t action) {
    for (const std::int32_t a : kGameplayActions)
        if (a == action)
            return true;
    return false;
}

// An unbound or blocked action answers 0 before any state is looked up. Otherwise a fresh press on
// either device is enough, even if the other one is already held.
float InputSystem::IsActionPressed(std::int32_t action) {
    const auto it = actionBindings.find(action);
    if (it == actionBindings.end() || (gameplayActionsBlocked && IsGameplayAction(action)))
        return 0.0f;
    const auto [key, code] = it->second;
    return AsFloat(padStates[code] == keyPressed || keyStates[key] == keyPressed);
}

float InputSystem::IsActionDown(std::int32_t action) {
    const auto it = actionBindings.find(action);
    if (it == actionBindings.end() || (gameplayActionsBlocked && IsGameplayAction(action)))
        return 0.0f;
    const auto [key, code] = it->second;
    return AsFloat(padStates[code] > keyReleased || keyStates[key] > keyReleased);
}

// Enter must be newly pressed while Alt is down, so holding both fires once. Pressing Enter first
// and Alt later does not fire, as Enter is KeyRepeated by then.
bool InputSystem::IsFullscreenShortcut() {
    const auto alt = keyStates.find(MENU);
    return alt != keyStates.end() && alt->second > keyReleased && IsKeyPressed(ENTER) != 0.0f;
}

void InputSystem::Update() {
    FindController();
    if (controllerConnected) {
        controllerState = {};
        // A failed read forgets the controller, and index -1 makes FindController search again at
        // the next Update. This happens before the focus test, so connecting and disconnecting are
        // noticed without focus too.
        if (m_Devices->GetControllerState(controllerIndex, controllerState) != platform::controller_result::Success) {
            controllerIndex = -1;
            controllerConnected = false;
        }
    }
    // Without focus nothing below runs: settings, sticks, mouse and key states keep the values of
    // the last focused frame.
    if (!m_Devices->IsWindowFocused())
        return;
    // Read before the pad is polled, because UpdateSticks applies the inversion and sensitivity.
    // With no reader set, the current values stay.
    if (m_Settings.read != nullptr) {
        const InputSettings s = m_Settings.read(m_Settings.context);
        invertX = s.invertX;
        invertY = s.invertY;
        sensitivity = s.sensitivity;
    }
    // The order settles usingController when several devices are active in one frame: the pad sets
    // it first, then mouse motion or a held key clears it, so mouse and keyboard win.
    if (controllerConnected)
        PollController();
    UpdateMouse();
    UpdateKeyboard();
}

// Index -1 means no controller is held. The lowest user slot that answers is taken and kept until
// a read fails; while none answers, every slot is probed again at each Update.
void InputSystem::FindController() {
    if (controllerIndex != -1)
        return;
    for (std::int32_t user = 0; user < platform::kMaxControllers; ++user) {
        platform::ControllerState probe{};
        if (m_Devices->GetControllerState(user, probe) == platform::controller_result::Success) {
            controllerIndex = user;
            controllerConnected = true;
            std::cout << "XBOX 360 Controller is successfully connected!\n";
            return;
        }
        controllerConnected = false;
    }
}

// The edge comes from the copy made by RollOver. A button going down finds keyReleased there and
// becomes keyPressed; one frame later it finds keyPressed and becomes KeyRepeated.
void InputSystem::Press(std::int32_t code) {
    const std::int32_t previous = previousPadStates[code];
    padStates[code] = previous == keyReleased ? keyPressed : KeyRepeated;
    usingController = true;
}

// Releasing a code leaves usingController alone, so an idle pad does not take over from the mouse
// and keyboard.
void InputSystem::SetPad(std::int32_t code, bool active) {
    if (active)
        Press(code);
    else
        padStates[code] = keyReleased;
}

void InputSystem::PollController() {
    const platform::GamepadState& pad = controllerState.gamepad;
    for (const std::uint16_t mask : kButtonMasks)
        SetPad(mask, (pad.buttons & mask) != 0);
    // The sticks must be updated first, since the direction codes are derived from the scaled
    // stick values.
    UpdateSticks();
    UpdateStickDirections();
    leftTrigger = static_cast<float>(pad.leftTrigger) / 255.0f;
    rightTrigger = static_cast<float>(pad.rightTrigger) / 255.0f;
    // A trigger has no dead zone here: the smallest raw value, 1 of 255, already counts as
    // pressed.
    SetPad(kLeftTrigger, leftTrigger > 0.0f);
    SetPad(kRightTrigger, rightTrigger > 0.0f);
    // While vibration is off the clock is held at 0, so the next effect is timed from its start,
    // and the stored level is sent again at each poll. Once the clock reaches the duration, level
    // 0 stops the motors.
    if (!vibrating) {
        vibrationClock = 0.0f;
        SetVibration(vibrationLevel, vibrationDuration);
    } else if (vibrationClock >= vibrationDuration) {
        SetVibration(0, 0.0f);
    }
}

void InputSystem::UpdateSticks() {
    const platform::GamepadState& pad = controllerState.gamepad;
    // One axis outside its zone, on either stick, is enough to refresh both sticks.
    if (Within(pad.thumbLX, kLeftThumbDeadZone) && Within(pad.thumbLY, kLeftThumbDeadZone) &&
        Within(pad.thumbRX, kRightThumbDeadZone) && Within(pad.thumbRY, kRightThumbDeadZone))
        return; // the sticks keep the values of the last frame with an axis outside
    leftStick = {Axis(pad.thumbLX), Axis(pad.thumbLY)};
    const float rx = Axis(pad.thumbRX);
    const float ry = Axis(pad.thumbRY);
    // Vertical is negated unless invertY is set, so pushing the right stick up gives a negative y
    // and activates kRightStickDown. The constructor's table matches this: action 7 pairs that
    // code with the UP key.
    rightStick = {invertX ? -rx : rx, invertY ? ry : -ry};
    leftStick = leftStick * sensitivity;
    rightStick = rightStick * sensitivity;
    usingController = true;
}

void InputSystem::UpdateStickDirections() {
    const platform::GamepadState& pad = controllerState.gamepad;
    // The zones are tested again because UpdateSticks keeps old stick values when both sticks
    // rest. Without this test a released stick would go on reporting its last direction.
    const bool leftOut = !Within(pad.thumbLX, kLeftThumbDeadZone) || !Within(pad.thumbLY, kLeftThumbDeadZone);
    const bool rightOut = !Within(pad.thumbRX, kRightThumbDeadZone) || !Within(pad.thumbRY, kRightThumbDeadZone);
    const float x = leftStick.x, y = leftStick.y;
    // A straight direction needs the other axis at exactly 0, which Axis yields below 5%
    // deflection. With sensitivity 1 and the stick outside its dead zone, raw (20000, 1000)
    // becomes about (0.59, 0) and gives right; (20000, 3000) becomes about (0.59, 0.04) and gives
    // up-right. At most one left code is active at a time. The 0.2 threshold applies after
    // sensitivity, so at 0.5 it takes twice the deflection.
    SetPad(kLeftStickUp, leftOut && y > 0.2f && x == 0.0f);
    SetPad(kLeftStickDown, leftOut && y < -0.2f && x == 0.0f);
    SetPad(kLeftStickRight, leftOut && x > 0.2f && y == 0.0f);
    SetPad(kLeftStickLeft, leftOut && x < -0.2f && y == 0.0f);
    SetPad(kLeftStickUpLeft, leftOut && x < 0.0f && y > 0.0f);
    SetPad(kLeftStickUpRight, leftOut && x > 0.0f && y > 0.0f);
    SetPad(kLeftStickDownRight, leftOut && x > 0.0f && y < 0.0f);
    SetPad(kLeftStickDownLeft, leftOut && x < 0.0f && y < 0.0f);
    const float rx = rightStick.x, ry = rightStick.y;
    // Unlike the left stick, these ignore the other axis, so a diagonal push activates three
    // codes: for positive x and y, up, right and up-right.
    SetPad(kRightStickUp, rightOut && ry > 0.0f);
    SetPad(kRightStickDown, rightOut && ry < 0.0f);
    SetPad(kRightStickRight, rightOut && rx > 0.0f);
    SetPad(kRightStickLeft, rightOut && rx < 0.0f);
    SetPad(kRightStickUpLeft, rightOut && rx < 0.0f && ry > 0.0f);
    SetPad(kRightStickUpRight, rightOut && rx > 0.0f && ry > 0.0f);
    SetPad(kRightStickDownRight, rightOut && rx > 0.0f && ry < 0.0f);
    SetPad(kRightStickDownLeft, rightOut && rx < 0.0f && ry < 0.0f);
}

// Halves are taken as integers, so the centre lies on a whole pixel (a width of 1281 adds 640) and
// casting back to int for the warp loses nothing.
Vector2 InputSystem::WindowCentre() {
    const ScreenRect r = m_Devices->GetWindowRect();
    return {static_cast<float>(r.x + r.width / 2), static_cast<float>(r.y + r.height / 2)};
}

void InputSystem::UpdateMouse() {
    int cx = 0, cy = 0;
    m_Devices->GetCursorPos(cx, cy);
    const Vector2 cursor{static_cast<float>(cx), static_cast<float>(cy)};
    if (cursorLocked) {
        // The look is how far the cursor went from where the last frame put
        // it, not from the centre of now: a window that moved or changed size
        // since has a new centre, and that shift is no mouse motion.
        previousMousePosition = m_CursorPlacedAt;
        mousePosition = cursor;
        // The warp comes after the reading is stored, or the motion would be lost. Placed at x =
        // 640 and read at 650, the cursor yields a delta of 10 and goes back to the centre for the
        // next frame.
        PlaceCursorAtCentre(cursor);
    } else if (cx != static_cast<int>(previousMousePosition.x) || cy != static_cast<int>(previousMousePosition.y)) {
        previousMousePosition = mousePosition;
        mousePosition = cursor;
    }
    mouseDelta = mousePosition - previousMousePosition;
    if (mouseDelta.x != 0.0f || mouseDelta.y != 0.0f)
        usingController = false;
}

void InputSystem::PlaceCursorAtCentre(Vector2 cursor) {
    const Vector2 centre = WindowCentre();
    // A warp the platform refuses leaves the cursor where it was.
    const bool moved = m_Devices->SetCursorPos(static_cast<int>(centre.x), static_cast<int>(centre.y));
    // Holds where the cursor really stands, as the next delta is measured from it. If a warp from
    // 650 to 640 is refused, 650 is stored and a still mouse reads 0 next frame, not 10 again.
    m_CursorPlacedAt = moved ? centre : cursor;
}

void InputSystem::UpdateKeyboard() {
    if (m_Devices->GetKeyboardState(keyboardBytes)) {
        const bool textInput = m_Devices->WantsTextInput();
        // Before Init has supplied a bus, events go to the global one.
        Event::EventBus& bus = m_Bus != nullptr ? *m_Bus : Event::GetEventBus();
        // Every key is published at each successful read, released ones included; that is how a
        // key that was let go gets back to keyReleased in keyStates.
        for (std::int32_t k = 0; k < 256; ++k) {
            const std::uint8_t byte = keyboardBytes[static_cast<std::size_t>(k)];
            std::int32_t state = keyReleased;
            // The top bit marks a key as down. While a text field has the keyboard, every key is
            // reported as released, so typing does not trigger actions.
            if ((byte & 0x80) != 0 && !textInput) {
                usingController = false;
                // The whole byte is compared with the last poll's: 0x81 after 0x01 is a press,
                // 0x81 after 0x81 a repeat.
                state = byte == previousKeyboardBytes[static_cast<std::size_t>(k)] ? KeyRepeated : keyPressed;
            }
            KeyEvent event(k, state);
            bus.Publish(event);
        }
    }
    // Recorded during text input as well, so a key still held when the text field lets go comes
    // back as KeyRepeated, not as a new press.
    previousKeyboardBytes = keyboardBytes;
    // Leaves no key of this frame in the buffer should the next read fail to fill it.
    keyboardBytes.fill(0);
}

// Levels 1 to 3 drive both motors at about a quarter, half and all of the 16-bit range. An unknown
// level sends 0 to both motors and leaves vibrating and the duration as they were. The clock is
// not reset here; PollController does that while vibration is off.
void InputSystem::SetVibration(std::int32_t level, float seconds) {
    vibration = {};
    vibrationLevel = level;
    std::uint16_t speed = 0;
    bool known = true;
    switch (level) {
    case 0: speed = 0; break;
    case 1: speed = 0x3FFF; break;
    case 2: speed = 0x7FFF; break;
    case 3: speed = 0xFFFF; break;
    default: known = false; break;
    }
    if (known) {
        vibrating = level != 0;
        vibration.leftMotorSpeed = speed;
        vibration.rightMotorSpeed = speed;
        vibrationDuration = seconds;
    }
    m_Devices->SetControllerState(controllerIndex, vibration);
}

void InputSystem::SetCursorLock(bool lock) {
    // A repeated request must not move the display counter or re-centre the cursor.
    if (lock == cursorLocked)
        return;
    cursorLocked = lock;
    int count = m_Devices->ShowCursor(!lock);
    std::cout << (lock ? 0 : 1) << " " << count << std::endl;
    if (lock) {
        // The cursor shows while the display counter is 0 or more, so one hide may not be enough:
        // from 2 it takes three more calls to reach -1. The loop ends only if the device's
        // ShowCursor really counts.
        while (count >= 0)
            count = m_Devices->ShowCursor(false);
        int cx = 0, cy = 0;
        m_Devices->GetCursorPos(cx, cy);
        PlaceCursorAtCentre({static_cast<float>(cx), static_cast<float>(cy)});
        // Both positions start at the placed point, so the jump to the centre does not count as
        // mouse motion.
        mousePosition = m_CursorPlacedAt;
        previousMousePosition = m_CursorPlacedAt;
    } else {
        // Raises the counter just to 0, undoing however many hides came before.
        while (count < 0)
            count = m_Devices->ShowCursor(true);
    }
}

} // namespace Tarnex

// Runs during static initialisation and gives RTTR the names of both enumerations, so values can
// be converted to and from text. Anything that looks a key up by name depends on these strings; a
// new enumerator needs its own entry to be found.
RTTR_REGISTRATION {
    using namespace rttr;
    using namespace Tarnex;
    registration::enumeration<KeyState>("KeyState")(value("keyReleased", keyReleased), value("keyPressed", keyPressed),
                                                    value("KeyRepeated", KeyRepeated));
    registration::enumeration<KeyButton>("KeyButton")(
        value("LBUTTON", LBUTTON),
        value("RBUTTON", RBUTTON),
        value("CANCEL", CANCEL),
        value("MBUTTON", MBUTTON),
        value("BUTTON1", BUTTON1),
        value("BUTTON2", BUTTON2),
        value("BACKSPACE", BACKSPACE),
        value("TAB", TAB),
        value("CLEAR", CLEAR),
        value("ENTER", ENTER),
        value("SHIFT", SHIFT),
        value("CONTROL", CONTROL),
        value("MENU", MENU),
        value("PAUSE", PAUSE),
        value("CAPITAL", CAPITAL),
        value("HANGUEL", HANGUEL),
        value("HANGUL", HANGUL),
        value("KANA", KANA),
        value("JUNJA", JUNJA),
        value("FINAL", FINAL),
        value("HANJA", HANJA),
        value("KANJI", KANJI),
        value("ESCAPE", ESCAPE),
        value("CONVERT", CONVERT),
        value("NONCONVERT", NONCONVERT),
        value("ACCEPT", ACCEPT),
        value("MODECHANGE", MODECHANGE),
        value("SPACE", SPACE),
        value("PAGEUP", PAGEUP),
        value("PAGEDOWN", PAGEDOWN),
        value("END", END),
        value("HOME", HOME),
        value("LEFT", LEFT),
        value("UP", UP),
        value("RIGHT", RIGHT),
        value("DOWN", DOWN),
        value("SELECT", SELECT),
        value("PRINT", PRINT),
        value("EXECUTE", EXECUTE),
        value("SNAPSHOT", SNAPSHOT),
        value("INSERT", INSERT),
        value("DELETEKEY", DELETEKEY),
        value("HELP", HELP),
        value("KEY_0", KEY_0),
        value("KEY_1", KEY_1),
        value("KEY_2", KEY_2),
        value("KEY_3", KEY_3),
        value("KEY_4", KEY_4),
        value("KEY_5", KEY_5),
        value("KEY_6", KEY_6),
        value("KEY_7", KEY_7),
        value("KEY_8", KEY_8),
        value("KEY_9", KEY_9),
        value("KEY_A", KEY_A),
        value("KEY_B", KEY_B),
        value("KEY_C", KEY_C),
        value("KEY_D", KEY_D),
        value("KEY_E", KEY_E),
        value("KEY_F", KEY_F),
        value("KEY_G", KEY_G),
        value("KEY_H", KEY_H),
        value("KEY_I", KEY_I),
        value("KEY_J", KEY_J),
        value("KEY_K", KEY_K),
        value("KEY_L", KEY_L),
        value("KEY_M", KEY_M),
        value("KEY_N", KEY_N),
        value("KEY_O", KEY_O),
        value("KEY_P", KEY_P),
        value("KEY_Q", KEY_Q),
        value("KEY_R", KEY_R),
        value("KEY_S", KEY_S),
        value("KEY_T", KEY_T),
        value("KEY_U", KEY_U),
        value("KEY_V", KEY_V),
        value("KEY_W", KEY_W),
        value("KEY_X", KEY_X),
        value("KEY_Y", KEY_Y),
        value("KEY_Z", KEY_Z),
        value("LWIN", LWIN),
        value("RWIN", RWIN),
        value("APPS", APPS),
        value("SLEEP", SLEEP),
        value("NUMPAD0", NUMPAD0),
        value("NUMPAD1", NUMPAD1),
        value("NUMPAD2", NUMPAD2),
        value("NUMPAD3", NUMPAD3),
        value("NUMPAD4", NUMPAD4),
        value("NUMPAD5", NUMPAD5),
        value("NUMPAD6", NUMPAD6),
        value("NUMPAD7", NUMPAD7),
        value("NUMPAD8", NUMPAD8),
        value("NUMPAD9", NUMPAD9),
        value("MULTIPLY", MULTIPLY),
        value("ADD", ADD),
        value("SEPARATOR", SEPARATOR),
        value("SUBTRACT", SUBTRACT),
        value("DECIMAL", DECIMAL),
        value("DIVIDE", DIVIDE),
        value("F1", F1),
        value("F2", F2),
        value("F3", F3),
        value("F4", F4),
        value("F5", F5),
        value("F6", F6),
        value("F7", F7),
        value("F8", F8),
        value("F9", F9),
        value("F10", F10),
        value("F11", F11),
        value("F12", F12),
        value("F13", F13),
        value("F14", F14),
        value("F15", F15),
        value("F16", F16),
        value("F17", F17),
        value("F18", F18),
        value("F19", F19),
        value("F20", F20),
        value("F21", F21),
        value("F22", F22),
        value("F23", F23),
        value("F24", F24),
        value("NUMLOCK", NUMLOCK),
        value("SCROLL", SCROLL),
        value("LSHIFT", LSHIFT),
        value("RSHIFT", RSHIFT),
        value("LCONTROL", LCONTROL),
        value("RCONTROL", RCONTROL),
        value("LMENU", LMENU),
        value("RMENU", RMENU),
        value("BROWSER_BACK", BROWSER_BACK),
        value("BROWSER_FORWARD", BROWSER_FORWARD),
        value("BROWSER_REFRESH", BROWSER_REFRESH),
        value("BROWSER_STOP", BROWSER_STOP),
        value("BROWSER_SEARCH", BROWSER_SEARCH),
        value("BROWSER_FAVORITES", BROWSER_FAVORITES),
        value("BROWSER_HOME", BROWSER_HOME),
        value("VOLUME_MUTE", VOLUME_MUTE),
        value("VOLUME_DOWN", VOLUME_DOWN),
        value("VOLUME_UP", VOLUME_UP),
        value("MEDIA_NEXT_TRACK", MEDIA_NEXT_TRACK),
        value("MEDIA_PREV_TRACK", MEDIA_PREV_TRACK),
        value("MEDIA_STOP", MEDIA_STOP),
        value("MEDIA_PLAY_PAUSE", MEDIA_PLAY_PAUSE),
        value("LAUNCH_MAIL", LAUNCH_MAIL),
        value("MEDIA_SELECT", MEDIA_SELECT),
        value("LAUNCH_APP1", LAUNCH_APP1),
        value("LAUNCH_APP2", LAUNCH_APP2),
        value("OEM_1", OEM_1),
        value("OEM_PLUS", OEM_PLUS),
        value("OEM_COMMA", OEM_COMMA),
        value("OEM_MINUS", OEM_MINUS),
        value("OEM_PERIOD", OEM_PERIOD),
        value("OEM_2", OEM_2),
        value("OEM_3", OEM_3),
        value("ABNT_C1", ABNT_C1),
        value("ABNT_C2", ABNT_C2),
        value("OEM_4", OEM_4),
        value("OEM_5", OEM_5),
        value("OEM_6", OEM_6),
        value("OEM_7", OEM_7),
        value("OEM_8", OEM_8),
        value("OEM_102", OEM_102),
        value("PROCESSKEY", PROCESSKEY),
        value("PACKET", PACKET),
        value("ATTN", ATTN),
        value("CRSEL", CRSEL),
        value("EXSEL", EXSEL),
        value("EREOF", EREOF),
        value("PLAY", PLAY),
        value("ZOOM", ZOOM),
        value("NONAME", NONAME),
        value("PA1", PA1),
        value("OEM_CLEAR", OEM_CLEAR));
}
