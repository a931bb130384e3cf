/*
 * Gives a camera its view, its projection and a framebuffer made on demand. GetFramebufferId asks
 * the installed factory for one on first use, and ReleaseFramebuffer returns it on destruction, on
 * move assignment or when a copy brings another size. UpdateViewMatrix stores the view that the
 * position and axis getters and ScreenPointToRay invert, so it has to run after the transform
 * changes and before they are called. The factory is one table shared by all cameras.
 */
#include "components/engine/CameraComponent.h"

#include "core/Window.h"
#include "core/input/InputSystem.h"
#include "core/transform/TransformComponent.h"
#include "platform/GLError.h"

#include <GL/glew.h>
#include <rttr/registration>

#include <cmath>
#include <utility>

namespace components {

namespace {
CameraFramebufferFactory g_Factory;
}

void SetCameraFramebufferFactory(const CameraFramebufferFactory& factory) { g_Factory = factory; }
const CameraFramebufferFactory& GetCameraFramebufferFactory() { return g_Factory; }

} // namespace components

namespace {

std::int32_t WindowWidth() { return g_Window ? g_Window->GetWidth() : 0; }
std::int32_t WindowHeight() { return g_Window ? g_Window->GetHeight() : 0; }

// width / height, or 1 when a side is zero (or the quotient is not a finite
// positive number): a minimised window must not turn the projection into NaN.
float AspectOf(float width, float height) {
    // 1920 by 1080 gives about 1.78. 800 by 0 gives infinity and 0 by 0 gives NaN, both caught by
    // isfinite; 0 by 600 gives 0, caught by the second test.
    const float a = width / height;
    return (std::isfinite(a) && a > 0.0f) ? a : 1.0f;
}

} // namespace

CameraComponent::CameraComponent() : CameraComponent(WindowWidth(), WindowHeight()) {}

CameraComponent::CameraComponent(std::int32_t w, std::int32_t h)
    : width(w), height(h), aspect(AspectOf(static_cast<float>(w), static_cast<float>(h))) {}

// framebufferId keeps its default of 0, so the copy makes a framebuffer of its own on first use.
CameraComponent::CameraComponent(const CameraComponent& other) { CopyFields(other); }

CameraComponent::CameraComponent(CameraComponent&& other) noexcept { *this = std::move(other); }

CameraComponent::~CameraComponent() { ReleaseFramebuffer(); }

CameraComponent& CameraComponent::operator=(const CameraComponent& other) {
    if (this == &other)
        return *this;
    CopyFields(other);
    // width and height already hold the copied size here. A framebuffer made at 800 by 600
    // survives a copy from an 800 by 600 camera and is dropped for a 1024 by 768 one.
    if (framebufferId != 0 && (framebufferWidth != width || framebufferHeight != height))
        ReleaseFramebuffer();
    return *this;
}

CameraComponent& CameraComponent::operator=(CameraComponent&& other) noexcept {
    if (this == &other)
        return *this;
    // Has to come before the exchange below, which overwrites the id needed for the release. When
    // the move constructor calls this, the id is still 0 and nothing is released.
    ReleaseFramebuffer();
    CopyFields(other);
    framebufferId = std::exchange(other.framebufferId, 0);
    framebufferWidth = other.framebufferWidth;
    framebufferHeight = other.framebufferHeight;
    return *this;
}

std::uint32_t CameraComponent::GetFramebufferId() {
    // A create that returns 0 leaves the id at 0, so the next call tries again.
    if (framebufferId == 0 && components::GetCameraFramebufferFactory().create) {
        framebufferId = components::GetCameraFramebufferFactory().create(width, height);
        // Recorded apart from width and height, which SetViewportSize may change later while the
        // framebuffer stays as it was made.
        framebufferWidth = width;
        framebufferHeight = height;
    }
    return framebufferId;
}

void CameraComponent::BindFramebuffer() {
    const std::uint32_t id = GetFramebufferId();
    if (id != 0 && components::GetCameraFramebufferFactory().bind)
        components::GetCameraFramebufferFactory().bind(id);
}

void CameraComponent::UnbindFramebuffer() {
    // Reads the field rather than calling GetFramebufferId, so unbinding never makes a
    // framebuffer.
    if (framebufferId != 0 && components::GetCameraFramebufferFactory().unbind)
        components::GetCameraFramebufferFactory().unbind(framebufferId);
}

void CameraComponent::Clear() const {
    // Checked before the first GL call, so an error left by earlier code is not blamed on
    // glClearColor.
    CheckGLError();
    glClearColor(clearColor.r, clearColor.g, clearColor.b, 1.0f);
    CheckGLError();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

Matrix4x4 CameraComponent::UpdateViewMatrix(const TransformComponent& transform) {
    view = Matrix4x4::FromQuaternion(transform.Rotation) * Matrix4x4::Translation(-transform.Position);
    return view;
}

Vector3 CameraComponent::GetPosition() const {
    const Matrix4x4 m = Matrix4x4::Inverse(view);
    return {m.m30, m.m31, m.m32};
}

Vector3 CameraComponent::GetRight() const {
    const Matrix4x4 m = Matrix4x4::Inverse(view);
    return {m.m00, m.m01, m.m02};
}

Vector3 CameraComponent::GetUp() const {
    const Matrix4x4 m = Matrix4x4::Inverse(view);
    return {m.m10, m.m11, m.m12};
}

Vector3 CameraComponent::GetForward() const {
    const Matrix4x4 m = Matrix4x4::Inverse(view);
    // The camera looks along its negative z axis, hence the minus sign on the third row.
    return -Vector3(m.m20, m.m21, m.m22);
}

void CameraComponent::SetViewportSize(float w, float h) {
    width = static_cast<std::int32_t>(w);
    height = static_cast<std::int32_t>(h);
    // Uses the sizes as passed, before truncation.
    aspect = AspectOf(w, h);
}

Matrix4x4 CameraComponent::GetProjectionMatrix() {
    if (zFar < zNear)
        zFar = zNear;
    if (!perspective)
        return GetOrthographicProjection();
    return Matrix4x4::Perspective(fov, aspectOverride > 0.01f ? aspectOverride : aspect, zNear, zFar);
}

Matrix4x4 CameraComponent::GetOrthographicProjection() {
    if (zFar < zNear)
        zFar = zNear;
    // The view spans size above and below the centre, and size times aspect to each side: size 5
    // with aspect 1.6 gives 16 wide by 10 high. aspectOverride plays no part here.
    return Matrix4x4::Orthographic(-size * aspect, size * aspect, -size, size, zNear, zFar);
}

Vector4 CameraComponent::ScreenPointToRay() {
    const Vector2 mouse = Tarnex::g_InputSystem.mousePosition;
    const float windowX = g_Window ? static_cast<float>(g_Window->GetX()) : 0.0f;
    const float windowY = g_Window ? static_cast<float>(g_Window->GetY()) : 0.0f;
    // A window with a zero side has no client area to point into: its centre.
    const float w = static_cast<float>(WindowWidth());
    const float h = static_cast<float>(WindowHeight());
    // Maps the client area to -1..1. With the window at x 100 and 800 wide, a mouse x of 700 gives
    // 2 * 600 / 800 - 1 = 0.5. The y line is flipped because screen y grows downwards while clip y
    // grows upwards.
    const float x = w > 0.0f ? 2.0f * (mouse.x - windowX) / w - 1.0f : 0.0f;
    const float y = h > 0.0f ? 1.0f - 2.0f * (mouse.y - windowY) / h : 0.0f;
    const Vector4 eye = Matrix4x4::Inverse(GetProjectionMatrix()) * Vector4(x, y, -1.0f, 1.0f);
    // Only eye.x and eye.y are used, as offsets along the camera's right and up axes added to one
    // unit of forward.
    const Vector3 direction = Normalize(GetRight() * eye.x + GetUp() * eye.y + GetForward());
    return {direction.x, direction.y, direction.z, 0.0f};
}

std::array<Vector4, 8> GetFrustumCornersWorldSpace(const Matrix4x4& projection, const Matrix4x4& view) {
    const Matrix4x4 m = Matrix4x4::Inverse(projection * view);
    std::array<Vector4, 8> corners{};
    std::size_t n = 0;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k) {
                // 2 * i - 1 turns 0 and 1 into -1 and 1, the clip-space limits. A corner lands at
                // index 4i + 2j + k, so index 5 is the corner (1, -1, 1).
                const Vector4 p = m * Vector4(2.0f * i - 1.0f, 2.0f * j - 1.0f, 2.0f * k - 1.0f, 1.0f);
                corners[n++] = Vector4(p.x / p.w, p.y / p.w, p.z / p.w, 1.0f);
            }
    return corners;
}

void CameraComponent::ReleaseFramebuffer() {
    if (framebufferId != 0 && components::GetCameraFramebufferFactory().release)
        components::GetCameraFramebufferFactory().release(framebufferId);
    // Zeroed even when no release function is installed, so a second call does nothing. The
    // recorded framebuffer size may stay stale, as it is compared only while the id is not 0.
    framebufferId = 0;
}

// Everything but the framebuffer, which stays with its owner.
void CameraComponent::CopyFields(const CameraComponent& other) {
    // Copies and moves both rely on this list, so a new field has to be added here or it is
    // silently left behind.
    view = other.view;
    width = other.width;
    height = other.height;
    aspect = other.aspect;
    aspectOverride = other.aspectOverride;
    size = other.size;
    zNear = other.zNear;
    zFar = other.zFar;
    fov = other.fov;
    clearColor = other.clearColor;
    perspective = other.perspective;
    active = other.active;
}

RTTR_REGISTRATION {
    using namespace rttr;
    registration::class_<CameraComponent>("Camera")
        .property("size", &CameraComponent::size)
        .property("zNear", &CameraComponent::zNear)
        .property("zFar", &CameraComponent::zFar)
        .property("fov", &CameraComponent::fov)
        .property("perspective", &CameraComponent::perspective)
        .property("active", &CameraComponent::active);
}
