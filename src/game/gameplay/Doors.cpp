/*
 * Opens and closes doorways, with one UpdateEntity call handling one doorway. The door's behaviour
 * first settles isDoorOpen, which flips at once and cues the sound. The child leaves then follow
 * that flag, each keeping its own travel fraction in _value, from 0 (closed) to 1 (open). The
 * player and battery checks are made afresh on each call that needs them, so a door shuts again as
 * soon as its condition fails.
 */
#include "game/gameplay/Doors.h"

#include "components/events/SoundEvents.h"
#include "components/gameplay/DoorComponents.h"
#include "components/gameplay/PlayerComponent.h"
#include "components/gameplay/ResourceCubeComponents.h"
#include "core/transform/TransformComponent.h"
#include "ecs/World.h"
#include "game/gameplay/CubeGameplayCommon.h"
#include "game/ui/UiQuery.h"

#include <algorithm>
#include <filesystem>

// Squared lengths are compared, which avoids a root. The test is strict: with a distance of 3, a
// player exactly 3 away (9 < 9) is not near.
bool DoorwaySystem::PlayerNear(const TransformComponent& transform, const DoorwayComponent& door) const {
    const Vector3 at = transform.GetWorldPosition();
    const float reach = door.proximityDistance * door.proximityDistance;
    bool near = false;
    Tarnex::ForEachActive<PlayerComponent, TransformComponent>(
        *world, [&](ecs::EntityId, PlayerComponent&, TransformComponent& player) {
            near = near || (player.GetWorldPosition() - at).LengthSquared() < reach;
        });
    return near;
}

// Looks at direct children only, and one receptacle holding an active battery with charge left is
// enough.
bool DoorwaySystem::BatterySeated(const ChildrenComponent& children) const {
    for (ecs::EntityId child : children.m_ChildrenID) {
        const auto* receptacle = GetComponent<ResourceCubeReceptacleComponent>(child);
        if (receptacle == nullptr || receptacle->_cube == kNoCubeEntity)
            continue;
        // The seated entity may have been eaten, destroyed or changed since.
        if (!world->entityMgr->IsEntityActive(receptacle->_cube))
            continue;
        const auto* cube = GetComponent<ResourseCubeComponent>(receptacle->_cube);
        if (cube != nullptr && cube->Type == ResourseCubeComponent::Battery && cube->Value > 0.0f)
            return true;
    }
    return false;
}

void DoorwaySystem::UpdateEntity(TransformComponent& transform, DoorwayComponent& door, ChildrenComponent& children) {
    // Read before the switch overwrites it, so the sound plays once per change and not on every
    // frame. A behaviour not listed below leaves the flag as it was.
    const bool wasOpen = door.isDoorOpen != 0.0f;
    switch (door.defaultBehaviour) {
    case DoorwayComponent::StayOpen: door.isDoorOpen = 1.0f; break;
    case DoorwayComponent::StayClosed: door.isDoorOpen = 0.0f; break;
    case DoorwayComponent::ProximityOpen: door.isDoorOpen = PlayerNear(transform, door) ? 1.0f : 0.0f; break;
    case DoorwayComponent::BatteryOpen: door.isDoorOpen = BatterySeated(children) ? 1.0f : 0.0f; break;
    default: break;
    }
    const bool open = door.isDoorOpen != 0.0f;
    if (open != wasOpen)
        Emit<Sound2D_PlayOneShot>(std::filesystem::path(open ? doors::kOpenSound : doors::kCloseSound), SoundType::SFX);

    const float dt = cubes::FrameSeconds();
    const float target = open ? 1.0f : 0.0f;
    for (ecs::EntityId child : children.m_ChildrenID) {
        DoorwayLeafComponent* leaf = GetComponent<DoorwayLeafComponent>(child);
        TransformComponent* t = GetComponent<TransformComponent>(child);
        if (leaf == nullptr || t == nullptr || leaf->_value == target)
            continue;
        // With a movement time of 2 s, a frame of 0.5 s moves the leaf by 0.25. The clamp ends on
        // exactly 0 or 1, which lets the equality test above skip a leaf that has arrived. A door
        // reversed midway travels back from where its leaves are.
        if (door.movementTime > 0.0f) {
            const float step = dt / door.movementTime;
            leaf->_value = std::clamp(leaf->_value + (open ? step : -step), 0.0f, 1.0f);
        } else {
            leaf->_value = target; // no travel time: the leaf is there at once
        }
        t->SetPosition(leaf->closedPos + (leaf->openedPos - leaf->closedPos) * leaf->_value);
    }
}
