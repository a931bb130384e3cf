#pragma once

#include "components/events/StoryEvents.h"
#include "core/BusSubscription.h"
#include "core/EventBus.h"
#include "ecs/System.h"

#include <cstdint>
#include <string>

struct GameplayUIDataComponent;
struct ObjectiveComponent;

// The objective panel of the HUD: UpdateObjectiveEvent (title, text) is copied
// into every GameplayUIDataComponent; an empty title hides the panel.
struct UpdateObjectiveHandlerSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("UpdateObjectiveHandlerSystem"),
                      "Ship Handle Turn Flashing Off Event ");
    using Trigger = UpdateObjectiveEvent;
    void OnUpdateObjectiveEvent(std::string title, std::string text);
    static constexpr auto Handler = &UpdateObjectiveHandlerSystem::OnUpdateObjectiveEvent;

    // Shows (title, text) on one HUD record, or hides the panel for an empty
    // title; prints the line "OBJECTIVE: ..." either way.
    static void ShowObjective(GameplayUIDataComponent& hud, const std::string& title, const std::string& text);
};

// Bus events that edit a player's objective lists directly (they start or
// stop no step).
class AddObjectiveEvent final : public Event::Event {
public:
    AddObjectiveEvent(ObjectiveComponent* objectives, std::int32_t objective)
        : Objectives(objectives), Objective(objective) {}
    std::int32_t GetType() const override { return 17; }

    ObjectiveComponent* Objectives;
    std::int32_t Objective;
};

class CompleteObjectiveEvent final : public Event::Event {
public:
    CompleteObjectiveEvent(ObjectiveComponent* objectives, std::int32_t objective)
        : Objectives(objectives), Objective(objective) {}
    std::int32_t GetType() const override { return 18; }

    ObjectiveComponent* Objectives;
    std::int32_t Objective;
};

// A per-frame system with nothing to do in its turn; its bus handlers keep a
// player's pending objectives sorted, with the first one current.
struct ObjectiveSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("ObjectiveSystem"), "ObjectiveSystem");

    // Adds a pending objective unless it is pending already.
    void OnAddObjectiveEvent(AddObjectiveEvent& event);
    // Completes a pending objective; one that is not pending is left alone.
    void OnCompleteObjectiveEvent(CompleteObjectiveEvent& event);

    // Both handlers on the event bus for as long as this system lives: a
    // scene change or a retry makes a new one, and only that one is called.
    Event::BusSubscription<&ObjectiveSystem::OnAddObjectiveEvent> m_AddSubscription{this};
    Event::BusSubscription<&ObjectiveSystem::OnCompleteObjectiveEvent> m_CompleteSubscription{this};
};
