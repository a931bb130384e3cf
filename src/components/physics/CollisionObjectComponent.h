#pragma once

#include "components/ComponentRecord.h"
#include "components/physics/Collider.h"
#include "core/math/Vector3.h"

#include <vector>

// The collider of an entity, with the bounds and vertex caches the physics
// keeps for it. Only the shape (Type, Center, Radius, DoubleSided), the flags
// IsTrigger and IsStatic and the bounds are carried by files; the vertex lists,
// the "Old" values and the one-shot flags are runtime state.
struct CollisionObjectComponent {
    ColliderType Type = ColliderType::NONE;
    Aabb Bounds;
    std::vector<Vector3> Vertices;
    std::vector<Vector3> OldVertices;
    std::vector<std::vector<Vector3>> Triangles;
    std::vector<Vector3> Cuboid;
    std::vector<Vector3> RotatedCuboid;
    Vector3 Center;
    Vector3 OldCenter;
    float Radius = 0.0f;
    float OldRadius = 0.0f;
    bool UpdateBounds = false;
    bool DebugDraw = false;
    bool DoubleSided = false;
    bool IsChecked = false;
    bool IsTrigger = false;
    bool IsStatic = false;
};

VEL_COMPONENT(CollisionObjectComponent, ecs::ComponentKind::Data, 0x38F8BA69D4AFA5D7ull, "CollisionObjectComponent",
              components::InspectorForm::Own);
