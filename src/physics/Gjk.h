#pragma once

#include "components/physics/CollisionObjectComponent.h"
#include "components/physics/RigidBodyComponent.h"
#include "core/math/Matrix4x4.h"
#include "core/math/Vector4.h"
#include "core/transform/TransformComponent.h"
#include "physics/Contact.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

// One side of a pair test: the collider, its entity's transform and a body
// (the entity's own, or a default one with zero velocity). Every shape is
// taken where its body will be after this frame's motion.
struct ColliderView {
    const CollisionObjectComponent& collider;
    const TransformComponent& transform;
    const RigidBodyComponent& body;
};

// The rotation and scale of the transform's own fields, without translation:
// Transpose(FromQuaternion(Rotation)) x Scale(Scale). Collider corners and
// vertices are in model units; this turns them into the entity's frame.
Matrix4x4 ColliderShapeMatrix(const TransformComponent& transform);

// The first point of the list with the greatest dot product with d (equal
// ones keep the first); null for an empty list.
const Vector3* FurthestPoint(const std::vector<Vector3>& points, const Vector3& d);

// A sphere's radius in world units: the largest scale component times Radius.
float ScaledSphereRadius(const CollisionObjectComponent& sphere, const TransformComponent& transform);

// Up to four points of the Minkowski difference; point 0 is the newest.
struct Simplex {
    std::array<Vector3, 4> points{};
    std::uint32_t count = 0;

    // Points become [p, old 0, old 1, old 2].
    void PushFront(const Vector3& p);
    void Assign(std::initializer_list<Vector3> list);
    const Vector3& operator[](std::size_t i) const { return points[i]; }
};

struct GjkResult {
    bool Hit = false;
    Simplex simplex;
};

// The point of the collider furthest along d, in world units, at its
// position after dt of its body's motion:
// - SPHERE: centre + normalise(d) x scaled radius;
// - CUBOID: the rotated and scaled corner (RotatedCuboid) x 0.01;
// - MESH, CONCAVEMESH: the vertex furthest along d once rotated and scaled
//   like the bounds, x 0.01;
// - PLANE, NONE: the position itself.
Vector3 GjkSupport(const ColliderView& shape, const Vector3& d, float dt);
// Support of A - B.
Vector3 MinkowskiSupport(const ColliderView& a, const ColliderView& b, const Vector3& d, float dt);

// Whether the two convex shapes overlap; on a hit the simplex is a
// tetrahedron around the origin. At most 32 iterations, then no hit.
GjkResult Gjk(const ColliderView& a, const ColliderView& b, float dt);

struct EpaFaces {
    std::vector<Vector4> normals; // xyz outward unit normal, w distance from the origin
    std::size_t nearest = 0;
};
// The unit normal of every face (three indices each), turned away from the
// point `inside`, and its distance from the origin; a face without area gets
// the distance FLT_MAX. `nearest` is the first face of smallest distance.
EpaFaces EpaFaceNormals(const std::vector<Vector3>& polytope, const std::vector<std::uint64_t>& faces,
                        const Vector3& inside);

// Grows the final GJK tetrahedron to the face of A - B nearest the origin:
// Normal is that face's normal (from A towards B), Depth its distance plus
// 0.001. Stops when a support point lies within 0.001 of the face, or after
// 33 expansions with the nearest face so far.
Contact Epa(const Simplex& simplex, const ColliderView& a, const ColliderView& b, float dt);
