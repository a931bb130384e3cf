#include "components/systems/TimerUpdateSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>

#include "core/FrameTimer.h"
#include "ecs/EntityMgr.h"

bool UpdateTimerSystem::Advance(TimerComponent& timer, float step) {
    timer.CurrentTime += step;
    timer.UpdateCount = 0;
    const float fixed = timer.FixedDT;
    if (!(fixed > 0.0f))
        return false;
    const float current = timer.CurrentTime;
    if (!(current >= fixed))
        return true;
    if (!(current - fixed < current))
        return false; // the step is lost in the float's precision: it would never count down
    // The whole steps at once, rather than one subtraction per step: a tiny
    // FixedDT would otherwise loop millions of times in one frame.
    double steps = std::floor(static_cast<double>(current) / static_cast<double>(fixed));
    double left = static_cast<double>(current) - steps * static_cast<double>(fixed);
    // Keep the remainder in [0, FixedDT) against the rounding of the division.
    if (left >= static_cast<double>(fixed)) {
        left -= static_cast<double>(fixed);
        steps += 1.0;
    } else if (left < 0.0) {
        left += static_cast<double>(fixed);
        steps -= 1.0;
    }
    timer.CurrentTime = std::min(static_cast<float>(left), std::nextafter(fixed, 0.0f));
    timer.UpdateCount = static_cast<std::uint32_t>(std::min(steps, 4294967295.0));
    return true;
}

void UpdateTimerSystem::UpdateEntity(ecs::EntityId id, TimerComponent& timer) {
    if (!IsGameActive() || !timer.IsActive)
        return;
    const float step = static_cast<float>(GetFrameTimer().GetScaledDelta());
    if (Advance(timer, step))
        return;
    // Once per entity lifetime: an id handed out again is a new entity.
    const ecs::Entity* e = world->entityMgr->GetEntity(id);
    const std::uint64_t lifetime = e != nullptr ? e->lifetime : 0;
    auto [it, first] = reported_.try_emplace(id, lifetime);
    if (!first && it->second == lifetime)
        return;
    it->second = lifetime;
    std::cerr << "Timer of entity " << id << " has a Fixed DT of " << timer.FixedDT
              << ", which makes no fixed steps; its update count stays 0" << std::endl;
}
