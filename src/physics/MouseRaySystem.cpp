/*
 * Casts a ray from each camera at the entities' oriented boxes and publishes a hover event for
 * each entity hit, preceded by a click event when the left button was triggered. CastFromCamera
 * takes the ray from the shared source, TestObject builds the box and RayIntersectsObb measures
 * the distance. No nearest hit is chosen: entities behind one another all get events, and a
 * listener that wants the front one must compare distances.
 */
#include "physics/MouseRaySystem.h"

#include "components/engine/MeshComponent.h"
#include "core/BusEvents.h"
#include "core/EventBus.h"
#include "core/input/InputSystem.h"
#include "core/input/KeyButton.h"
#include "ecs/EntityLoop.h"
#include "physics/Gjk.h"
#include "resources/ModelResource.h"
#include "resources/ResourceMgr.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

MouseRaySource g_RaySource;

constexpr float kParallel = 0.001f;
constexpr float kFarthest = 100000.0f;

float Axis(const Vector3& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

} // namespace

void SetMouseRaySource(const MouseRaySource& source) { g_RaySource = source; }
const MouseRaySource& GetMouseRaySource() { return g_RaySource; }

Vector3 CameraPositionFromView(CameraComponent& camera, const TransformComponent&) {
    // The inverse view matrix maps camera space to the world, so its translation is the camera's
    // position.
    const Matrix4x4 inverse = Matrix4x4::Inverse(camera.view);
    return {inverse.m30, inverse.m31, inverse.m32};
}

Vector3 CameraForwardFromView(CameraComponent& camera, const TransformComponent&) {
    // The camera looks along its negative z axis, hence the minus; unit length makes the hit
    // distances world units.
    const Matrix4x4 inverse = Matrix4x4::Inverse(camera.view);
    return Normalize(-Vector3(inverse.m20, inverse.m21, inverse.m22));
}

MouseRaySystem::MouseRaySystem() { ecs::SetSignatureBits<TransformComponent, CameraComponent>(cameras_.required); }

void MouseRaySystem::Update() {
    ecs::ForEachEntity<CameraComponent, TransformComponent>(
        *archetypeMgr, cameras_,
        [this](ecs::EntityId, CameraComponent& camera, TransformComponent& transform) {
            CastFromCamera(camera, transform);
        });
}

void MouseRaySystem::CastFromCamera(CameraComponent& camera, const TransformComponent& cameraTransform) {
    // Either function may be null on its own; the view matrix then supplies that half of the ray.
    const MouseRaySource& source = g_RaySource;
    const Vector3 direction = (source.direction != nullptr ? source.direction : &CameraForwardFromView)(
        camera, cameraTransform);
    const Vector3 origin =
        (source.origin != nullptr ? source.origin : &CameraPositionFromView)(camera, cameraTransform);
    ecs::ForEachEntity<TransformComponent>(*archetypeMgr, record.filter,
                                           [&](ecs::EntityId id, TransformComponent& transform) {
                                               TestObject(id, transform, origin, direction);
                                           });
}

void MouseRaySystem::TestObject(ecs::EntityId entity, const TransformComponent& transform, const Vector3& origin,
                                const Vector3& direction) {
    Vector3 position, scale;
    Quaternion rotation;
    if (!Matrix4x4::Decompose(transform.WorldMatrix, position, rotation, scale))
        return;
    // Scale is left out so that the axes keep unit length for the ray test; it enters the box
    // through extents instead.
    const Matrix4x4 model = Matrix4x4::Translation(position) * Matrix4x4::FromQuaternion(rotation);
    Aabb box = Aabb::FromCentre(Vector3(), Vector3(2.0f));

    Vector3 extents = scale;
    if (const MeshComponent* mesh = GetComponent<MeshComponent>(entity)) {
        const ModelResource* modelResource = g_ResourceMgr.FindResource<ModelResource>(mesh->MeshID);
        if (modelResource != nullptr && !modelResource->GetMeshes().empty() &&
            modelResource->GetMeshes().front() != nullptr) {
            const std::vector<Vector3> points = modelResource->GetMeshes().front()->GetVertexPositions();
            // Each call overwrites one component of extents and uses only that component of its
            // result, so the scale for the remaining axes is still intact. A furthest x of 150
            // under scale 2 gives 3.
            extents.x = FurthestVertexScaled(points, Vector3(1.0f, 0.0f, 0.0f), extents).x;
            extents.y = FurthestVertexScaled(points, Vector3(0.0f, 1.0f, 0.0f), extents).y;
            extents.z = FurthestVertexScaled(points, Vector3(0.0f, 0.0f, 1.0f), extents).z;
        }
    }
    box.Scale(extents);

    float distance = 0.0f;
    if (!RayIntersectsObb(origin, direction, model, distance, box))
        return;
    Event::EventBus& bus = Event::GetEventBus();
    if (Tarnex::g_InputSystem.IsKeyTriggered(static_cast<std::int32_t>(Tarnex::KeyButton::LBUTTON)) != 0.0f)
        bus.Publish(Tarnex::MouseRayClick(entity, distance));
    bus.Publish(Tarnex::MouseRayHover(entity, distance));
}

bool RayIntersectsObb(const Vector3& origin, const Vector3& direction, const Matrix4x4& model, float& distance,
                      const Aabb& box) {
    // Comparisons with NaN are false, so none of the misses below would trigger and such a ray
    // would count as a hit.
    if (std::isnan(direction.x) || std::isnan(direction.y) || std::isnan(direction.z))
        return false;
    const Vector3 centre(model.m30, model.m31, model.m32);
    const Vector3 delta = centre - origin;
    // Starting at 0 rejects boxes wholly behind the origin and gives distance 0 when the ray
    // starts inside.
    float tMin = 0.0f;
    float tMax = kFarthest;
    const Vector3 axes[3] = {{model.m00, model.m01, model.m02},
                             {model.m10, model.m11, model.m12},
                             {model.m20, model.m21, model.m22}};
    for (int i = 0; i < 3; ++i) {
        const float e = Vector3::Dot(axes[i], delta);
        const float f = Vector3::Dot(direction, axes[i]);
        const float lo = Axis(box.mMin, i), hi = Axis(box.mMax, i);
        // Dividing by an f near zero would blow up, so a ray almost parallel to these faces is
        // judged by e alone and leaves tMin and tMax unchanged.
        if (std::fabs(f) < kParallel) {
            if (lo - e > 0.0f || hi - e < 0.0f)
                return false;
            continue;
        }
        // With e = 10, f = 1 and faces at -1 and 1, the ray enters at 9 and leaves at 11; a
        // negative f reverses the two. The ray hits only if the stretches of all axes overlap.
        float t1 = (e + lo) / f;
        float t2 = (e + hi) / f;
        if (t1 > t2)
            std::swap(t1, t2);
        tMax = std::min(t2, tMax);
        tMin = std::max(t1, tMin);
        if (tMin > tMax)
            return false;
    }
    distance = tMin;
    return true;
}

Vector3 FurthestVertexScaled(const std::vector<Vector3>& points, const Vector3& direction, const Vector3& scale) {
    const Vector3* best = FurthestPoint(points, direction);
    // An empty list yields the zero vector, and so a zero extent.
    const Vector3 v = best != nullptr ? *best : Vector3();
    return v * scale * 0.01f;
}
