#include "components/engine/CameraComponent.h"

#include "core/Window.h"

#include <rttr/registration>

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

} // namespace

CameraComponent::CameraComponent() : CameraComponent(WindowWidth(), WindowHeight()) {}

CameraComponent::CameraComponent(std::int32_t w, std::int32_t h)
    : width(w), height(h), aspect(static_cast<float>(w) / static_cast<float>(h)) {}

CameraComponent::CameraComponent(const CameraComponent& other) { CopyFields(other); }

CameraComponent::CameraComponent(CameraComponent&& other) noexcept { *this = std::move(other); }

CameraComponent::~CameraComponent() { ReleaseFramebuffer(); }

CameraComponent& CameraComponent::operator=(const CameraComponent& other) {
    if (this == &other)
        return *this;
    CopyFields(other);
    if (framebufferId != 0 && (framebufferWidth != width || framebufferHeight != height))
        ReleaseFramebuffer();
    return *this;
}

CameraComponent& CameraComponent::operator=(CameraComponent&& other) noexcept {
    if (this == &other)
        return *this;
    ReleaseFramebuffer();
    CopyFields(other);
    framebufferId = std::exchange(other.framebufferId, 0);
    framebufferWidth = other.framebufferWidth;
    framebufferHeight = other.framebufferHeight;
    return *this;
}

std::uint32_t CameraComponent::GetFramebufferId() {
    if (framebufferId == 0 && components::GetCameraFramebufferFactory().create) {
        framebufferId = components::GetCameraFramebufferFactory().create(width, height);
        framebufferWidth = width;
        framebufferHeight = height;
    }
    return framebufferId;
}

void CameraComponent::ReleaseFramebuffer() {
    if (framebufferId != 0 && components::GetCameraFramebufferFactory().release)
        components::GetCameraFramebufferFactory().release(framebufferId);
    framebufferId = 0;
}

// Everything but the framebuffer, which stays with its owner.
void CameraComponent::CopyFields(const CameraComponent& other) {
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
