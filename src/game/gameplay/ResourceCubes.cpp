/*
 * Gives resource cubes their look and drives what happens to them in receptacles, under UV light
 * and when eaten. ResourceCubeInteractionsSystem records a seated cube in the receptacle's _cube,
 * and UVLightSystem reads that field to grow soil into a plant. Growth is shown by publishing an
 * appearance event, which ResourceCubeChangeAppearanceSystem answers by writing new model and
 * material ids into the mesh. FloatingUVCubesSystem sets resting cubes near a light adrift, and
 * EatingSystem trades a plant or water cube for a stamina event before destroying it.
 */
#include "game/gameplay/ResourceCubes.h"

#include "components/engine/MeshComponent.h"
#include "components/events/ChangeResourceCubeAppearanceEvent.h"
#include "components/events/SoundEvents.h"
#include "components/gameplay/PlayerComponent.h"
#include "components/gameplay/ResourceCubeComponents.h"
#include "components/physics/CollisionObjectComponent.h"
#include "components/physics/RigidBodyComponent.h"
#include "components/tags/Tags.h"
#include "core/BusEvents.h"
#include "core/math/Random.h"
#include "core/transform/TransformComponent.h"
#include "game/gameplay/CubeGameplayCommon.h"
#include "game/gameplay/NearestCube.h"
#include "game/ui/UiQuery.h"
#include "resources/Material_Instance.h"
#include "resources/ModelResource.h"
#include "resources/ResourceMgr.h"

#include <filesystem>
#include <random>

using Tarnex::ForEachActive;
using Tarnex::RequireFilter;

namespace cubes {

namespace {

std::optional<QEL::_GUID> LoadThroughResourceMgr(bool model, const std::string& path) {
    return model ? g_ResourceMgr.LoadResource<ModelResource>(path)
                 : g_ResourceMgr.LoadResource<Material_Instance>(path);
}

CubeResourceLoader g_Loader = &LoadThroughResourceMgr;

} // namespace

// Null restores the loader that goes through g_ResourceMgr. The appearance system loads its tables
// in its constructor, so a loader set after that does not change them.
void SetCubeResourceLoader(CubeResourceLoader loader) {
    g_Loader = loader != nullptr ? loader : &LoadThroughResourceMgr;
}

// Maps type and value to positions in the model and material tables, so reordering those tables
// means changing the numbers here. Thresholds are tested from the highest down and the first match
// wins. Soil at 0.6 gives {1, 8}: the first index changes only at 0.75, the second at each
// quarter.
LookIndices LookOf(int type, float value) {
    switch (type) {
    case ResourseCubeComponent::Default: return {0, 0};
    case ResourseCubeComponent::Soil:
        return {value >= 0.75f ? 5 : 1, value >= 0.75f ? 9 : value >= 0.5f ? 8 : value >= 0.25f ? 2 : 1};
    case ResourseCubeComponent::Water: return {2, 3};
    case ResourseCubeComponent::Battery:
        // The last look needs a completely full battery: 0.99 still gives 6, and 1.0 gives 7.
        return {3, value >= 1.0f ? 7 : value >= 0.67f ? 6 : value >= 0.33f ? 5 : 4};
    case ResourseCubeComponent::Plant: return {6, 11};
    case ResourseCubeComponent::FuelCell: return {4, 10};
    default: return {};
    }
}

} // namespace cubes

// Loads every look once up front, so restyling a cube is only a table lookup. A load that yields
// no id leaves an empty entry, which Restyle handles.
ResourceCubeChangeAppearanceSystem::ResourceCubeChangeAppearanceSystem() {
    for (std::size_t i = 0; i < models.size(); ++i)
        models[i] = cubes::g_Loader(true, cubes::kCubeModels[i]);
    for (std::size_t i = 0; i < materials.size(); ++i)
        materials[i] = cubes::g_Loader(false, cubes::kCubeMaterials[i]);
}

void ResourceCubeChangeAppearanceSystem::OnChangeResourceCubeAppearanceEvent(ChangeResourceCubeAppearanceEvent& event) {
    MeshComponent* mesh = event.mesh;
    const ResourseCubeComponent* cube = event.cube;
    // An entity id takes precedence over the pointers in the event. If the entity lacks either
    // component, the lookup yields null and the request is dropped.
    if (event.entity != ecs::kNoEntity) {
        mesh = GetComponent<MeshComponent>(event.entity);
        cube = GetComponent<ResourseCubeComponent>(event.entity);
    }
    if (mesh != nullptr && cube != nullptr)
        Restyle(*mesh, *cube);
}

void ResourceCubeChangeAppearanceSystem::Restyle(MeshComponent& mesh, const ResourseCubeComponent& cube) const {
    const cubes::LookIndices look = cubes::LookOf(cube.Type, cube.Value);
    const auto idOf = [](const auto& table, int index) {
        // A negative index or an empty entry gives a default id. The sign is tested first, since
        // the cast would turn -1 into a huge index; the upper end is not tested, so LookOf must
        // stay within both tables.
        return index >= 0 && table[static_cast<std::size_t>(index)] ? *table[static_cast<std::size_t>(index)]
                                                                     : QEL::_GUID{};
    };
    mesh.Material_id = idOf(materials, look.material);
    mesh.MeshID = idOf(models, look.model);
}

namespace {

float Distance(const Vector3& a, const Vector3& b) { return (a - b).Length(); }

} // namespace

void ResourceCubeInteractionsSystem::Update() {
    if (!cubes::GameplayRunning())
        return;
    ecs::World& w = *world;
    ecs::QueryFilter receptacles = RequireFilter<TransformComponent, ResourceCubeReceptacleComponent>();
    // Fuel sockets use the same _cube field but are run by FuelCubeReceptacleSystem with its own
    // distances and rules; handling them here too would make two systems compete for one cell.
    ecs::SetSignatureBits<FuelCubeReceptacleTag>(receptacles.excluded);
    ForEachActive<TransformComponent, ResourceCubeReceptacleComponent>(
        w, receptacles, [&](ecs::EntityId, TransformComponent& r, ResourceCubeReceptacleComponent& holder) {
            const Vector3 p = r.GetWorldPosition();
            const Quaternion rotation = r.GetWorldRotation();
            if (holder._cube == ecs::kNoEntity) {
                // Only the nearest cube is seated, so two never share a place.
                const ecs::EntityId near =
                    cubes::NearestCube(w, p, kSeatDistance, [](ecs::EntityId, const ResourseCubeComponent&) { return true; });
                if (near == ecs::kNoEntity)
                    return;
                cubes::PlaceAt(*w.GetComponent<TransformComponent>(near), p, rotation);
                holder._cube = near;
                Emit<Sound3D_PlayOneShot>(std::filesystem::path(cubes::kUseMachineSound), SoundType::SFX, p,
                                          Vector3(0.0f, 0.0f, 0.0f), RollOff::Linear, 1.0f, 10.0f);
                Emit<ResCubeRequestReleaseEvent>();
                return;
            }
            TransformComponent* held = w.entityMgr->IsEntityActive(holder._cube) &&
                                               w.HasComponents<ResourseCubeComponent>(holder._cube)
                                           ? w.GetComponent<TransformComponent>(holder._cube)
                                           : nullptr;
            // Stays false if the cube is gone or has been moved out of seating range without a
            // release; the receptacle is then emptied below. A cube being released counts as kept
            // until it passes kReleaseDistance.
            bool keep = false;
            if (held != nullptr) {
                const float d = Distance(held->Position, p);
                if (!holder._releasing) {
                    if (d < kSeatDistance) {
                        cubes::PlaceAt(*held, p, rotation);
                        keep = true;
                    }
                } else if (d > kReleaseDistance) {
                    holder._cube = ecs::kNoEntity;
                    holder._releasing = false;
                    return;
                } else {
                    keep = true;
                }
            }
            if (!keep) {
                holder._releasing = false;
                holder._cube = ecs::kNoEntity;
            }
        });
}

// Grows soil held in a lit receptacle by dt / kGrowthSeconds per frame, so soil starting at 0
// needs about kGrowthSeconds of game time.
void UVLightSystem::Update() {
    if (!cubes::GameplayRunning())
        return;
    ecs::World& w = *world;
    const float dt = cubes::FrameSeconds();
    ForEachActive<TransformComponent, ResourceCubeReceptacleComponent, UVLightTag>(
        w, [&](ecs::EntityId, TransformComponent& r, ResourceCubeReceptacleComponent& holder, UVLightTag&) {
            if (holder._cube == ecs::kNoEntity || !w.entityMgr->IsEntityActive(holder._cube))
                return;
            ResourseCubeComponent* cube = w.GetComponent<ResourseCubeComponent>(holder._cube);
            if (cube == nullptr || !w.HasComponents<MeshComponent>(holder._cube) ||
                cube->Type != ResourseCubeComponent::Soil)
                return;
            cube->Value += dt / kGrowthSeconds;
            if (cube->Value > 1.0f) {
                // Changing the type also ends the growth: the next frame fails the soil test
                // above, so the sound plays once per plant.
                cube->Type = ResourseCubeComponent::Plant;
                cube->Value = 1.0f;
                Emit<Sound3D_PlayOneShot>(std::filesystem::path(cubes::kPlantGrowSound), SoundType::SFX,
                                          r.GetWorldPosition(), Vector3(0.0f, 0.0f, 0.0f), RollOff::Logarithmic,
                                          1.0f, 100.0f);
            }
            // Published after the type may have changed, so the frame that finishes the growth
            // already shows the plant. It is sent on each growing frame because the look of soil
            // depends on its value.
            ChangeResourceCubeAppearanceEvent look(holder._cube);
            Event::GetEventBus().Publish(look);
        });
}

// Returns a random speed from -0.2 up to 0.2, with values near zero shifted up so that a cube does
// not stand still: a draw of 0.5 gives 0 and becomes 0.05, and -0.03 becomes 0.02. The second draw
// is discarded but still advances the shared engine, so removing it would change every later
// random number.
float FloatingUVCubesSystem::DriftComponent() {
    std::mt19937& engine = GetRandomEngine();
    double x = std::generate_canonical<double, 64>(engine) * 0.4 - 0.2;
    if (x > -0.05 && x < 0.05)
        x += 0.05;
    (void)std::generate_canonical<double, 64>(engine);
    return static_cast<float>(x);
}

void FloatingUVCubesSystem::Update() {
    if (!cubes::GameplayRunning())
        return;
    ecs::World& w = *world;
    Vector3 centre;
    // With no active light the radius stays 0, the range test below rejects every cube and nothing
    // is moved. With several, the light visited last supplies both centre and radius.
    float radius = 0.0f;
    ForEachActive<TransformComponent, CollisionObjectComponent, UVLightTag>(
        w, [&](ecs::EntityId, TransformComponent& t, CollisionObjectComponent& c, UVLightTag&) {
            centre = t.GetWorldPosition();
            radius = c.Radius;
        });
    ForEachActive<ResourseCubeComponent, TransformComponent, RigidBodyComponent>(
        w, [&](ecs::EntityId, ResourseCubeComponent& cube, TransformComponent& t, RigidBodyComponent& body) {
            const Vector3 d = t.GetWorldPosition() - centre;
            // Squared lengths are compared, which avoids a square root; a cube exactly on the
            // radius counts as outside. A picked cube is left to whoever carries it.
            if (cube.IsPicked || Vector3::Dot(d, d) >= radius * radius)
                return;
            // Both values are drawn before the velocity is checked, so cubes already moving also
            // advance the random engine.
            const float x = DriftComponent();
            const float z = DriftComponent();
            // Only a cube completely at rest gets a push, and it is purely horizontal; one already
            // adrift keeps its course instead of being redirected every frame.
            if (body.Velocity.x == 0.0f && body.Velocity.y == 0.0f && body.Velocity.z == 0.0f)
                body.Velocity = Vector3(x, 0.0f, z);
        });
}

void EatingSystem::OnEatingEvent(ecs::EntityId entity) {
    if (!cubes::GameplayRunning())
        return;
    ResourseCubeComponent* cube = GetComponent<ResourseCubeComponent>(entity);
    if (cube == nullptr)
        return;
    // Ensures a cube is eaten once however many players there are: the first player who is not
    // blocked uses it up, and the rest are skipped.
    bool eaten = false;
    ForEachActive<PlayerComponent>(*world, [&](ecs::EntityId, PlayerComponent& player) {
        if (eaten || player._isEatingBlocked)
            return;
        if (cube->Type == ResourseCubeComponent::Plant) {
            // The 0 is not used for this type, as the stamina handler takes the duration from its
            // own constant. That handler applies the boost to every player, not just the one who
            // ate.
            Tarnex::StaminaEvent boost(Tarnex::StaminaEvent::FoodBoost, 0.0f);
            Event::GetEventBus().Publish(boost);
        } else if (cube->Type == ResourseCubeComponent::Water) {
            Tarnex::StaminaEvent boost(Tarnex::StaminaEvent::WaterBoost, 0.0f);
            Event::GetEventBus().Publish(boost);
        } else {
            return;
        }
        eaten = true;
    });
    // The cube survives if every player is blocked or if it is neither plant nor water.
    if (!eaten)
        return;
    // A carried cube is released while its entity still exists, because the event names that
    // entity; destroying it first would leave the receivers with a dead id.
    if (cube->IsPicked) {
        Tarnex::InteractiveTriggerEvent release("SetReleased", entity);
        Event::GetEventBus().Publish(release);
    }
    world->DestroyEntity(entity);
}
