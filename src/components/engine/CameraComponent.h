#pragma once

#include "components/ComponentRecord.h"
#include "core/math/Color.h"
#include "core/math/Matrix4x4.h"
#include "core/math/Vector3.h"
#include "core/math/Vector4.h"

#include <array>
#include <cstdint>

struct TransformComponent;

namespace components {

// How cameras get their colour-and-depth framebuffers. The renderer installs
// its functions; until then (and in tests that install nothing) a camera has
// framebuffer id 0.
struct CameraFramebufferFactory {
    // Makes a framebuffer of that size; its id (0 when none could be made).
    std::uint32_t (*create)(std::int32_t width, std::int32_t height) = nullptr;
    // Frees a framebuffer that create made.
    void (*release)(std::uint32_t id) = nullptr;
    // Viewport to the framebuffer's size and the framebuffer bound for drawing.
    void (*bind)(std::uint32_t id) = nullptr;
    // The default framebuffer bound again.
    void (*unbind)(std::uint32_t id) = nullptr;
};

void SetCameraFramebufferFactory(const CameraFramebufferFactory& factory);
const CameraFramebufferFactory& GetCameraFramebufferFactory();

} // namespace components

// A viewpoint. Each live camera owns at most one framebuffer, made on first
// use at the camera's size and released with the camera; a copy keeps its
// own framebuffer (dropping it when the copied size differs, so the next use
// makes one of the new size), a move hands the framebuffer over.
struct CameraComponent {
    Matrix4x4 view = Matrix4x4::Identity();
    std::uint32_t framebufferId = 0; // 0 until the first GetFramebufferId
    std::int32_t width = 0;
    std::int32_t height = 0;
    float aspect = 0.0f;
    float aspectOverride = 0.0f; // used instead of aspect when above 0.01
    float size = 5.0f;           // half-height of the orthographic view
    float zNear = 0.1f;
    float zFar = 1000.0f;
    float fov = 60.0f;           // vertical field of view in degrees
    Color clearColor{49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 1.0f};
    bool perspective = true;
    bool active = true;
    // The size the framebuffer was made at.
    std::int32_t framebufferWidth = 0;
    std::int32_t framebufferHeight = 0;

    // At the window's current client size (0 by 0 while there is no window).
    CameraComponent();
    CameraComponent(std::int32_t width, std::int32_t height);
    CameraComponent(const CameraComponent& other);
    CameraComponent(CameraComponent&& other) noexcept;
    ~CameraComponent();
    CameraComponent& operator=(const CameraComponent& other);
    CameraComponent& operator=(CameraComponent&& other) noexcept;

    // The camera's framebuffer, made now when it has none.
    std::uint32_t GetFramebufferId();

    // Draw into the camera's framebuffer (made now when it has none), and back
    // to the window's.
    void BindFramebuffer();
    void UnbindFramebuffer();
    // Clears colour and depth of whatever framebuffer is bound to the clear
    // colour, opaque.
    void Clear() const;

    Matrix4x4 GetViewMatrix() const { return view; }
    // view = FromQuaternion(rotation) x Translation(-position); stored and returned.
    Matrix4x4 UpdateViewMatrix(const TransformComponent& transform);
    // Position and basis in world space, read from the inverse of view.
    Vector3 GetPosition() const;
    Vector3 GetRight() const;
    Vector3 GetUp() const;
    Vector3 GetForward() const;

    // Stores the size (truncated) and its aspect; the framebuffer keeps its
    // size. A size with a zero side (a minimised window) gives aspect 1.
    void SetViewportSize(float width, float height);
    // Perspective (aspectOverride above 0.01 replaces the aspect) or
    // orthographic. Both first raise a zFar below zNear to zNear, stored.
    Matrix4x4 GetProjectionMatrix();
    Matrix4x4 GetOrthographicProjection();
    // World-space direction (w = 0) from the camera through the mouse pointer
    // in the window's client area.
    Vector4 ScreenPointToRay();

private:
    void ReleaseFramebuffer();
    void CopyFields(const CameraComponent& other);
};

// The world-space corners of the view volume of projection x view: x slowest,
// z fastest, each divided by its w.
std::array<Vector4, 8> GetFrustumCornersWorldSpace(const Matrix4x4& projection, const Matrix4x4& view);

VEL_COMPONENT(CameraComponent, ecs::ComponentKind::Engine, 0xAD80BDD0C1B344B0ull, "CameraComponent",
              components::InspectorForm::Reflected);
