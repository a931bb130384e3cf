#pragma once

#include "ecs/Types.h"

#include <optional>
#include <string>

namespace ecs {
class World;
}

namespace Tarnex {

// The three lines of the tooltip of one object.
struct TooltipLines {
    std::string title;
    std::string info;
    std::string hint;
};

// The lines for the picked entity, the prompts named for the controller
// when `controller` is set, for keyboard and mouse otherwise. Empty (the
// tooltip is to be hidden) for an entity the tooltip has nothing to say
// about: a disabled switch, a fixable object that is not broken.
std::optional<TooltipLines> BuildTooltipLines(ecs::World& world, ecs::EntityId picked, bool controller);

// How far a fixable object is repaired, as whole per cent 0 to 100; an
// object that needs no repair time is fully fixed.
int FixedPercent(float fixTime, float fixTimeLeft);

} // namespace Tarnex
