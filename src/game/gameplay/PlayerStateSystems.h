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
struct HandlePlayerLockMovement : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("HandlePlayerLockMovement"),
                      "Handle Player Lock Movement");
    using Trigger = PlayerLockMovementEvent;

    void OnPlayerLockMovementEvent(float seconds);
    static constexpr auto Handler = &HandlePlayerLockMovement::OnPlayerLockMovementEvent;
};

// Frees a locked player on the frame its timer completes its first period.
struct PlayerLockMovementCountDown : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("PlayerLockMovementCountDown"),
                      "Player Lock Movement Count Down");

    void UpdateEntity(PlayerComponent& player, TimerComponent& timer);
};

// Puts a full-screen closed-eyes overlay over the view ("BlinkTransition").
struct PlayerAsleepSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("PlayerAsleepSystem"), "PlayerAsleepSystem");
    using Trigger = PlayerAsleepEvent;

    void OnPlayerAsleepEvent();
    static constexpr auto Handler = &PlayerAsleepSystem::OnPlayerAsleepEvent;
};

// Makes every closed-eyes overlay blink open the given number of times; the
// blink animation then removes it.
struct PlayerWakeUpSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("PlayerWakeUpSystem"), "PlayerWakeUpSystem");
    using Trigger = PlayerWakeUpEvent;

    void OnPlayerWakeUpEvent(std::uint64_t blinks);
    static constexpr auto Handler = &PlayerWakeUpSystem::OnPlayerWakeUpEvent;
};

// A full-screen black overlay that the fade-in system makes opaque.
struct PlayerGameOverSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("PlayerGameOverSystem"),
                      "PlayerGameOverSystem");
    using Trigger = PlayerGameOverEvent;

    void OnPlayerGameOverEvent();
    static constexpr auto Handler = &PlayerGameOverSystem::OnPlayerGameOverEvent;
};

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
