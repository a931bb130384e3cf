#pragma once

#include "components/Guid.h"
#include "components/events/ChangeResourceCubeAppearanceEvent.h"
#include "components/events/GameplayEvents.h"
#include "core/BusSubscription.h"
#include "ecs/System.h"

#include <array>
#include <optional>
#include <string>

struct MeshComponent;
struct ResourseCubeComponent;

namespace cubes {

// The model and material files of the cube looks, by table index.
inline constexpr std::array<const char*, 12> kCubeModels{
    "Resources\\Models\\cube.obj",
    "Resources\\Models\\7Nov_Rescube_Models\\Rescube_Soil_Empty.fbx",
    "Resources\\Models\\7Nov_Rescube_Models\\Rescube_Soil_Seeded.fbx",
    "Resources\\Models\\7Nov_Rescube_Models\\Rescube_Water.fbx",
    "Resources\\Models\\7Nov_Rescube_Models\\Rescube_Battery_Empty.fbx",
    "Resources\\Models\\7Nov_Rescube_Models\\Rescube_Battery_Low.fbx",
    "Resources\\Models\\7Nov_Rescube_Models\\Rescube_Battery_Mid.fbx",
    "Resources\\Models\\7Nov_Rescube_Models\\Rescube_Battery_Full.fbx",
    "Resources\\Models\\7Nov_Rescube_Models\\Rescube_Soil_Sprout_1.fbx",
    "Resources\\Models\\7Nov_Rescube_Models\\Rescube_Soil_Sprout_2.fbx",
    "Resources\\Models\\7Nov_Rescube_Models\\Rescube_Fuel.fbx",
    "Resources\\Models\\7Nov_Rescube_Models\\Rescube_Food.fbx",
};
inline constexpr std::array<const char*, 7> kCubeMaterials{
    "Resources\\Materials\\Default.material",       "Resources\\Materials\\Rescube_Soil.material",
    "Resources\\Materials\\Rescube_Water.material", "Resources\\Materials\\Rescube_Batteries.material",
    "Resources\\Materials\\Rescube_Fuel.material",  "Resources\\Materials\\Rescube_Soil.material",
    "Resources\\Materials\\TEX_Rescube_Food.material",
};

// The table indices of a cube's look: {material, model}; {-1, -1} for a
// type outside the table.
struct LookIndices {
    int material = -1;
    int model = -1;
};
LookIndices LookOf(int type, float value);

// How the appearance tables get their resources: (is a model, path) -> id.
// The resource manager's loaders by default; tests put in their own.
using CubeResourceLoader = std::optional<QEL::_GUID> (*)(bool model, const std::string& path);
void SetCubeResourceLoader(CubeResourceLoader loader);

} // namespace cubes

// Gives a cube's mesh the model and material of its type and fill. Builds its
// tables while it is registered, loading the twelve models and seven
// materials, and then only answers ChangeResourceCubeAppearanceEvent.
struct ResourceCubeChangeAppearanceSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("ResourceCubeChangeAppearanceSystem"),
                      "Resource Cube Change Appearance System");

    ResourceCubeChangeAppearanceSystem();
    void OnChangeResourceCubeAppearanceEvent(ChangeResourceCubeAppearanceEvent& event);
    // Restyles one mesh from its cube's type and value.
    void Restyle(MeshComponent& mesh, const ResourseCubeComponent& cube) const;

    std::array<std::optional<QEL::_GUID>, 12> models;
    std::array<std::optional<QEL::_GUID>, 7> materials;

    Event::BusSubscription<&ResourceCubeChangeAppearanceSystem::OnChangeResourceCubeAppearanceEvent> m_BusSubscription{
        this};
};

// Receptacles catch the nearest cube brought within 0.4 and hold it there;
// the carried cube is then dropped. Fuel sockets have their own system.
struct ResourceCubeInteractionsSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("ResourceCubeInteractionsSystem"),
                      "ResourceCubeInteractionsSystem");
    static constexpr float kSeatDistance = 0.4f;
    static constexpr float kReleaseDistance = 0.6f;

    void Update();
};

// Soil in a receptacle under the UV lamp grows into food over 30 s.
struct UVLightSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("UVLightSystem"), "UV Light System");
    static constexpr float kGrowthSeconds = 30.0f;

    void Update();
};

// Resting cubes inside the UV lamp's sphere get a small horizontal drift,
// drawn from the program's one random engine.
struct FloatingUVCubesSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("FloatingUVCubesSystem"), "FloatingUVCubesSystem");

    void Update();
    // One drift component: from -0.2 to 0.2, a draw strictly inside
    // -0.05..0.05 raised by 0.05.
    static float DriftComponent();
};

// Food and water cubes are eaten: a timed speed boost for the player, the
// cube gone. Nothing while a boost runs or the game is paused.
ECS_EVENT_HANDLER_SYSTEM(EatingSystem, "Eating System", EatingEvent, ecs::EntityId entity);
