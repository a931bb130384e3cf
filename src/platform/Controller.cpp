/*
 * Keeps open SDL controllers in a fixed table of user slots and translates their readings and
 * rumble to the header's units. Both public calls go through SlotOf, which checks the index,
 * starts SDL's controller subsystem on first use and rescans the devices before it looks at the
 * slot. The table lives between calls: it holds the open handles and the last reading, against
 * which the next one is compared to advance the packet number.
 */
#include "platform/Controller.h"

#include <SDL2/SDL.h>

#include <array>
#include <cstdlib>
#include <iostream>

namespace platform {

namespace {

// A null controller marks the slot as free.
struct Slot {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID instance = -1;
    GamepadState last;
    // Counts the changes noticed between reads, not the reads themselves.
    std::uint32_t packetNumber = 0;
};

std::array<Slot, kMaxControllers> g_Slots;

// The lambda initialises a static local, so it runs once and its outcome is kept: after a failed
// start later calls return false without trying again.
bool EnsureControllers() {
    static const bool started = [] {
        // Controllers are read like the desktop API reads them: also while
        // no window of ours has the focus.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            std::cerr << "SDL game controllers could not start: " << SDL_GetError() << std::endl;
            return false;
        }
        std::atexit(SDL_Quit);
        return true;
    }();
    return started;
}

// Compares instance ids, which stay with a device while it is plugged in; device indices shift as
// others come and go.
bool InSlots(SDL_JoystickID instance) {
    for (const Slot& s : g_Slots)
        if (s.controller != nullptr && s.instance == instance)
            return true;
    return false;
}

// Drops unplugged controllers and gives new ones the free slots.
void RefreshSlots() {
    // Brings SDL's attachment and input data up to date; the attachment test below and the reads
    // in GetControllerState depend on it.
    SDL_GameControllerUpdate();
    for (Slot& s : g_Slots) {
        if (s.controller != nullptr && !SDL_GameControllerGetAttached(s.controller)) {
            SDL_GameControllerClose(s.controller);
            // Resetting the whole slot keeps the next controller here from inheriting the old
            // reading or packet number. This loop runs before the scan, so a slot freed now can be
            // filled in the same refresh.
            s = Slot{};
        }
    }
    const int count = SDL_NumJoysticks();
    for (int device = 0; device < count; ++device) {
        if (!SDL_IsGameController(device) || InSlots(SDL_JoystickGetDeviceInstanceID(device)))
            continue;
        Slot* free = nullptr;
        for (Slot& s : g_Slots)
            if (s.controller == nullptr) {
                free = &s;
                break;
            }
        if (free == nullptr)
            return;
        // When opening fails the slot stays free, so the next device can have it and this one is
        // tried again on the next refresh.
        if (SDL_GameController* c = SDL_GameControllerOpen(device)) {
            free->controller = c;
            free->instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        }
    }
}

// The slot of a user index after a refresh; null with the result when none.
Slot* SlotOf(int userIndex, std::uint32_t& result) {
    // Checked before anything else, so a bad index neither starts SDL nor reaches the array.
    if (userIndex < 0 || userIndex >= kMaxControllers) {
        result = controller_result::BadArguments;
        return nullptr;
    }
    if (!EnsureControllers()) {
        result = controller_result::NotConnected;
        return nullptr;
    }
    RefreshSlots();
    Slot& s = g_Slots[static_cast<std::size_t>(userIndex)];
    result = s.controller != nullptr ? controller_result::Success : controller_result::NotConnected;
    return s.controller != nullptr ? &s : nullptr;
}

// Turns SDL's downward y into upward y. -32768 has no positive counterpart in 16 bits, so it
// becomes 32767; 100 simply becomes -100.
std::int16_t FlipAxis(std::int16_t v) {
    return v == -32768 ? std::int16_t{32767} : static_cast<std::int16_t>(-v);
}

// Scales 0..32767 to 0..255, rounding to the nearest: 16384 gives (4177920 + 16383) / 32767 = 128,
// and 32767 gives 255.
std::uint8_t TriggerByte(std::int16_t v) {
    if (v <= 0)
        return 0;
    return static_cast<std::uint8_t>((static_cast<int>(v) * 255 + 16383) / 32767);
}

// A field added to GamepadState must be compared here too, or its changes will not advance the
// packet number.
bool SameGamepad(const GamepadState& a, const GamepadState& b) {
    return a.buttons == b.buttons && a.leftTrigger == b.leftTrigger && a.rightTrigger == b.rightTrigger &&
           a.thumbLX == b.thumbLX && a.thumbLY == b.thumbLY && a.thumbRX == b.thumbRX && a.thumbRY == b.thumbRY;
}

} // namespace

namespace detail {

// Works on plain numbers without a controller handle, so it can be called with no device present.
GamepadState GamepadFromSdl(std::uint32_t sdlButtonBits, const std::int16_t (&axes)[6]) {
    struct Pair {
        SDL_GameControllerButton sdl;
        std::uint16_t bit;
    };
    static constexpr Pair kButtons[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, pad_button::DPadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, pad_button::DPadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, pad_button::DPadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, pad_button::DPadRight},
        {SDL_CONTROLLER_BUTTON_START, pad_button::Start},
        {SDL_CONTROLLER_BUTTON_BACK, pad_button::Back},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, pad_button::LeftThumb},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, pad_button::RightThumb},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, pad_button::LeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, pad_button::RightShoulder},
        {SDL_CONTROLLER_BUTTON_A, pad_button::A},
        {SDL_CONTROLLER_BUTTON_B, pad_button::B},
        {SDL_CONTROLLER_BUTTON_X, pad_button::X},
        {SDL_CONTROLLER_BUTTON_Y, pad_button::Y},
    };
    GamepadState g;
    // SDL buttons without an entry in the table, such as the guide button, are dropped.
    for (const Pair& p : kButtons)
        if ((sdlButtonBits & (1u << p.sdl)) != 0)
            g.buttons = static_cast<std::uint16_t>(g.buttons | p.bit);
    g.thumbLX = axes[SDL_CONTROLLER_AXIS_LEFTX];
    g.thumbLY = FlipAxis(axes[SDL_CONTROLLER_AXIS_LEFTY]);
    g.thumbRX = axes[SDL_CONTROLLER_AXIS_RIGHTX];
    g.thumbRY = FlipAxis(axes[SDL_CONTROLLER_AXIS_RIGHTY]);
    g.leftTrigger = TriggerByte(axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT]);
    g.rightTrigger = TriggerByte(axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT]);
    return g;
}

} // namespace detail

std::uint32_t GetControllerState(int userIndex, ControllerState& state) {
    std::uint32_t result = 0;
    Slot* slot = SlotOf(userIndex, result);
    // On failure the caller's state is left untouched.
    if (slot == nullptr)
        return result;
    std::uint32_t bits = 0;
    // Bit b stands for SDL button b, the layout GamepadFromSdl tests with its own shift.
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        if (SDL_GameControllerGetButton(slot->controller, static_cast<SDL_GameControllerButton>(b)) != 0)
            bits |= 1u << b;
    std::int16_t axes[6];
    for (int a = 0; a < 6; ++a)
        axes[a] = SDL_GameControllerGetAxis(slot->controller, static_cast<SDL_GameControllerAxis>(a));
    const GamepadState now = detail::GamepadFromSdl(bits, axes);
    // Compared before last is overwritten. A button pressed and released between two calls leaves
    // both readings equal, so the number stays the same.
    if (!SameGamepad(now, slot->last))
        ++slot->packetNumber;
    slot->last = now;
    state.packetNumber = slot->packetNumber;
    state.gamepad = now;
    return controller_result::Success;
}

std::uint32_t SetControllerState(int userIndex, const ControllerVibration& vibration) {
    std::uint32_t result = 0;
    Slot* slot = SlotOf(userIndex, result);
    if (slot == nullptr)
        return result;
    // SDL's longest rumble; a zero speed pair ends it at once.
    constexpr Uint32 kLongest = 0xFFFF;
    // SDL's own result is not passed on: Success here means that the slot had a controller.
    SDL_GameControllerRumble(slot->controller, vibration.leftMotorSpeed, vibration.rightMotorSpeed, kLongest);
    return controller_result::Success;
}

} // namespace platform
