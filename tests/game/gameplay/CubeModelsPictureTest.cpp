// The resource cubes' looks, each model with the material the appearance
// table gives it, drawn in two rows by the game's renderer.
#include "render/RenderTestSupport.h"

#include "components/engine/LightComponent.h"
#include "components/engine/MeshComponent.h"
#include "game/gameplay/ResourceCubes.h"
#include "render/CameraSystem.h"
#include "render/MeshRenderingSystem.h"
#include "resources/ModelResource.h"
#include "resources/ResourceMgr.h"
#include "support/StoredPicture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Renders the cube models with their materials in one scene and compares the image with a stored
// picture. The test loads each model and material through the resource manager, lays the cubes out
// in two centred rows, fills in the world matrices by hand and then runs the camera and mesh
// systems. The order matters: component types are registered before entities are made, the
// resource database is set up before anything is loaded, and the matrices are computed before the
// first frame.
class CubeModelsPictureTest : public rendertest::RenderFrameTest {};

TEST_F(CubeModelsPictureTest, EveryLookIsDrawnFromItsCompiledModel) {
    RegisterComponents<TransformComponent, CameraComponent, MeshComponent, LightComponent>();
    // Captured only to keep the database's console output out of the test log; the text is not
    // checked.
    testing::internal::CaptureStdout();
    g_ResourceMgr.InitResourceDatabase();
    testing::internal::GetCapturedStdout();

    const ecs::EntityId camera = Create<TransformComponent, CameraComponent>();
    // Above and behind the rows, tilted 38 degrees downwards so that the front row does not hide
    // the back one.
    Get<TransformComponent>(camera) =
        TransformComponent(Vector3(0.0f, 3.2f, 4.6f), Quaternion::FromAxisAngle(-38.0f, Vector3(1.0f, 0.0f, 0.0f)),
                           Vector3(1.0f, 1.0f, 1.0f));
    const ecs::EntityId sun = Create<TransformComponent, LightComponent>();
    Get<TransformComponent>(sun) = TransformComponent(
        Vector3(0.0f, 6.0f, 0.0f), Quaternion::FromAxisAngle(-55.0f, Vector3(1.0f, -0.4f, 0.0f)), Vector3(1, 1, 1));
    Get<LightComponent>(sun).Intensity = 2.0f;
    const ecs::EntityId lamp = Create<TransformComponent, LightComponent>();
    Get<TransformComponent>(lamp).Position = Vector3(0.0f, 2.0f, 3.0f);
    Get<LightComponent>(lamp).LightType = LightType::Point;

    // Back row: the batteries and the fuel cell; front row: the soil stages, food and water.
    struct Look {
        // Indices into cubes::kCubeModels and cubes::kCubeMaterials. Both are used unchecked, so
        // they have to lie within those tables.
        int model, material;
    };
    // Models 1 to 11 each appear once. The order within a row sets the place in the picture, so
    // changing it calls for a new stored image.
    const std::vector<std::vector<Look>> rows = {{{4, 3}, {5, 3}, {6, 3}, {7, 3}, {10, 4}},
                                                 {{1, 1}, {2, 1}, {8, 1}, {9, 5}, {11, 6}, {3, 2}}};
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t i = 0; i < rows[r].size(); ++i) {
            const Look look = rows[r][i];
            const ecs::EntityId cube = Create<TransformComponent, MeshComponent>();
            // Centres a row on x = 0 with 1.35 between cubes: five cubes run from -2.7 to 2.7, six
            // from -3.375 to 3.375.
            const float x = (static_cast<float>(i) - (static_cast<float>(rows[r].size()) - 1.0f) * 0.5f) * 1.35f;
            Get<TransformComponent>(cube) =
                TransformComponent(Vector3(x, 0.0f, r == 0 ? -1.0f : 0.8f),
                                   Quaternion::FromAxisAngle(-25.0f, Vector3(0.0f, 1.0f, 0.0f)), Vector3(1, 1, 1));
            MeshComponent& mesh = Get<MeshComponent>(cube);
            const std::optional<QEL::_GUID> model =
                g_ResourceMgr.LoadResource<ModelResource>(cubes::kCubeModels[static_cast<std::size_t>(look.model)]);
            const std::optional<QEL::_GUID> material = g_ResourceMgr.LoadResource<Material_Instance>(
                cubes::kCubeMaterials[static_cast<std::size_t>(look.material)]);
            // Stops the test before either empty optional could be dereferenced below, and names
            // the model concerned.
            ASSERT_TRUE(model && material) << cubes::kCubeModels[static_cast<std::size_t>(look.model)];
            EXPECT_EQ(g_ResourceMgr.FindResource<ModelResource>(model)->GetMeshes().size(), 2u)
                << "the case and its contents";
            mesh.MeshID = *model;
            mesh.Material_id = *material;
        }
    }
    // Only the camera and mesh systems are added below, so the test computes the world matrices
    // itself.
    for (TransformComponent* t : {&Get<TransformComponent>(camera), &Get<TransformComponent>(sun),
                                  &Get<TransformComponent>(lamp)})
        t->WorldMatrix = t->ComputeMatrix();
    // Requiring a mesh selects the cubes and leaves out the camera and the lights, which were
    // handled just above.
    ecs::QueryFilter all;
    ecs::SetSignatureBits<TransformComponent, MeshComponent>(all.required);
    ecs::ForEachEntity<TransformComponent>(*world->archetypeMgr, all, [](ecs::EntityId, TransformComponent& t) {
        t.WorldMatrix = t.ComputeMatrix();
    });
    const std::uint32_t framebuffer = Get<CameraComponent>(camera).GetFramebufferId();

    AddSystem<CameraSystem>();
    AddSystem<MeshRenderingSystem>();
    RunFrame();
    RunFrame();

    // The rows are put top first to match the stored picture. Its path starts with "..", so the
    // test depends on being run from a directory next to tests.
    testsupport::ExpectMatchesStored(testsupport::TopFirst(CameraImage(framebuffer), rendertest::kWidth, rendertest::kHeight),
                                     rendertest::kWidth, rendertest::kHeight,
                                     fs::path("..") / "tests" / "game" / "gameplay" / "data" / "CubeModels.png");

    ClearResources();
}

} // namespace
