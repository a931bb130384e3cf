// Builds two colliders from arbitrary bytes (any kind, random convex point
// sets, placements, scales, velocities, time step) and runs the pair test on
// them, and GJK and EPA directly: nothing may crash or hang, and a contact
// must never carry a NaN or an infinity.
#include "components/physics/CollisionObjectComponent.h"
#include "components/physics/RigidBodyComponent.h"
#include "core/transform/TransformComponent.h"
#include "physics/ColliderBounds.h"
#include "physics/Gjk.h"
#include "physics/PairTests.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    // A value in [lo, hi].
    float Range(float lo, float hi) {
        const std::uint16_t v = static_cast<std::uint16_t>(Byte() | (Byte() << 8));
        return lo + (hi - lo) * (static_cast<float>(v) / 65535.0f);
    }
    Vector3 Vec(float lo, float hi) { return {Range(lo, hi), Range(lo, hi), Range(lo, hi)}; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

struct Side {
    CollisionObjectComponent collider;
    TransformComponent transform;
    RigidBodyComponent body;
};

void Build(Bytes& in, Side& s) {
    const Quaternion rotation = Quaternion(in.Range(-1, 1), in.Range(-1, 1), in.Range(-1, 1), in.Range(-1, 1)).Normalized();
    s.transform = TransformComponent(in.Vec(-5, 5), rotation, in.Vec(0.05f, 4.0f));
    s.body.Velocity = in.Vec(-10, 10);
    CollisionObjectComponent& c = s.collider;
    c.Type = static_cast<ColliderType>(in.Byte() % 6);
    c.Center = in.Vec(-2, 2);
    c.Radius = in.Range(-3, 3);
    c.DoubleSided = (in.Byte() & 1) != 0;
    const int points = in.Byte() % 24;
    std::vector<Vector3> positions;
    for (int i = 0; i < points; ++i)
        positions.push_back(in.Vec(-300, 300));
    std::vector<std::uint32_t> indices;
    const int indexCount = in.Byte() % 40;
    for (int i = 0; i < indexCount; ++i)
        indices.push_back(in.Byte() % 32);
    if (c.Type == ColliderType::CUBOID && c.DoubleSided)
        c.Bounds = {in.Vec(-2, 0), in.Vec(0, 2)};
    FillColliderGeometry(c, positions, indices);
    NeedsBoundsUpdate(c); // makes a negative sphere or plane radius positive, as every frame does
    UpdateColliderBounds(c, s.transform);
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void Check(const Contact& c) {
    if (c.Hit && (!Finite(c.Normal) || !std::isfinite(c.Depth) || !Finite(c.PointA) || !Finite(c.PointB)))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in(data, size);
    Side a, b;
    Build(in, a);
    Build(in, b);
    const float dt = in.Range(0.0f, 0.1f);
    const ColliderView va{a.collider, a.transform, a.body}, vb{b.collider, b.transform, b.body};

    Check(TestColliderPair(va, vb, dt));
    Check(TestColliderPair(vb, va, dt));
    const GjkResult r = Gjk(va, vb, dt);
    if (r.Hit)
        Check(Epa(r.simplex, va, vb, dt));
    return 0;
}
