#pragma once

#include "components/story/StepComponents.h"
#include "components/tags/Tags.h"
#include "ecs/BuiltinEvents.h"
#include "ecs/System.h"

// How a run ends. GAME_OVER freezes the player, silences the ship and shows
// the game-over page with its buttons and a free cursor. GAME_COMPLETED
// fades in the closing picture and, once it is in, changes to the ending
// scene. ENDING, in the ending scene, closes the cryopod, fades the picture
// out, dims the ship's lights while the ship AI speaks, fades the last
// picture in with a farewell line and asks for the credit roll.

struct GameOverObjectStart : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("GameOverObjectStart"),
                      "Game Over Object Start");
    using Trigger = ecs::EntityMovedIn;
    void OnEntityMovedIn(ecs::EntityId entity, ecs::Archetype* archetype);
    static constexpr auto Handler = &GameOverObjectStart::OnEntityMovedIn;
};

struct GameCompletedObjectiveStart : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("GameCompletedObjectiveStart"),
                      "Game Over Object Start");
    using Trigger = ecs::EntityMovedIn;
    void OnEntityMovedIn(ecs::EntityId entity, ecs::Archetype* archetype);
    static constexpr auto Handler = &GameCompletedObjectiveStart::OnEntityMovedIn;
};

// Runs whether or not the game is active: the scene changes once a closing
// picture has faded in.
struct GameCompleteUpdate : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("GameCompleteUpdate"), "Game Complete Update");
    using Required = ecs::ComponentList<ObjectiveTag>;
    void UpdateEntity(GameCompletedComponent& step);
};

struct EndingObjectiveStart : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("EndingObjectiveStart"),
                      "Ending Objective Start");
    using Trigger = ecs::EntityMovedIn;
    void OnEntityMovedIn(ecs::EntityId entity, ecs::Archetype* archetype);
    static constexpr auto Handler = &EndingObjectiveStart::OnEntityMovedIn;
};

// One phase a frame, on the unscaled delta, only while the game is active.
struct EndingUpdate : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("EndingUpdate"), "Start Of Leg1 Update");
    using Required = ecs::ComponentList<ObjectiveTag>;
    void UpdateEntity(EndingComponent& step);
};
