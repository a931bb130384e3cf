// The renderer's test scene (floor, resource cubes, a light of each type, a
// spark emitter) read from its file, drawn by the camera and mesh-rendering
// systems, and compared with its stored picture.
#include "RenderTestSupport.h"

#include "components/scene/SceneFiles.h"
#include "core/math/Random.h"
#include "ecs/EntityLoop.h"
#include "components/engine/LightComponent.h"
#include "components/engine/MeshComponent.h"
#include "components/engine/Name.h"
#include "components/particles/ParticleSystemComponent.h"
#include "render/CameraSystem.h"
#include "render/MeshRenderingSystem.h"
#include "resources/ResourceMgr.h"
#include "support/StoredPicture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Relative to the working directory, which must therefore be a sibling of the tests folder.
const fs::path kData = fs::path("..") / "tests" / "render" / "data";

class RenderTestSceneTest : public rendertest::RenderFrameTest {};

TEST_F(RenderTestSceneTest, TheSceneLoadsWithoutWarningsAndDrawsItsStoredPicture) {
    // The component types are registered before the scene file is read, with the transform first.
    world->componentMgr->RegisterComponent<TransformComponent>();
    world->componentMgr->RegisterComponent<Name>();
    world->componentMgr->RegisterComponent<CameraComponent>();
    world->componentMgr->RegisterComponent<MeshComponent>();
    world->componentMgr->RegisterComponent<LightComponent>();
    world->componentMgr->RegisterComponent<ParticleSystemComponent>();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    g_ResourceMgr.InitResourceDatabase();
    g_ResourceMgr.LoadEnvironmentMapsFromFolder(".png", "CompiledResources\\EnvironmentMaps\\Skybox-Space\\");
    LoadSceneFile(*world, "Resources/Scene/RenderTest.scene",
                  [](const rapidjson::Value& manifest) { g_ResourceMgr.PreloadResources(manifest); });
    world->Flush();
    testing::internal::GetCapturedStdout();
    // Stdout is dropped, but any text on stderr fails the test.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the scene loads without a warning";

    // Ten entities: camera, floor, three cubes, four lights, the emitter.
    std::size_t entities = 0;
    ecs::QueryFilter all;
    // Only the transform is required, so the count covers every entity that has one, whatever else
    // it carries.
    ecs::SetSignatureBits<TransformComponent>(all.required);
    std::uint32_t framebuffer = 0;
    ecs::ForEachEntity<TransformComponent>(*world->archetypeMgr, all, [&](ecs::EntityId id, TransformComponent& t) {
        // The only systems added here are the camera and mesh-rendering ones, so the test fills in
        // the world matrices itself before the first frame.
        t.WorldMatrix = t.ComputeMatrix();
        ++entities;
        if (CameraComponent* camera = world->GetComponent<CameraComponent>(id))
            framebuffer = camera->GetFramebufferId();
    });
    EXPECT_EQ(entities, 10u);
    // Zero would mean that no camera was found, or that it has no framebuffer of its own to read.
    ASSERT_NE(framebuffer, 0u);

    // A fixed seed makes the random sparks repeat from run to run. It is set before the first
    // frame, so the same numbers are drawn each time.
    SeedRandomEngine(20261226u);
    AddSystem<CameraSystem>();
    AddSystem<MeshRenderingSystem>();
    // The stored picture shows the state after exactly two frames. Another number of frames could
    // move the sparks.
    RunFrame();
    RunFrame();

    // CameraImage returns the bottom row first, so TopFirst turns the rows over before the
    // comparison.
    testsupport::ExpectMatchesStored(testsupport::TopFirst(CameraImage(framebuffer), rendertest::kWidth, rendertest::kHeight),
                                     rendertest::kWidth, rendertest::kHeight, kData / "RenderTestScene.png");

    ClearResources();
}

} // namespace
