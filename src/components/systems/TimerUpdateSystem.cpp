#include "components/systems/TimerUpdateSystem.h"

#include <iostream>

#include "core/FrameTimer.h"

bool UpdateTimerSystem::Advance(TimerComponent& timer, float step) {
    timer.CurrentTime += step;
    timer.UpdateCount = 0;
    if (!(timer.FixedDT > 0.0f))
        return false;
    while (timer.CurrentTime >= timer.FixedDT) {
        const float left = timer.CurrentTime - timer.FixedDT;
        if (!(left < timer.CurrentTime))
            return false; // the step is lost in the float's precision: it would never count down
        timer.CurrentTime = left;
        ++timer.UpdateCount;
    }
    return true;
}

void UpdateTimerSystem::UpdateEntity(ecs::EntityId id, TimerComponent& timer) {
    if (!IsGameActive() || !timer.IsActive)
        return;
    const float step = static_cast<float>(GetFrameTimer().GetScaledDelta());
    if (!Advance(timer, step) && reported_.insert(id).second)
        std::cerr << "Timer of entity " << id << " has a Fixed DT of " << timer.FixedDT
                  << ", which makes no fixed steps; its update count stays 0" << std::endl;
}
