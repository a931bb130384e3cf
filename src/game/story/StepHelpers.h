#pragma once

#include "components/gameplay/DoorComponents.h"
#include "components/gameplay/RepairComponents.h"
#include "components/tags/Tags.h"
#include "core/BusEvents.h"
#include "core/EventBus.h"
#include "core/FrameTimer.h"
#include "core/transform/TransformComponent.h"
#include "ecs/World.h"
#include "game/ui/UiQuery.h"

#include <vector>

// Small pieces the step updates share.
namespace story {

// The step timers run on the scaled frame delta: they stand still while paused.
inline float StepDelta() { return static_cast<float>(GetFrameTimer().GetScaledDelta()); }

// The switches at the cockpit's console, in query order.
template <class F>
void ForEachCockpitSwitch(ecs::World& world, F&& f) {
    Tarnex::ForEachActive<CockpitTag, SwitchComponent, TransformComponent>(
        world, [&](ecs::EntityId, CockpitTag&, SwitchComponent& s, TransformComponent&) { f(s); });
}

// Every broken fixable object is repaired at once: its fix time goes to 0 and
// the gameplay is told on the bus, which completes the repair.
inline void RepairEveryBrokenFixable(ecs::World& world) {
    std::vector<ecs::EntityId> broken;
    Tarnex::ForEachActive<FixableObjComponent>(world, [&](ecs::EntityId id, FixableObjComponent& f) {
        if (f.broken) {
            f._remainingFixTime = 0.0f;
            broken.push_back(id);
        }
    });
    for (ecs::EntityId id : broken)
        Event::GetEventBus().Publish(FixableObjUpdateStateEvent(0, id));
}

} // namespace story
