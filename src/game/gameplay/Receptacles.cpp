/*
 * Seats batteries in chargers and fuel cells in ship sockets, then charges or drains them while
 * they are held. Both receptacle systems remember the held cube by its id in _cube and check each
 * frame that it still exists before using its components. Charging passes through
 * ChargeBatteryEvent to ChargeBatterySystem, which raises the value and asks for a matching look.
 * A newly seated fuel cell raises FuelCubeConsumedEvent, which FuelCubeEventHandler turns into a
 * higher fuel count on the ships.
 */
#include "game/gameplay/Receptacles.h"

#include "components/engine/MeshComponent.h"
#include "components/events/ChangeResourceCubeAppearanceEvent.h"
#include "components/events/SoundEvents.h"
#include "components/gameplay/ResourceCubeComponents.h"
#include "components/gameplay/ShipComponents.h"
#include "components/physics/RigidBodyComponent.h"
#include "components/tags/Tags.h"
#include "core/transform/TransformComponent.h"
#include "game/gameplay/CubeGameplayCommon.h"
#include "game/gameplay/NearestCube.h"
#include "game/ui/UiQuery.h"

#include <filesystem>
#include <limits>
#include <unordered_set>

using Tarnex::ForEachActive;

namespace {

float Distance(const Vector3& a, const Vector3& b) { return (a - b).Length(); }

} // namespace

void ChargeBatteryReceptacleSystem::Update() {
    if (!cubes::GameplayRunning())
        return;
    ecs::World& w = *world;
    ForEachActive<TransformComponent, ResourceCubeReceptacleComponent, ChargeBatteryReceptacleComponent>(
        w, [&](ecs::EntityId, TransformComponent& r, ResourceCubeReceptacleComponent&,
               ChargeBatteryReceptacleComponent& charger) {
            const Vector3 p = r.GetWorldPosition();
            const Quaternion rotation = r.GetWorldRotation();
            if (charger._cube == ecs::kNoEntity) {
                const ecs::EntityId nearest =
                    cubes::NearestCube(w, p, kSeatDistance, [](ecs::EntityId, const ResourseCubeComponent& cube) {
                        return cube.Active && cube.Type == ResourseCubeComponent::Battery;
                    });
                // This return ends the callback for one charger only; the others still get their
                // turn.
                if (nearest == ecs::kNoEntity)
                    return;
                cubes::PlaceAt(*w.GetComponent<TransformComponent>(nearest), p, rotation);
                charger._cube = nearest;
                // Charging starts in the frame of seating, not one frame later.
                Emit<ChargeBatteryEvent>(w.GetComponent<ResourseCubeComponent>(nearest),
                                         w.GetComponent<MeshComponent>(nearest));
                return;
            }
            // The battery may have been destroyed since the last frame, so the id is checked
            // before any component is dereferenced.
            const bool live = w.entityMgr->IsEntityActive(charger._cube) &&
                              w.HasComponents<ResourseCubeComponent, TransformComponent>(charger._cube);
            if (live) {
                TransformComponent& t = *w.GetComponent<TransformComponent>(charger._cube);
                const float d = Distance(t.Position, p);
                if (!charger._releasing && d < kSeatDistance) {
                    cubes::PlaceAt(t, p, rotation);
                    Emit<ChargeBatteryEvent>(w.GetComponent<ResourseCubeComponent>(charger._cube),
                                             w.GetComponent<MeshComponent>(charger._cube));
                    return;
                }
                if (charger._releasing && d <= kReleaseDistance)
                    return;
            }
            // Reached when the battery no longer exists, when it was moved 0.4 or more away
            // without a release, or when a release took it past 0.6. Both fields are reset
            // together, so the next battery does not start out as releasing.
            charger._cube = ecs::kNoEntity;
            charger._releasing = false;
        });
}

void ChargeBatterySystem::OnChargeBatteryEvent(ResourseCubeComponent* cube, MeshComponent* mesh) {
    if (cube == nullptr)
        return;
    // The last addition may pass 1.0 slightly; the following event then sets exactly 1.0 and
    // reports completion, so completion comes one event after the battery fills.
    if (cube->Value < 1.0f) {
        cube->Value += cubes::FrameSeconds() * kChargePerSecond;
    } else {
        cube->Value = 1.0f;
        Emit<ChargeBatteryCompleteEvent>(cube);
    }
    // The look is asked for by the battery's entity, found from its component.
    ecs::EntityId entity = ecs::kNoEntity;
    // The event carries component pointers and no entity id, so the owner is found by comparing
    // addresses.
    ForEachActive<ResourseCubeComponent>(*world, [&](ecs::EntityId id, ResourseCubeComponent& c) {
        if (&c == cube)
            entity = id;
    });
    if (entity != ecs::kNoEntity) {
        ChangeResourceCubeAppearanceEvent look(entity);
        Event::GetEventBus().Publish(look);
    } else {
        // No active entity owns this component, so the look is requested through the pointers
        // themselves.
        ChangeResourceCubeAppearanceEvent look(mesh, cube);
        Event::GetEventBus().Publish(look);
    }
}

void FuelCubeReceptacleSystem::Update() {
    if (!cubes::GameplayRunning())
        return;
    ecs::World& w = *world;
    // However many ships are active, the sockets run once.
    bool shipActive = false;
    ForEachActive<ShipComponent>(w, [&](ecs::EntityId, ShipComponent& ship) { shipActive = shipActive || ship.isActive; });
    if (!shipActive)
        return;
    constexpr float kEpsilon = std::numeric_limits<float>::epsilon();
    const float dt = cubes::FrameSeconds();

    // Gathered in a pass of its own, because a socket visited early must already know the cells
    // held by sockets visited after it.
    std::unordered_set<ecs::EntityId> held; // cells some socket holds
    ForEachActive<ResourceCubeReceptacleComponent, TransformComponent, FuelCubeReceptacleTag>(
        w, [&](ecs::EntityId, ResourceCubeReceptacleComponent& socket, TransformComponent&, FuelCubeReceptacleTag&) {
            if (socket._cube != ecs::kNoEntity)
                held.insert(socket._cube);
        });

    ForEachActive<ResourceCubeReceptacleComponent, TransformComponent, FuelCubeReceptacleTag>(
        w, [&](ecs::EntityId, ResourceCubeReceptacleComponent& socket, TransformComponent& s, FuelCubeReceptacleTag&) {
            const Vector3 p = s.GetWorldPosition();
            const Quaternion rotation = s.GetWorldRotation();
            if (socket._cube != ecs::kNoEntity) {
                const ecs::EntityId id = socket._cube;
                if (!w.entityMgr->IsEntityActive(id) || !w.HasComponents<ResourseCubeComponent, TransformComponent>(id)) {
                    // The socket stays empty for the rest of this frame and can take another cell
                    // from the next one.
                    socket._cube = ecs::kNoEntity;
                    return;
                }
                TransformComponent& t = *w.GetComponent<TransformComponent>(id);
                const float d = Distance(t.Position, p);
                // A cell being released is neither pulled back nor drained, and it keeps the
                // socket occupied until it is more than 0.15 away.
                if (socket._releasing) {
                    if (d > kReleaseDistance) {
                        socket._cube = ecs::kNoEntity;
                        socket._releasing = false;
                    }
                    return;
                }
                // Distance decides only whether the cell is snapped back; a cell farther out that
                // is not being released still belongs to the socket and goes on draining.
                if (d < kSeatDistance)
                    cubes::PlaceAt(t, p, rotation);
                ResourseCubeComponent& cell = *w.GetComponent<ResourseCubeComponent>(id);
                if (cell.Active && cell.Value >= kEpsilon) {
                    cell.Value -= dt * kDrainPerSecond;
                    // Any remainder below epsilon, negative ones included, becomes exactly 0,
                    // which makes the equality test below reliable. With frames of 1/60 s each
                    // step takes about 0.0033, so a full cell lasts about 300 frames.
                    if (cell.Value < kEpsilon)
                        cell.Value = 0.0f;
                    if (cell.Value == 0.0f) {
                        // Nothing may use cell or t after this call, as they refer to components
                        // of the destroyed entity.
                        w.DestroyEntity(id);
                        socket._cube = ecs::kNoEntity;
                    }
                }
                return;
            }
            // Only a full cell is taken, the nearest one, so each cell counts once.
            const ecs::EntityId nearest = cubes::NearestCube<RigidBodyComponent>(
                w, p, kSeatDistance, [&](ecs::EntityId id, const ResourseCubeComponent& cube) {
                    return cube.Active && cube.Type == ResourseCubeComponent::FuelCell && cube.Value >= 1.0f &&
                           held.count(id) == 0;
                });
            if (nearest == ecs::kNoEntity)
                return;
            cubes::PlaceAt(*w.GetComponent<TransformComponent>(nearest), p, rotation);
            socket._cube = nearest;
            // Recorded at once, so that a socket visited later in this same pass cannot take the
            // same cell.
            held.insert(nearest);
            Emit<Sound2D_PlayOneShot>(std::filesystem::path(cubes::kFuelAttachSound), SoundType::SFX);
            Emit<ResCubeRequestReleaseEvent>();
            // The fuel is credited when the cell is seated, not as it drains; an occupied socket
            // never gets here, so holding a cell does not credit it again.
            Emit<FuelCubeConsumedEvent>();
        });
}

void FuelCubeEventHandler::OnFuelCubeConsumedEvent() {
    ForEachActive<ShipComponent>(*world, [](ecs::EntityId, ShipComponent& ship) { ++ship.fuelCells; });
}
