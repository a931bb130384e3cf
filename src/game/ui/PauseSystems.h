#pragma once

#include "components/events/GameplayEvents.h"
#include "ecs/System.h"

class FrameTimer;

namespace Tarnex {
class InputSystem;
}

// Pausing: the clock stops, the pause page shows, every sound pauses, the
// cursor is freed, and the gameplay actions (use, pick, release, map, test
// keys) read 0 so that nothing in the level reacts behind the menu.
struct HandlePauseGame : ecs::SystemBase {
    ECS_EVENT_HANDLER(HandlePauseGame, "Handle Pause Game", PauseGameEvent);

    // The clock and the input the handler acts on (the program's by default).
    FrameTimer* timer;
    Tarnex::InputSystem* input;
    HandlePauseGame();
};

// Resuming reverses all of it; every page but the UNKNOWN ones is hidden.
struct HandleUnpauseGame : ecs::SystemBase {
    ECS_EVENT_HANDLER(HandleUnpauseGame, "Handle Unpause Game", UnpauseGameEvent);

    FrameTimer* timer;
    Tarnex::InputSystem* input;
    HandleUnpauseGame();
};

namespace Tarnex {

// What a paused game is: its clock stopped (a time scale of 0, which is also
// what an inactive game reads).
bool IsGamePaused(const FrameTimer& timer);

} // namespace Tarnex
