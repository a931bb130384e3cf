// The 3-D frame around the passes: cameras chosen and rendered, uniform
// buffers at their bindings, clean-up at exit; and the camera system's view
// matrices and camera position.
#include "RenderTestSupport.h"

#include "render/CameraSystem.h"
#include "render/MeshRenderingSystem.h"
#include "resources/PrimitiveMeshes.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;
using rendertest::RenderFrameTest;

// Builds a world with the camera system and the mesh frame on top of the base fixture. Tests add
// cameras, run a frame and then read the cameras' own framebuffers, so each camera can be judged
// separately.
class MeshFrameTest : public RenderFrameTest {
protected:
    void SetUp() override {
        RenderFrameTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before the world is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterComponents<TransformComponent, CameraComponent, LightComponent>();
        cameras = AddSystem<CameraSystem>();
        frame = AddSystem<MeshRenderingSystem>();
    }

    ecs::EntityId AddCamera(const Color& clear, const Vector3& position) {
        const ecs::EntityId id = Create<TransformComponent, CameraComponent>();
        Get<CameraComponent>(id).clearColor = clear;
        Get<TransformComponent>(id).Position = position;
        return id;
    }
    // Fills a camera's image with a marker colour, as a frame that did not
    // reach it leaves it.
    void Mark(ecs::EntityId id) {
        CameraComponent& camera = Get<CameraComponent>(id);
        camera.BindFramebuffer();
        // Magenta is none of the clear colours used by the cameras, so finding it after a frame
        // proves that the camera was not rendered.
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        camera.UnbindFramebuffer();
    }
    // Reads the pixel at (10, 10), not the middle. That is enough because the image is one flat
    // colour, either the clear colour or the marker.
    std::array<std::uint8_t, 4> Centre(ecs::EntityId id) {
        return CameraPixel(Get<CameraComponent>(id).GetFramebufferId(), 10, 10);
    }

    CameraSystem* cameras = nullptr;
    MeshRenderingSystem* frame = nullptr;
};

TEST_F(MeshFrameTest, EveryActiveCameraIsRenderedAndTheLastVisitedIsTheOneGatheringUses) {
    const ecs::EntityId red = AddCamera({1, 0, 0, 1}, {1, 0, 0});
    const ecs::EntityId green = AddCamera({0, 1, 0, 1}, {2, 0, 0});
    const ecs::EntityId switchedOff = AddCamera({0, 0, 1, 1}, {3, 0, 0});
    const ecs::EntityId inactiveEntity = AddCamera({0, 0, 1, 1}, {4, 0, 0});
    // A camera can be turned off in two ways, by the flag of its component or by the flag of its
    // entity, and both must keep it out of the frame.
    Get<CameraComponent>(switchedOff).active = false;
    world->entityMgr->entities[inactiveEntity].active = false;
    for (ecs::EntityId id : {red, green, switchedOff, inactiveEntity}) {
        Get<CameraComponent>(id).perspective = false; // no sky over the clear colour
        Mark(id);
    }

    // Called by hand because RunFrame sets the chosen camera back to null at its end, which would
    // leave nothing to look at.
    frame->FindActiveCamera();
    // Green is the later of the two active cameras. The two inactive ones come after it and must
    // not replace it; the x of 2 in camPos confirms the choice.
    EXPECT_EQ(frame->activeCamera, &Get<CameraComponent>(green));
    EXPECT_EQ(frame->camPos, Vector3(2, 0, 0));

    RunFrame();
    // Red was not the chosen camera, yet its image shows its clear colour: the choice decides
    // which camera gathering uses, not which ones are drawn.
    EXPECT_THAT(Centre(red), ElementsAre(255, 0, 0, 255));
    EXPECT_THAT(Centre(green), ElementsAre(0, 255, 0, 255));
    EXPECT_THAT(Centre(switchedOff), ElementsAre(255, 0, 255, 255));
    EXPECT_THAT(Centre(inactiveEntity), ElementsAre(255, 0, 255, 255));
    // Each rendered camera took the window's size.
    EXPECT_EQ(Get<CameraComponent>(red).width, rendertest::kWidth);
    EXPECT_FLOAT_EQ(Get<CameraComponent>(red).aspect, 640.0f / 360.0f);
    EXPECT_TRUE(frame->instanceGroups.empty());
    EXPECT_EQ(frame->activeCamera, nullptr) << "the chosen camera lives for one frame";
}

TEST_F(MeshFrameTest, WithoutAnActiveCameraNothingIsChosen) {
    const ecs::EntityId off = AddCamera({1, 0, 0, 1}, {5, 5, 5});
    Get<CameraComponent>(off).active = false;
    frame->FindActiveCamera();
    EXPECT_EQ(frame->activeCamera, nullptr);
    // The position must not be taken from the switched-off camera at (5, 5, 5).
    EXPECT_EQ(frame->camPos, Vector3(0, 0, 0));
}

TEST_F(MeshFrameTest, UniformBuffersSitAtTheirBindingsUntilExitDeletesThemAndTheBuiltInMeshes) {
    EXPECT_TRUE(frame->initialised);
    // The index is the binding point. The fifth size follows from the 180 light matrices of 64
    // bytes each: 180 * 64 = 11520.
    const GLint sizes[6] = {960, 480, 480, 480, 11520, 20000};
    for (GLuint binding = 0; binding < 6; ++binding) {
        GLint bound = 0;
        GLint64 size = 0;
        // The binding and the size are asked of GL itself, so a buffer that was created but never
        // bound, or given the wrong size, is caught even when the frame's own fields look right.
        glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, binding, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), frame->uniformBuffers[binding].buffer) << binding;
        EXPECT_EQ(frame->uniformBuffers[binding].binding, binding);
        glGetNamedBufferParameteri64v(frame->uniformBuffers[binding].buffer, GL_BUFFER_SIZE, &size);
        EXPECT_EQ(size, sizes[binding]) << binding;
    }
    // Checked before a frame has run: the arrays start with white colours up to the last of the 30
    // slots, and with positions at zero.
    EXPECT_EQ(frame->passes.lights.colors[29], Color(1, 1, 1, 1));
    EXPECT_EQ(frame->passes.lights.positions[0], Vector4(0, 0, 0, 0));
    // The mesh has to exist here, or the null checks after the exit would prove nothing.
    ASSERT_NE(BatchQuadMesh, nullptr);

    // The names are copied before the exit signal so that the checks afterwards do not depend on
    // what the handler leaves in the frame's fields.
    std::array<GLuint, 6> names{};
    for (std::size_t i = 0; i < 6; ++i)
        names[i] = frame->uniformBuffers[i].buffer;
    testing::internal::CaptureStderr();
    // Only the signal is sent; the GL context is still there, so glIsBuffer can be asked about the
    // old names.
    world->systemMgr->OnExit.Emit();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Deleting primitive meshes...\n");
    for (GLuint name : names)
        EXPECT_FALSE(glIsBuffer(name)) << name;
    EXPECT_EQ(FontQuadMesh, nullptr);
    EXPECT_EQ(BatchQuadMesh, nullptr);
    EXPECT_EQ(ScreenQuadMesh, nullptr);
    EXPECT_EQ(SkyboxCubeMesh, nullptr);
}

TEST_F(MeshFrameTest, CameraSystemRefreshesActiveViewsAndHandsTheLastPositionToTheLitPrograms) {
    const ecs::EntityId first = AddCamera({1, 0, 0, 1}, {1, 2, 3});
    const ecs::EntityId second = AddCamera({1, 0, 0, 1}, {4, 5, 6});
    const ecs::EntityId off = AddCamera({1, 0, 0, 1}, {7, 8, 9});
    Get<CameraComponent>(off).active = false;
    RunFrame();
    EXPECT_EQ(Get<CameraComponent>(first).GetPosition(), Vector3(1, 2, 3));
    // Its transform stands at (7, 8, 9), so an identity view shows that the system passed over the
    // inactive camera.
    EXPECT_EQ(Get<CameraComponent>(off).GetViewMatrix().ToElements(), Matrix4x4::Identity().ToElements());
    for (int32_t id : {ShaderMgr::kPBR, ShaderMgr::kHologram}) {
        ShaderResource* shader = ShaderMgr::GetShader(id);
        ASSERT_NE(shader, nullptr);
        float camPos[3] = {};
        glGetUniformfv(shader->GetProgram(), shader->GetUniformLocation("camPos"), camPos);
        // (4, 5, 6) belongs to the second camera, the last active one. The value is read back from
        // each program, so both programs must have received it.
        EXPECT_THAT(camPos, ElementsAre(4, 5, 6)) << id;
    }
    (void)second;
}

} // namespace
