#pragma once

#include "components/ComponentRecord.h"

#include <cstdint>

// A fixed-step timer: the timer update adds the frame time to CurrentTime and
// counts the whole steps of FixedDT it holds in UpdateCount.
struct TimerComponent {
    float CurrentTime = 0.0f;       // seconds not yet used up by whole steps
    float FixedDT = 1.0f / 60.0f;   // length of one step in seconds
    std::uint32_t UpdateCount = 0;  // whole steps completed in the current frame
    bool IsActive = true;           // the timer advances only while set
};

VEL_COMPONENT(TimerComponent, ecs::ComponentKind::Data, 0x5A451C55F228F523ull, "Timer Component",
              components::InspectorForm::Reflected);
