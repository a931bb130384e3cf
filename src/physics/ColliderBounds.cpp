/*
 * Keeps a collider's local bounds in step with its shape. Model geometry is copied into the
 * collider, a check compares the shape's parameters with the Old copies, and the update computes
 * the bounds and, except for a double-sided box, refreshes those copies. The check never looks at
 * the transform, so a turned or rescaled entity needs UpdateBounds set to be noticed.
 */
#include "physics/ColliderBounds.h"

#include "physics/Gjk.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr float kModelToWorld = 0.01f;
constexpr float kWorldToModel = 100.0f;

Vector3 Min(const Vector3& a, const Vector3& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vector3 Max(const Vector3& a, const Vector3& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

bool IsMeshBased(const CollisionObjectComponent& c) {
    return (c.Type == ColliderType::CUBOID && !c.DoubleSided) || c.Type == ColliderType::MESH ||
           c.Type == ColliderType::CONCAVEMESH;
}

void UpdateMeshBounds(CollisionObjectComponent& c, const TransformComponent& transform) {
    // Without vertices there is no box to bound: the model is not loaded yet.
    if (c.Vertices.empty())
        return;
    // The unrotated box is cached, so a change of transform alone skips the pass over the
    // vertices.
    if (c.Vertices != c.OldVertices || c.Cuboid.size() != 8) {
        c.OldVertices = c.Vertices;
        Vector3 lo(FLT_MAX), hi(-FLT_MAX);
        for (const Vector3& v : c.Vertices) {
            lo = Min(lo, v);
            hi = Max(hi, v);
        }
        c.Cuboid = BoxCorners(lo, hi);
    }
    const Matrix4x4 r = ColliderShapeMatrix(transform);
    c.RotatedCuboid.resize(c.Cuboid.size());
    // Turned corners no longer line up with the axes, so they are bounded again: corners at +-100
    // turned 45 degrees about one axis reach about 141.4, giving bounds of 1.414. The result
    // encloses the turned box and can be looser than the mesh.
    Vector3 lo(FLT_MAX), hi(-FLT_MAX);
    for (std::size_t i = 0; i < c.Cuboid.size(); ++i) {
        c.RotatedCuboid[i] = r * c.Cuboid[i];
        lo = Min(lo, c.RotatedCuboid[i]);
        hi = Max(hi, c.RotatedCuboid[i]);
    }
    // Only Bounds goes to world units; RotatedCuboid stays 100 times larger.
    c.Bounds = {lo * kModelToWorld, hi * kModelToWorld};
}

} // namespace

std::vector<Vector3> BoxCorners(const Vector3& lo, const Vector3& hi) {
    return {{hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {lo.x, hi.y, lo.z},
            {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, {hi.x, lo.y, lo.z}, {lo.x, lo.y, lo.z}};
}

bool NeedsBoundsUpdate(CollisionObjectComponent& c) {
    if (c.Type == ColliderType::NONE)
        return false;
    // The request is used up here, so a caller that gets true must run the update or the request
    // is lost.
    if (c.UpdateBounds) {
        c.UpdateBounds = false;
        return true;
    }
    switch (c.Type) {
    case ColliderType::PLANE:
    case ColliderType::SPHERE:
        if (c.Radius < 0.0f)
            c.Radius = std::fabs(c.Radius);
        return c.Center != c.OldCenter || c.Radius != c.OldRadius;
    case ColliderType::CUBOID:
        if (c.DoubleSided)
            return c.Cuboid.empty() || c.RotatedCuboid.empty();
        return c.Vertices != c.OldVertices;
    default:
        return c.Vertices != c.OldVertices;
    }
}

void UpdateColliderBounds(CollisionObjectComponent& c, const TransformComponent& transform) {
    switch (c.Type) {
    case ColliderType::NONE:
        return;
    case ColliderType::PLANE:
        c.OldCenter = c.Center;
        c.OldRadius = c.Radius;
        c.Bounds = {};
        return;
    case ColliderType::SPHERE:
        c.OldCenter = c.Center;
        c.OldRadius = c.Radius;
        // FromCentre is given the full edge length, hence the doubling: a scaled radius of 0.5
        // passes 1.
        c.Bounds = Aabb::FromCentre(c.Center, Vector3(2.0f * ScaledSphereRadius(c, transform)));
        return;
    default:
        break;
    }
    if (IsMeshBased(c)) {
        UpdateMeshBounds(c, transform);
        return;
    }
    // A double-sided box keeps its authored bounds and takes its corners from them.
    if (c.Cuboid.empty() || c.RotatedCuboid.empty()) {
        // The corners are scaled up to the units the mesh-based kinds use, 1.5 becoming 150, but
        // the transform is not applied.
        c.Cuboid = BoxCorners(c.Bounds.mMin, c.Bounds.mMax);
        c.RotatedCuboid.clear();
        for (const Vector3& corner : c.Cuboid)
            c.RotatedCuboid.push_back(corner * kWorldToModel);
    }
}

void FillColliderGeometry(CollisionObjectComponent& c, const std::vector<Vector3>& positions,
                          const std::vector<std::uint32_t>& indices) {
    if (c.Type != ColliderType::CUBOID && c.Type != ColliderType::MESH && c.Type != ColliderType::CONCAVEMESH)
        return;
    // OldVertices is left alone, so changed positions make the next check ask for an update.
    c.Vertices = positions;
    if (c.Type != ColliderType::CONCAVEMESH)
        return;
    c.Triangles.clear();
    const std::size_t n = positions.size();
    // Adding to i avoids the unsigned wrap of size() - 2 on a short list; with 7 indices the last
    // one is ignored.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const std::uint32_t i0 = indices[i], i1 = indices[i + 1], i2 = indices[i + 2];
        if (i0 >= n || i1 >= n || i2 >= n)
            continue;
        // The reversed order flips the winding, and with it the side a normal computed from the
        // corners faces.
        c.Triangles.push_back({positions[i2], positions[i1], positions[i0]});
    }
}
