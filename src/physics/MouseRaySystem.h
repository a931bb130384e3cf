#pragma once

#include "components/engine/CameraComponent.h"
#include "components/physics/Collider.h"
#include "components/tags/Tags.h"
#include "core/math/Matrix4x4.h"
#include "core/transform/TransformComponent.h"
#include "ecs/System.h"

#include <vector>

// Where picking takes a camera's mouse ray from: the ray's origin (the
// camera position) and its unit direction through the mouse pointer.
// The default reads the camera's view matrix and aims at the centre of the
// view, which is where the pointer is while the cursor is locked.
struct MouseRaySource {
    Vector3 (*origin)(CameraComponent& camera, const TransformComponent& transform) = nullptr;
    Vector3 (*direction)(CameraComponent& camera, const TransformComponent& transform) = nullptr;
};
// Replaces the source; a member left null falls back to the default.
void SetMouseRaySource(const MouseRaySource& source);
const MouseRaySource& GetMouseRaySource();
// The default's two halves: the position and the normalised forward vector
// of the inverse view matrix.
Vector3 CameraPositionFromView(CameraComponent& camera, const TransformComponent& transform);
Vector3 CameraForwardFromView(CameraComponent& camera, const TransformComponent& transform);

// Every frame, a ray from each camera through the mouse pointer against a box
// around every active entity tagged MouseClickableTag: every box the ray
// enters gets Tarnex::MouseRayHover, and on the frame the left button goes
// down Tarnex::MouseRayClick first. Boxes are reported in query order, each
// with the distance at which the ray enters it; the nearest is not chosen.
struct MouseRaySystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("MouseRaySystem"), "MouseRaySystem");
    using Required = ecs::ComponentList<MouseClickableTag, TransformComponent>;

    MouseRaySystem();
    void Update();
    void CastFromCamera(CameraComponent& camera, const TransformComponent& cameraTransform);
    // The pick box: centred on the entity's world position, turned with its
    // world rotation, half extents the largest model coordinate per axis times
    // the scale x 0.01 (the scale alone without a loaded model).
    void TestObject(ecs::EntityId entity, const TransformComponent& transform, const Vector3& origin,
                    const Vector3& direction);

private:
    ecs::QueryFilter cameras_;
};

// Slab test of the ray against the box given in the model matrix's frame:
// true with the entry distance (0 from inside) when the ray enters the box
// between 0 and 100000 along it. A direction with a NaN never hits.
bool RayIntersectsObb(const Vector3& origin, const Vector3& direction, const Matrix4x4& model, float& distance,
                      const Aabb& box);

// The point with the greatest dot product with direction (the first of equal
// ones; the zero vector for none), times scale componentwise, times 0.01.
Vector3 FurthestVertexScaled(const std::vector<Vector3>& points, const Vector3& direction, const Vector3& scale);
