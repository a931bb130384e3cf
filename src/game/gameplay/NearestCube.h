#pragma once

#include "components/gameplay/ResourceCubeComponents.h"
#include "core/transform/TransformComponent.h"
#include "game/ui/UiQuery.h"

namespace cubes {

// The nearest live cube, with a place and the listed components, strictly
// closer than `reach` to p that `takes(id, cube)` accepts (the first of equal
// ones), or no entity.
template <class... Cs, class Accept>
ecs::EntityId NearestCube(ecs::World& w, const Vector3& p, float reach, Accept takes) {
    ecs::EntityId nearest = ecs::kNoEntity;
    float best = reach;
    Tarnex::ForEachActive<ResourseCubeComponent, TransformComponent, Cs...>(
        w, [&](ecs::EntityId id, ResourseCubeComponent& cube, TransformComponent& t, Cs&...) {
            const float d = (t.Position - p).Length();
            if (d < best && takes(id, cube)) {
                best = d;
                nearest = id;
            }
        });
    return nearest;
}

} // namespace cubes
