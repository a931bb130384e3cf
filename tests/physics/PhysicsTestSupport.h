#pragma once

#include "components/physics/CollisionObjectComponent.h"
#include "components/physics/RigidBodyComponent.h"
#include "core/math/Quaternion.h"
#include "core/transform/TransformComponent.h"
#include "physics/ColliderBounds.h"
#include "physics/Gjk.h"

// Shapes for the physics tests, built the way the pre-update builds them.
namespace phystest {

inline TransformComponent Placed(const Vector3& position, const Quaternion& rotation = Quaternion(),
                                 const Vector3& scale = Vector3(1.0f)) {
    return TransformComponent(position, rotation, scale);
}

inline CollisionObjectComponent Sphere(float radius, const Vector3& centre = Vector3()) {
    CollisionObjectComponent c;
    c.Type = ColliderType::SPHERE;
    c.Radius = radius;
    c.Center = centre;
    return c;
}

// A box of the given half extents (world units at scale 1) whose model
// vertices are its corners, with corners and bounds for the transform.
inline CollisionObjectComponent Box(const Vector3& halfExtents, const TransformComponent& transform,
                                    ColliderType type = ColliderType::CUBOID) {
    CollisionObjectComponent c;
    c.Type = type;
    c.Vertices = BoxCorners(halfExtents * -100.0f, halfExtents * 100.0f);
    UpdateColliderBounds(c, transform);
    return c;
}

inline CollisionObjectComponent Plane(const Vector3& normal, float radius, bool doubleSided = false) {
    CollisionObjectComponent c;
    c.Type = ColliderType::PLANE;
    c.Center = normal;
    c.Radius = radius;
    c.DoubleSided = doubleSided;
    return c;
}

// A collider, its transform and a body kept together for the pair tests.
struct Shape {
    CollisionObjectComponent collider;
    TransformComponent transform;
    RigidBodyComponent body;
    ColliderView View() const { return {collider, transform, body}; }
};

} // namespace phystest
