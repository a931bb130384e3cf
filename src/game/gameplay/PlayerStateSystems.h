#pragma once

#include "components/engine/TimerComponent.h"
#include "components/events/GameplayEvents.h"
#include "components/gameplay/PlayerComponent.h"
#include "ecs/System.h"

#include <cstdint>

namespace Tarnex {
class InputSystem;
class Settings;
} // namespace Tarnex

// The closed-eyes overlay of the asleep player.
inline constexpr const char* kAsleepOverlayTexture = "Resources\\Textures\\Transitions\\UpDown.png";

// Locks every player (no walking, no looking) for the given seconds of game
// time, through the player's timer. A lock of 0 seconds or less (or not a
// number) locks nothing: it would never end, since the timer cannot run a
// period of no length.
ECS_EVENT_HANDLER_SYSTEM(HandlePlayerLockMovement, "Handle Player Lock Movement", PlayerLockMovementEvent,
                         float seconds);

// Frees a locked player on the frame its timer completes its first period.
struct PlayerLockMovementCountDown : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("PlayerLockMovementCountDown"),
                      "Player Lock Movement Count Down");

    void UpdateEntity(PlayerComponent& player, TimerComponent& timer);
};

// Puts a full-screen closed-eyes overlay over the view ("BlinkTransition").
ECS_EVENT_HANDLER_SYSTEM(PlayerAsleepSystem, "PlayerAsleepSystem", PlayerAsleepEvent);

// Makes every closed-eyes overlay blink open the given number of times; the
// blink animation then removes it.
ECS_EVENT_HANDLER_SYSTEM(PlayerWakeUpSystem, "PlayerWakeUpSystem", PlayerWakeUpEvent, std::uint64_t blinks);

// Whether the run is over: a player's objective is the game over. From that
// moment nothing acts on the player's behalf any more: no use, pick, release
// or repair, and the ship takes no healing, whatever is still held or due.
bool GameOverBegun(ecs::World& world);

// A full-screen black overlay that the fade-in system makes opaque.
ECS_EVENT_HANDLER_SYSTEM(PlayerGameOverSystem, "PlayerGameOverSystem", PlayerGameOverEvent);

// The developers' shortcuts: K (or the left shoulder button) completes the
// game, L (or the right shoulder button) loses it. They act only while the
// settings' developer switch is on (off by default) and never while the game
// is paused.
struct TestingEnvironmentInputSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("TestingEnvironmentInputSystem"),
                      "Testing Environment Input System");

    TestingEnvironmentInputSystem();
    void Update();

    // The input and settings it reads (the program's by default).
    Tarnex::InputSystem* input;
    const Tarnex::Settings* settings;
};
