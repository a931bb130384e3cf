/*
 * Decides whether two convex shapes overlap and how to part them, working on the Minkowski
 * difference A - B, which contains the origin when the shapes meet. Gjk steers a simplex towards
 * the origin; its final tetrahedron goes to Epa with the same views and dt, because Epa goes on
 * sampling the same difference through MinkowskiSupport. The case functions rely on the newest
 * point coming first to skip regions that the search has already ruled out.
 */
#include "physics/Gjk.h"

#include <cfloat>
#include <cmath>
#include <utility>

namespace {

constexpr float kModelToWorld = 0.01f;

bool TowardsOrigin(const Vector3& direction, const Vector3& ao) { return Vector3::Dot(direction, ao) > 0.0f; }

bool GjkLine(Simplex& s, Vector3& d) {
    const Vector3 a = s[0], b = s[1];
    const Vector3 ab = b - a, ao = -a;
    if (TowardsOrigin(ab, ao)) {
        // The double cross product is perpendicular to ab and points to the origin's side. With a
        // = (2, 1, 0) and b = (-2, 1, 0), ao is (-2, -1, 0) and d becomes (0, -16, 0).
        d = Vector3::Cross(Vector3::Cross(ab, ao), ab);
    } else {
        s.Assign({a});
        d = ao;
    }
    return false;
}

// When Gjk calls this, a was found by searching from bc towards the origin, so the region beyond
// bc is not tested; only the edges at a and the two sides of the face remain.
bool GjkTriangle(Simplex& s, Vector3& d) {
    const Vector3 a = s[0], b = s[1], c = s[2];
    const Vector3 ab = b - a, ac = c - a, ao = -a;
    const Vector3 abc = Vector3::Cross(ab, ac);
    if (TowardsOrigin(Vector3::Cross(abc, ac), ao)) {
        if (TowardsOrigin(ac, ao)) {
            s.Assign({a, c});
            d = Vector3::Cross(Vector3::Cross(ac, ao), ac);
            return false;
        }
        s.Assign({a, b});
        return GjkLine(s, d);
    }
    if (TowardsOrigin(Vector3::Cross(ab, abc), ao)) {
        s.Assign({a, b});
        return GjkLine(s, d);
    }
    if (TowardsOrigin(abc, ao)) {
        d = abc;
    } else {
        // Swapping b and c turns the winding's normal to the origin's side. GjkTetrahedron needs
        // this: with the next point pushed in front, its three face normals then point outwards.
        s.Assign({a, c, b});
        d = -abc;
    }
    return false;
}

// The face bcd is the earlier triangle, and a was accepted for lying past the origin as seen from
// it, so only the three faces meeting at a are tested. If none has the origin outside, the
// tetrahedron encloses it.
bool GjkTetrahedron(Simplex& s, Vector3& d) {
    const Vector3 a = s[0], b = s[1], c = s[2], dd = s[3];
    const Vector3 ab = b - a, ac = c - a, ad = dd - a, ao = -a;
    const Vector3 abc = Vector3::Cross(ab, ac);
    const Vector3 acd = Vector3::Cross(ac, ad);
    const Vector3 adb = Vector3::Cross(ad, ab);
    if (TowardsOrigin(abc, ao)) {
        s.Assign({a, b, c});
        return GjkTriangle(s, d);
    }
    if (TowardsOrigin(acd, ao)) {
        s.Assign({a, c, dd});
        return GjkTriangle(s, d);
    }
    if (TowardsOrigin(adb, ao)) {
        s.Assign({a, dd, b});
        return GjkTriangle(s, d);
    }
    return true;
}

} // namespace

const Vector3* FurthestPoint(const std::vector<Vector3>& points, const Vector3& d) {
    const Vector3* best = nullptr;
    float bestDot = -FLT_MAX;
    for (const Vector3& p : points) {
        const float dot = Vector3::Dot(p, d);
        if (dot > bestDot) {
            bestDot = dot;
            best = &p;
        }
    }
    return best;
}

Matrix4x4 ColliderShapeMatrix(const TransformComponent& transform) {
    return Matrix4x4::Transpose(Matrix4x4::FromQuaternion(transform.Rotation)) * Matrix4x4::Scale(transform.Scale);
}

float ScaledSphereRadius(const CollisionObjectComponent& sphere, const TransformComponent& transform) {
    return Vector3::MaxComponent(transform.Scale) * sphere.Radius;
}

void Simplex::PushFront(const Vector3& p) {
    points = {p, points[0], points[1], points[2]};
    count = count + 1 < 4 ? count + 1 : 4;
}

// The array holds four points, so a longer list must not be passed.
void Simplex::Assign(std::initializer_list<Vector3> list) {
    count = 0;
    for (const Vector3& p : list)
        points[count++] = p;
}

Vector3 GjkSupport(const ColliderView& shape, const Vector3& d, float dt) {
    const CollisionObjectComponent& c = shape.collider;
    const Vector3 origin = shape.transform.GetWorldPosition() + shape.body.Velocity * dt;
    switch (c.Type) {
    case ColliderType::SPHERE: {
        // Directions of any length: GJK's search directions shrink as the
        // simplex nears the origin.
        const float length = d.Length();
        const Vector3 centre = origin + c.Center;
        return length > 0.0f ? centre + d * (ScaledSphereRadius(c, shape.transform) / length) : centre;
    }
    case ColliderType::CUBOID: {
        // The corners already carry the transform's rotation and scale.
        const Vector3* v = FurthestPoint(c.RotatedCuboid, d);
        return v != nullptr ? *v * kModelToWorld + origin : origin;
    }
    case ColliderType::MESH:
    case ColliderType::CONCAVEMESH: {
        // The vertex furthest along d after the shape matrix R is the one
        // furthest along R^T d before it.
        const Matrix4x4 r = ColliderShapeMatrix(shape.transform);
        const Vector3* v = FurthestPoint(c.Vertices, Matrix4x4::Transpose(r).TransformDirection(d));
        return v != nullptr ? r.TransformDirection(*v) * kModelToWorld + origin : origin;
    }
    default:
        return origin;
    }
}

// B is asked along -d because subtracting reverses it. For resting unit spheres at x = 0 and x =
// 1.5 and d = (1, 0, 0), A gives x = 1, B gives 0.5, and the difference reaches 0.5.
Vector3 MinkowskiSupport(const ColliderView& a, const ColliderView& b, const Vector3& d, float dt) {
    return GjkSupport(a, d, dt) - GjkSupport(b, -d, dt);
}

GjkResult Gjk(const ColliderView& a, const ColliderView& b, float dt) {
    GjkResult result;
    Simplex& simplex = result.simplex;
    Vector3 d(1.0f, 1.0f, 1.0f);
    Vector3 s = MinkowskiSupport(a, b, d, dt);
    simplex.Assign({s});
    d = -s;
    for (int i = 0; i < 32; ++i) {
        s = MinkowskiSupport(a, b, d, dt);
        // If even the furthest point along d does not pass the origin, no point of A - B does, and
        // the shapes are apart. A point exactly level with the origin is a miss too.
        if (Vector3::Dot(s, d) <= 0.0f)
            return result;
        simplex.PushFront(s);
        bool enclosed = false;
        switch (simplex.count) {
        case 2:
            enclosed = GjkLine(simplex, d);
            break;
        case 3:
            enclosed = GjkTriangle(simplex, d);
            break;
        case 4:
            enclosed = GjkTetrahedron(simplex, d);
            break;
        default:
            break;
        }
        if (enclosed) {
            result.Hit = true;
            return result;
        }
    }
    return result;
}

EpaFaces EpaFaceNormals(const std::vector<Vector3>& polytope, const std::vector<std::uint64_t>& faces,
                        const Vector3& inside) {
    EpaFaces out;
    out.normals.reserve(faces.size() / 3);
    float nearest = FLT_MAX;
    for (std::size_t i = 0; i + 2 < faces.size(); i += 3) {
        const Vector3& a = polytope[faces[i]];
        const Vector3& b = polytope[faces[i + 1]];
        const Vector3& c = polytope[faces[i + 2]];
        Vector3 normal = Vector3::Cross(b - a, c - a);
        const float length = normal.Length();
        float w = FLT_MAX; // a face without area is never the nearest
        if (length > 0.0f) {
            normal = normal / length;
            if (Vector3::Dot(normal, a - inside) < 0.0f)
                normal = -normal;
            w = Vector3::Dot(normal, a);
        }
        // Faces without area get an entry as well, so that normal i keeps belonging to indices 3i
        // to 3i + 2.
        out.normals.emplace_back(normal, w);
        if (w < nearest) {
            nearest = w;
            out.nearest = i / 3;
        }
    }
    return out;
}

namespace {

// Adds the edge, or cancels it against its reverse already in the list.
void AddUniqueEdge(std::vector<std::pair<std::uint64_t, std::uint64_t>>& edges, std::uint64_t a, std::uint64_t b) {
    // Neighbouring faces run along a shared edge in opposite directions. Removing faces 0 1 2 and
    // 0 3 1 cancels 0-1 against 1-0 and leaves 1-2, 2-0, 0-3 and 3-1, the rim of the hole.
    for (auto it = edges.begin(); it != edges.end(); ++it) {
        if (it->first == b && it->second == a) {
            edges.erase(it);
            return;
        }
    }
    edges.emplace_back(a, b);
}

} // namespace

Contact Epa(const Simplex& simplex, const ColliderView& a, const ColliderView& b, float dt) {
    std::vector<Vector3> polytope(simplex.points.begin(), simplex.points.begin() + simplex.count);
    if (polytope.size() < 4)
        return Contact();
    // This winding lists each edge once in each direction, which the cancelling in AddUniqueEdge
    // depends on.
    std::vector<std::uint64_t> faces{0, 1, 2, 0, 3, 1, 0, 2, 3, 1, 3, 2};
    // A point strictly inside the polytope (which only grows) orients every
    // face outwards, also when the origin lies on a face.
    const Vector3 inside = (polytope[0] + polytope[1] + polytope[2] + polytope[3]) * 0.25f;
    EpaFaces initial = EpaFaceNormals(polytope, faces, inside);
    std::vector<Vector4> normals = std::move(initial.normals);
    std::size_t minFace = initial.nearest;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> edges;
    std::vector<std::uint64_t> newFaces;

    Vector3 n;
    float dist = FLT_MAX;
    for (int k = 0;; ++k) {
        n = normals[minFace].XYZ();
        dist = normals[minFace].w;
        if (k > 32)
            break;
        const Vector3 s = MinkowskiSupport(a, b, n, dt);
        // A support point this close to the face means that A - B reaches no further along n, so
        // the face lies on its surface.
        if (std::fabs(Vector3::Dot(n, s) - dist) <= 0.001f) {
            if (dist != FLT_MAX)
                break;
            continue;
        }

        edges.clear();
        for (std::size_t i = 0; i < normals.size();) {
            // A face that has s in front of it would end up inside the grown polytope, so it is
            // removed. The last face takes its slot with its winding kept, and i stays put so that
            // this face is tested next.
            if (Vector3::Dot(normals[i].XYZ(), s) > normals[i].w) {
                const std::size_t f = i * 3;
                AddUniqueEdge(edges, faces[f], faces[f + 1]);
                AddUniqueEdge(edges, faces[f + 1], faces[f + 2]);
                AddUniqueEdge(edges, faces[f + 2], faces[f]);
                faces[f + 2] = faces.back();
                faces.pop_back();
                faces[f + 1] = faces.back();
                faces.pop_back();
                faces[f] = faces.back();
                faces.pop_back();
                normals[i] = normals.back();
                normals.pop_back();
            } else {
                ++i;
            }
        }
        if (edges.empty())
            return Contact();

        newFaces.clear();
        // Each rim edge forms a face with s, whose index is the present size of polytope, so this
        // must run before s is appended. Keeping e1 before e2 preserves the winding for later
        // rounds.
        for (const auto& [e1, e2] : edges) {
            newFaces.push_back(e1);
            newFaces.push_back(e2);
            newFaces.push_back(polytope.size());
        }
        polytope.push_back(s);
        EpaFaces added = EpaFaceNormals(polytope, newFaces, inside);

        float oldMin = FLT_MAX;
        minFace = 0;
        for (std::size_t i = 0; i < normals.size(); ++i) {
            if (normals[i].w < oldMin) {
                oldMin = normals[i].w;
                minFace = i;
            }
        }
        // New faces are appended behind the kept ones, so with 5 kept and new face 1 nearest,
        // minFace is 6. This must be worked out before normals grows.
        if (added.normals[added.nearest].w < oldMin)
            minFace = normals.size() + added.nearest;
        faces.insert(faces.end(), newFaces.begin(), newFaces.end());
        normals.insert(normals.end(), added.normals.begin(), added.normals.end());
    }
    if (dist == FLT_MAX)
        return Contact();
    // Moving A by Depth against Normal parts the shapes: the unit spheres at 0 and 1.5 give about
    // (1, 0, 0) and 0.5. Both points stay zero.
    return Contact(Vector3(), Vector3(), n, dist + 0.001f);
}
