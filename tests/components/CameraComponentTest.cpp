// The camera's view, basis, projections, mouse ray and frustum corners.
#include "components/engine/CameraComponent.h"
#include "core/Window.h"
#include "core/input/InputSystem.h"
#include "core/transform/TransformComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Compares component by component, each within eps on its own, so a failure names the axis that is
// off. The default of 1e-5 leaves room for float rounding in rotations and matrix products.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

bool AllFinite(const Matrix4x4& m) {
    for (float v : m.ToElements())
        if (!std::isfinite(v))
            return false;
    return true;
}

// Each test gets a new 640x360 window in the global g_Window, the same size as the cameras the
// tests build, so pointer positions and viewport agree.
class CameraMath : public testing::Test {
protected:
    void SetUp() override { g_Window = std::make_unique<Window>("test", 640, 360, false); }
    void TearDown() override {
        g_Window.reset();
        // The pointer position is global state that outlives a test, so it goes back to the
        // origin; otherwise the ray test's last position would carry over into the next test.
        Tarnex::g_InputSystem.mousePosition = Vector2(0.0f, 0.0f);
    }
};

TEST_F(CameraMath, ViewFollowsTheTransformAndTheBasisComesBackFromIt) {
    CameraComponent camera(640, 360);
    TransformComponent transform({3.0f, 1.0f, -2.0f}, Quaternion::FromAxisAngle(30.0f, {0.0f, 1.0f, 0.0f}),
                                 {1.0f, 1.0f, 1.0f});
    const Matrix4x4 view = camera.UpdateViewMatrix(transform);
    EXPECT_EQ(view.ToElements(), camera.GetViewMatrix().ToElements());
    ExpectNear(camera.GetPosition(), transform.Position);
    ExpectNear(camera.GetForward(), transform.Forward());
    ExpectNear(camera.GetRight(), transform.Right());
    ExpectNear(camera.GetUp(), transform.Rotation.Rotate({0.0f, 1.0f, 0.0f}));
    // The camera's own position maps to the eye.
    ExpectNear(view * transform.Position, {0.0f, 0.0f, 0.0f});
}

TEST_F(CameraMath, FarPlaneBelowNearIsRaisedAndStored) {
    for (bool perspective : {true, false}) {
        CameraComponent camera(640, 360);
        camera.perspective = perspective;
        camera.zNear = 2.0f;
        camera.zFar = 1.0f;
        // Called for its side effect: building the projection raises zFar from 1 to zNear's 2 and
        // writes it back to the field, in both perspective and orthographic mode.
        camera.GetProjectionMatrix();
        EXPECT_EQ(camera.zFar, 2.0f) << perspective;
    }
}

TEST_F(CameraMath, AspectOverrideAboveOneHundredthReplacesThePerspectiveAspectOnly) {
    CameraComponent camera(640, 360);
    const Matrix4x4 plain = camera.GetProjectionMatrix();
    // 0.01 is the threshold itself and does not count as an override, so the matrix stays the
    // plain one. The 0.02 below is past it and takes the place of 640/360.
    camera.aspectOverride = 0.01f;
    EXPECT_EQ(camera.GetProjectionMatrix().ToElements(), plain.ToElements());
    camera.aspectOverride = 0.02f;
    EXPECT_EQ(camera.GetProjectionMatrix().ToElements(),
              Matrix4x4::Perspective(60.0f, 0.02f, 0.1f, 1000.0f).ToElements());
    // The override is still 0.02 here, yet the half width is 5 * 640/360, about 8.89, so the
    // orthographic box keeps the viewport's aspect.
    EXPECT_EQ(camera.GetOrthographicProjection().ToElements(),
              Matrix4x4::Orthographic(-5.0f * camera.aspect, 5.0f * camera.aspect, -5.0f, 5.0f, 0.1f, 1000.0f)
                  .ToElements());
}

// A minimised window (or none yet) has a zero side: the aspect is 1, so no
// projection turns into NaN or infinity.
TEST_F(CameraMath, ZeroSidedViewportsGiveAspectOneAndFiniteProjections) {
    // Dividing width by height without a guard would give 0, infinity and NaN for these three
    // pairs.
    const float sizes[][2] = {{0.0f, 360.0f}, {640.0f, 0.0f}, {0.0f, 0.0f}};
    for (const auto& size : sizes) {
        CameraComponent camera(640, 360);
        camera.SetViewportSize(size[0], size[1]);
        EXPECT_EQ(camera.aspect, 1.0f) << size[0] << "x" << size[1];
        EXPECT_TRUE(AllFinite(camera.GetProjectionMatrix()));
        camera.perspective = false;
        EXPECT_TRUE(AllFinite(camera.GetProjectionMatrix()));
        EXPECT_EQ(CameraComponent(static_cast<int>(size[0]), static_cast<int>(size[1])).aspect, 1.0f);
    }
    CameraComponent camera(640, 360);
    // The stored sides drop the fraction, 1280.9 to 1280, but the aspect comes from the floats as
    // passed: about 1.777793 rather than 1280/720 = 1.777778.
    camera.SetViewportSize(1280.9f, 720.5f);
    EXPECT_EQ(camera.width, 1280);
    EXPECT_EQ(camera.height, 720);
    EXPECT_FLOAT_EQ(camera.aspect, 1280.9f / 720.5f);
}

TEST_F(CameraMath, MouseRayThroughTheCentreIsTheForwardAndThroughTheOriginTheTopLeftCorner) {
    CameraComponent camera(640, 360);
    TransformComponent transform({1.0f, 2.0f, 3.0f}, Quaternion::FromAxisAngle(-40.0f, Vector3(1.0f, 1.0f, 0.0f).Normalized()),
                                 {1.0f, 1.0f, 1.0f});
    camera.UpdateViewMatrix(transform);

    Tarnex::g_InputSystem.mousePosition = Vector2(320.0f, 180.0f);
    const Vector4 centre = camera.ScreenPointToRay();
    ExpectNear({centre.x, centre.y, centre.z}, Normalize(camera.GetForward()));
    EXPECT_EQ(centre.w, 0.0f);

    // The top-left client corner maps to (-1, 1):
    // the ray runs through the near plane's top-left corner.
    camera.SetViewportSize(640.0f, 360.0f);
    const auto corners = GetFrustumCornersWorldSpace(camera.GetProjectionMatrix(), camera.GetViewMatrix());
    // With z fastest and x slowest the index is 4x + 2y + z, counting -1 as 0 and +1 as 1; low x,
    // high y and low z give 0 + 2 + 0 = 2.
    const Vector4 nearTopLeft = corners[2]; // (-1, 1, -1)
    const Vector3 expected =
        Normalize(Vector3(nearTopLeft.x, nearTopLeft.y, nearTopLeft.z) - camera.GetPosition());
    // The corner is given as the window's own position, so the check does not depend on where the
    // window is placed.
    Tarnex::g_InputSystem.mousePosition =
        Vector2(static_cast<float>(g_Window->GetX()), static_cast<float>(g_Window->GetY()));
    const Vector4 ray = camera.ScreenPointToRay();
    ExpectNear({ray.x, ray.y, ray.z}, expected, 1e-4f);
}

TEST_F(CameraMath, FrustumCornersOfIdentityAreTheUnitCubeInLoopOrder) {
    const auto corners = GetFrustumCornersWorldSpace(Matrix4x4::Identity(), Matrix4x4::Identity());
    EXPECT_EQ(corners.front(), Vector4(-1.0f, -1.0f, -1.0f, 1.0f));
    EXPECT_EQ(corners[1], Vector4(-1.0f, -1.0f, 1.0f, 1.0f)); // z fastest
    EXPECT_EQ(corners[4], Vector4(1.0f, -1.0f, -1.0f, 1.0f)); // x slowest
    EXPECT_EQ(corners.back(), Vector4(1.0f, 1.0f, 1.0f, 1.0f));
}

} // namespace
