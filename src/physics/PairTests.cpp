/*
 * Finds the contact of two colliders by the cheapest test their types allow. Both entry points,
 * TestColliderPair and TestSweptColliderPair, run Dispatch, which sorts out NONE and planes, then
 * sphere pairs, and puts a bounds check in front of the pairs that go on to GJK and EPA. That
 * check places boxes by WorldMatrix, while the sphere and plane code starts from Position plus
 * Velocity times dt, so matrices and bounds must be up to date before a pair is tested. Nothing is
 * kept between calls.
 */
#include "physics/PairTests.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

PlaneFaces PlaneOf(const ColliderView& p, float dt) { return PlaneFacesOf(p.collider, p.transform, p.body, dt); }

struct SphereShape {
    Vector3 centre;
    float radius;
};

SphereShape SphereOf(const ColliderView& s, float dt) {
    return {MovedSphereCentre(s.collider, s.transform, s.body, dt), ScaledSphereRadius(s.collider, s.transform)};
}



bool IsPlane(const ColliderView& v) { return v.collider.Type == ColliderType::PLANE; }

} // namespace

// Center is added as it stands, neither turned by the rotation nor scaled, so an off-centre sphere
// does not swing round when its entity turns.
Vector3 MovedSphereCentre(const CollisionObjectComponent& sphere, const TransformComponent& transform,
                          const RigidBodyComponent& body, float dt) {
    return sphere.Center + transform.Position + body.Velocity * dt;
}

PlaneFaces PlaneFacesOf(const CollisionObjectComponent& plane, const TransformComponent& transform,
                        const RigidBodyComponent& body, float dt) {
    // Normalising first lets Center have any non-zero length; the faces then lie exactly 2 x
    // Radius apart, which TestMeshPlane's depth limit relies on.
    const Vector3 n = transform.Rotation.Rotate(Normalize(plane.Center));
    const Vector3 moved = transform.Position + body.Velocity * dt;
    return {n, moved + n * plane.Radius, moved - n * plane.Radius, plane.Radius};
}

Contact TestSphereSphere(const ColliderView& a, const ColliderView& b, float dt) {
    const SphereShape sa = SphereOf(a, dt);
    const SphereShape sb = SphereOf(b, dt);
    const Vector3 d = sb.centre - sa.centre;
    const float reach = sa.radius + sb.radius;
    // The factor leaves borderline pairs to the exact test below: radii 1 and 1 give 4.0004, so
    // centres 3 apart (9) leave here, while centres exactly 2 apart (4) go on and count as
    // touching. A negative reach would turn positive when squared, so it is left to the comparison
    // with h.
    if (reach >= 0.0f && d.LengthSquared() > reach * reach * kSphereApartFactor)
        return Contact(); // clearly apart, without the square root
    const float h = d.Length();
    // Coincident centres give no direction to normalise, so they are turned away before Normalize.
    if (h < 0.00001f || h > reach)
        return Contact();
    const Vector3 u = Normalize(d);
    // Each point is the one on its sphere's surface that lies furthest towards the other centre.
    // With radii 1 and centres at x = 0 and 1.5 they are x = 1 and 0.5, an overlap of 0.5.
    return Contact::FromPoints(sa.centre + u * sa.radius, sb.centre - u * sb.radius);
}

Contact TestSpherePlane(const ColliderView& a, const ColliderView& b, float dt) {
    const bool planeIsA = IsPlane(a);
    const ColliderView& plane = planeIsA ? a : b;
    const SphereShape s = SphereOf(planeIsA ? b : a, dt);
    const PlaneFaces p = PlaneOf(plane, dt);
    const Vector3& n = p.normal;

    // Signed distance of the centre from the front face, positive on the side the normal points
    // to. With radius 1, e = 0.4 and e = -0.4 both straddle the face; e = -3 does not, even though
    // the sphere is behind it.
    const float e = Vector3::Dot(s.centre - p.front, n);
    if (s.radius >= std::fabs(e)) {
        Contact c(s.centre - n * s.radius, s.centre - n * e, n, e);
        // The contact is built with the plane as A, so it is turned round when the plane came in
        // as B.
        if (!planeIsA)
            c.Flip();
        return c;
    }
    if (!plane.collider.DoubleSided)
        return Contact();
    // Measured against -n, so the distance is positive behind the plane, mirroring the front test.
    const float eBack = Vector3::Dot(s.centre - p.back, -n);
    if (s.radius < std::fabs(eBack))
        return Contact();
    // The back face pushes the other way, so the normal from plane to sphere is -n. Both orders
    // are written out here instead of using Flip.
    if (planeIsA)
        return Contact(s.centre - n * s.radius, s.centre - n * eBack, -n, eBack);
    return Contact(s.centre - n * eBack, s.centre - n * s.radius, n, eBack);
}

Contact TestMeshPlane(const ColliderView& a, const ColliderView& b, float dt) {
    const bool planeIsA = IsPlane(a);
    const ColliderView& plane = planeIsA ? a : b;
    const ColliderView& other = planeIsA ? b : a;
    const PlaneFaces p = PlaneOf(plane, dt);
    const Vector3& n = p.normal;
    // The depth of the back face seen from the front one. With Radius 0.5 the limit is -1: a
    // deepest point at -0.3 is a contact, one at -1.2 has passed right through and is not.
    const float limit = -2.0f * p.radius;

    // The support point against the normal is the shape's lowest point over the plane; if it is
    // not below the front face, no other point is. Unlike a sphere, a shape that just touches (e =
    // 0) gives no contact.
    const Vector3 deepest = GjkSupport(other, -n, dt);
    const float e = Vector3::Dot(deepest - p.front, n);
    if (e < 0.0f && e > limit) {
        Contact c(p.front, deepest, n, e);
        if (!planeIsA)
            c.Flip();
        return c;
    }
    if (!plane.collider.DoubleSided)
        return Contact();
    // The same window from behind: the point furthest along n, measured from the back face against
    // -n.
    const Vector3 deepestBack = GjkSupport(other, n, dt);
    const float eBack = Vector3::Dot(deepestBack - p.back, -n);
    if (!(eBack < 0.0f && eBack > limit))
        return Contact();
    if (planeIsA)
        return Contact(p.back, deepestBack, -n, eBack);
    return Contact(deepestBack, p.back, n, eBack);
}

Contact TestConvexConvex(const ColliderView& a, const ColliderView& b, float dt) {
    // A sphere in first place is moved to second for both GJK and EPA, and Flip then restores the
    // normal from A to B. EPA must get the shapes in the order GJK had, because the simplex is
    // made of differences between their points in that order.
    if (a.collider.Type == ColliderType::SPHERE) {
        const GjkResult r = Gjk(b, a, dt);
        if (!r.Hit)
            return Contact();
        Contact c = Epa(r.simplex, b, a, dt);
        c.Flip();
        return c;
    }
    const GjkResult r = Gjk(a, b, dt);
    return r.Hit ? Epa(r.simplex, a, b, dt) : Contact();
}

Contact TestConcaveMeshConvex(const ColliderView& a, const ColliderView& b, float dt) {
    const bool concaveIsA = a.collider.Type == ColliderType::CONCAVEMESH;
    const ColliderView& concave = concaveIsA ? a : b;
    CollisionObjectComponent triangle;
    triangle.Type = ColliderType::CONCAVEMESH;
    const ColliderView piece{triangle, concave.transform, concave.body};
    // Keeping the caller's order here means the contacts already point from A to B and need no
    // Flip.
    const ColliderView& first = concaveIsA ? piece : a;
    const ColliderView& second = concaveIsA ? b : piece;

    std::vector<Contact> contacts;
    for (const std::vector<Vector3>& t : concave.collider.Triangles) {
        triangle.Vertices.assign(t.begin(), t.end());
        const GjkResult r = Gjk(first, second, dt);
        if (r.Hit)
            contacts.push_back(Epa(r.simplex, first, second, dt));
        triangle.Vertices.clear();
    }
    return Contact::Deepest(contacts);
}

// Runs GJK for every combination, without a bounds check per triangle: meshes of 10 and 20
// triangles cost 200 runs once their overall boxes overlap.
Contact TestConcaveMeshConcave(const ColliderView& a, const ColliderView& b, float dt) {
    CollisionObjectComponent triangleA, triangleB;
    triangleA.Type = triangleB.Type = ColliderType::CONCAVEMESH;
    const ColliderView pieceA{triangleA, a.transform, a.body};
    const ColliderView pieceB{triangleB, b.transform, b.body};
    std::vector<Contact> contacts;
    for (const std::vector<Vector3>& ta : a.collider.Triangles) {
        triangleA.Vertices.assign(ta.begin(), ta.end());
        for (const std::vector<Vector3>& tb : b.collider.Triangles) {
            triangleB.Vertices.assign(tb.begin(), tb.end());
            const GjkResult r = Gjk(pieceA, pieceB, dt);
            if (r.Hit)
                contacts.push_back(Epa(r.simplex, pieceA, pieceB, dt));
        }
    }
    return Contact::Deepest(contacts);
}

namespace {

// TransformComponent::GetWorldPosition, inline for the pair loop.
Vector3 WorldPosition(const TransformComponent& t) {
    // The translation sits in the matrix's fourth row. A matrix whose m33 is near zero or
    // negative, such as one still all zero, counts as the origin.
    const Matrix4x4& m = t.WorldMatrix;
    return m.m33 < 0.001f ? Vector3() : Vector3(m.m30, m.m31, m.m32);
}

} // namespace

// Only shifts the box: rotation and scale must already be part of bounds, as neither is applied
// here.
Aabb WorldBounds(const Aabb& bounds, const TransformComponent& transform) {
    const Vector3 p = WorldPosition(transform);
    return {p + bounds.mMin, p + bounds.mMax};
}

bool AabbOverlap(const Aabb& boundsA, const TransformComponent& transformA, const Aabb& boundsB,
                 const TransformComponent& transformB) {
    return WorldBoundsOverlap(WorldBounds(boundsA, transformA), WorldBounds(boundsB, transformB));
}

bool UsesBoundsPreTest(ColliderType a, ColliderType b) {
    // Planes are tested as endless, so a finite box could reject a real contact; two spheres have
    // a closed form about as cheap as the box test.
    if (a == ColliderType::NONE || b == ColliderType::NONE || a == ColliderType::PLANE || b == ColliderType::PLANE)
        return false;
    return !(a == ColliderType::SPHERE && b == ColliderType::SPHERE);
}

namespace {

Contact Dispatch(const ColliderView& a, const ColliderView& b, float dt, bool swept) {
    const ColliderType ta = a.collider.Type, tb = b.collider.Type;
    if (ta == ColliderType::NONE || tb == ColliderType::NONE)
        return Contact();
    if (ta == ColliderType::PLANE || tb == ColliderType::PLANE) {
        if (ta == tb)
            return Contact();
        if (ta == ColliderType::SPHERE || tb == ColliderType::SPHERE)
            return TestSpherePlane(a, b, dt);
        // Boxes meet planes through their support point like meshes do.
        return TestMeshPlane(a, b, dt);
    }
    // NONE and planes have been dealt with above, so a false result here can only mean two
    // spheres.
    if (!UsesBoundsPreTest(ta, tb))
        return TestSphereSphere(a, b, dt);
    // At velocity 120 and dt 1/60 a body moves 2 units; boxes at the current positions could
    // reject a pair that meets at the end of the step, which the swept boxes keep.
    const bool overlap = swept ? WorldBoundsOverlap(SweptBounds(a.collider.Bounds, a.transform, a.body, dt),
                                                    SweptBounds(b.collider.Bounds, b.transform, b.body, dt))
                               : AabbOverlap(a.collider.Bounds, a.transform, b.collider.Bounds, b.transform);
    if (!overlap)
        return Contact();
    // Two concave meshes must be caught first, since the next condition holds for them too and its
    // test takes the other side as convex.
    if (ta == ColliderType::CONCAVEMESH && tb == ColliderType::CONCAVEMESH)
        return TestConcaveMeshConcave(a, b, dt);
    if (ta == ColliderType::CONCAVEMESH || tb == ColliderType::CONCAVEMESH)
        return TestConcaveMeshConvex(a, b, dt);
    return TestConvexConvex(a, b, dt);
}

} // namespace

Aabb SweptBounds(const Aabb& bounds, const TransformComponent& transform, const RigidBodyComponent& body, float dt) {
    const Aabb now = WorldBounds(bounds, transform);
    // Only the straight movement counts; angular velocity does not widen the box. The minimum and
    // maximum per axis handle either sign: x from 0 to 1 with a step of -1 becomes -1 to 1.
    const Vector3 step = body.Velocity * dt;
    const Vector3 later = now.mMin + step, laterMax = now.mMax + step;
    return {Vector3(std::min(now.mMin.x, later.x), std::min(now.mMin.y, later.y), std::min(now.mMin.z, later.z)),
            Vector3(std::max(now.mMax.x, laterMax.x), std::max(now.mMax.y, laterMax.y),
                    std::max(now.mMax.z, laterMax.z))};
}

Contact TestColliderPair(const ColliderView& a, const ColliderView& b, float dt) { return Dispatch(a, b, dt, false); }

Contact TestSweptColliderPair(const ColliderView& a, const ColliderView& b, float dt) {
    return Dispatch(a, b, dt, true);
}
