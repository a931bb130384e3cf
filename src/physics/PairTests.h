#pragma once

#include "physics/Contact.h"
#include "physics/Gjk.h"

#include <cmath>

// The contact of one collider pair (A, B), where A is the collider with the
// rigid body. Each test gives a Normal from A towards B.
//
// Planes and spheres use the transform's own Position (not the world
// matrix): a plane's normal is its Center, normalised and turned by the
// rotation; its front face lies Radius along the normal and its back face
// Radius against it. A sphere's radius is its Radius times the largest scale
// component, here as in its bounds and its GJK support point.

// A sphere's centre as the sphere tests place it: moved by its body's
// velocity over dt.
Vector3 MovedSphereCentre(const CollisionObjectComponent& sphere, const TransformComponent& transform,
                          const RigidBodyComponent& body, float dt);
// TestSphereSphere's quick rejection: the squared distance against the
// squared reach times this.
inline constexpr float kSphereApartFactor = 1.0001f;
// Whether two spheres, given by their moved centres and radii, are so far
// apart that TestSphereSphere gives no contact without a doubt (a cheap test
// on the same values, with twice that test's margin, so that rounding never
// passes over a contact).
inline bool SpheresClearlyApart(const Vector3& centreA, float radiusA, const Vector3& centreB, float radiusB) {
    const float reach = radiusA + radiusB;
    return reach >= 0.0f && (centreB - centreA).LengthSquared() > reach * reach * (2.0f * kSphereApartFactor - 1.0f);
}

// A plane's faces, moved by its body's velocity over dt.
struct PlaneFaces {
    Vector3 normal;
    Vector3 front;
    Vector3 back;
    float radius;
};
PlaneFaces PlaneFacesOf(const CollisionObjectComponent& plane, const TransformComponent& transform,
                        const RigidBodyComponent& body, float dt);
// Whether TestSpherePlane gives no contact for this sphere (moved centre and
// radius) and plane: the same tests on the same values.
inline bool SphereClearOfPlane(const Vector3& centre, float radius, const PlaneFaces& p, bool doubleSided) {
    if (radius >= std::fabs(Vector3::Dot(centre - p.front, p.normal)))
        return false;
    return !doubleSided || radius < std::fabs(Vector3::Dot(centre - p.back, -p.normal));
}

// Both spheres: the closed form; no contact for coincident or separate centres.
Contact TestSphereSphere(const ColliderView& a, const ColliderView& b, float dt);
// A sphere against a plane (either order): any sphere that straddles the
// front face, or the back face of a double-sided plane.
Contact TestSpherePlane(const ColliderView& a, const ColliderView& b, float dt);
// Any collider against a plane (either order) by its support point against
// the normal, accepted down to twice the plane's Radius below the face.
Contact TestMeshPlane(const ColliderView& a, const ColliderView& b, float dt);
// Two convex shapes: GJK, then EPA on a hit.
Contact TestConvexConvex(const ColliderView& a, const ColliderView& b, float dt);
// A concave mesh (either side) against a convex shape, triangle by
// triangle: the deepest triangle contact.
Contact TestConcaveMeshConvex(const ColliderView& a, const ColliderView& b, float dt);
// Two concave meshes, every triangle pair: the deepest contact.
Contact TestConcaveMeshConcave(const ColliderView& a, const ColliderView& b, float dt);

// Whether the two boxes, each placed at its transform's world position,
// overlap; touching boxes overlap.
bool AabbOverlap(const Aabb& boundsA, const TransformComponent& transformA, const Aabb& boundsB,
                 const TransformComponent& transformB);
// The same in two steps: the bounds placed at the world position, and the
// overlap of two placed boxes.
Aabb WorldBounds(const Aabb& bounds, const TransformComponent& transform);
inline bool WorldBoundsOverlap(const Aabb& a, const Aabb& b) {
    if (a.mMin.x > b.mMax.x || b.mMin.x > a.mMax.x)
        return false;
    if (a.mMin.y > b.mMax.y || b.mMin.y > a.mMax.y)
        return false;
    if (a.mMin.z > b.mMax.z || b.mMin.z > a.mMax.z)
        return false;
    return true;
}
// Whether the pair test of these two kinds starts with AabbOverlap (every
// pair but those with NONE or a PLANE and two spheres).
bool UsesBoundsPreTest(ColliderType a, ColliderType b);

// A body's placed bounds over the step: the box at its world position and
// the box where its velocity takes it after dt, together.
Aabb SweptBounds(const Aabb& bounds, const TransformComponent& transform, const RigidBodyComponent& body, float dt);

// Chooses the test by the two collider types; pairs tested by GJK must pass
// AabbOverlap first. Two planes never collide; a pair with NONE gives the zero
// contact.
Contact TestColliderPair(const ColliderView& a, const ColliderView& b, float dt);
// The same tests, with the bounds pre-test over both sides' sweeps
// (SweptBounds), so that a body fast enough to cross the other within the
// step is still tested where it will be.
Contact TestSweptColliderPair(const ColliderView& a, const ColliderView& b, float dt);
