// The prefab of a produced cube loads as one template with a cube's parts.
#include "components/engine/MeshComponent.h"
#include "components/engine/Name.h"
#include "components/gameplay/ResourceCubeComponents.h"
#include "components/physics/CollisionObjectComponent.h"
#include "components/physics/RigidBodyComponent.h"
#include "components/prefab/PrefabFiles.h"
#include "core/transform/TransformComponent.h"
#include "ecs/PrefabMgr.h"
#include "game/ui/UiTestWorld.h"

#include <gtest/gtest.h>

namespace {

// Loads the plant cube's prefab file into an empty world and checks the resulting template's type,
// value, parts and mesh path, as well as that loading prints nothing.
TEST(CubePlantPrefab, LoadsAsOneCubeTemplateWithoutAConsoleLine) {
    ecs::World w;
    w.Init();
    // Registered before loading, so that the world knows every component type the checks below ask
    // for.
    uitest::RegisterComponents<TransformComponent, Name, MeshComponent, CollisionObjectComponent, RigidBodyComponent,
                               ResourseCubeComponent>(w);
    const std::string path = "Resources/Prefabs/cube_plant.prefab";
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const ecs::EntityId id = LoadPrefabFile(*w.prefabMgr, path, HashPrefabFileName(path));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Stops here when loading fails, since the checks that follow read components through this id.
    ASSERT_NE(id, ecs::kNoEntity);
    const ResourseCubeComponent* cube = w.GetComponent<ResourseCubeComponent>(id);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->Type, ResourseCubeComponent::Plant);
    EXPECT_EQ(cube->Value, 1.0f);
    // The extra parentheses keep the preprocessor from splitting the template arguments at their
    // commas.
    EXPECT_TRUE((w.HasComponents<MeshComponent, CollisionObjectComponent, RigidBodyComponent>(id)));
    EXPECT_EQ(w.GetComponent<MeshComponent>(id)->mesh_file,
              "Resources\\Models\\7Nov_Rescube_Models\\Rescube_Food.fbx");
}

} // namespace
