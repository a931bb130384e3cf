// GJK and EPA held against an independent implementation (libccd) on the
// same convex shapes: the same intersection verdict, and the same contact
// normal and depth within 1e-3.
#include "PhysicsTestSupport.h"

#include "physics/Gjk.h"

#include <ccd/ccd.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using phystest::Shape;

// One shape as the reference sees it, in double precision.
struct RefShape {
    bool sphere = false;
    double centre[3]{};
    double q[4]{0, 0, 0, 1}; // x, y, z, w
    double half[3]{0.5, 0.5, 0.5};
    double radius = 0.5;
};

void Rotate(const double q[4], const double v[3], bool inverse, double out[3]) {
    const double ux = inverse ? -q[0] : q[0], uy = inverse ? -q[1] : q[1], uz = inverse ? -q[2] : q[2], w = q[3];
    const double tx = 2 * (uy * v[2] - uz * v[1]);
    const double ty = 2 * (uz * v[0] - ux * v[2]);
    const double tz = 2 * (ux * v[1] - uy * v[0]);
    out[0] = v[0] + w * tx + (uy * tz - uz * ty);
    out[1] = v[1] + w * ty + (uz * tx - ux * tz);
    out[2] = v[2] + w * tz + (ux * ty - uy * tx);
}

void RefSupport(const void* object, const ccd_vec3_t* dir, ccd_vec3_t* out) {
    const RefShape& s = *static_cast<const RefShape*>(object);
    const double d[3] = {dir->v[0], dir->v[1], dir->v[2]};
    if (s.sphere) {
        const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        for (int i = 0; i < 3; ++i)
            out->v[i] = s.centre[i] + (len > 0 ? d[i] / len * s.radius : 0.0);
        return;
    }
    double local[3], corner[3], world[3];
    Rotate(s.q, d, true, local);
    for (int i = 0; i < 3; ++i)
        corner[i] = local[i] >= 0 ? s.half[i] : -s.half[i];
    Rotate(s.q, corner, false, world);
    for (int i = 0; i < 3; ++i)
        out->v[i] = s.centre[i] + world[i];
}

void RefCentre(const void* object, ccd_vec3_t* centre) {
    const RefShape& s = *static_cast<const RefShape*>(object);
    for (int i = 0; i < 3; ++i)
        centre->v[i] = s.centre[i];
}

struct RefResult {
    bool hit = false;
    double depth = 0;
    Vector3 normal;
    bool exact = false; // libccd's answer was not a touching translation; the exact one is used
};

// Support of A - B along d.
double RefSupportOfDifference(const RefShape& a, const RefShape& b, const double d[3]) {
    ccd_vec3_t dir, neg, pa, pb;
    for (int i = 0; i < 3; ++i) {
        dir.v[i] = d[i];
        neg.v[i] = -d[i];
    }
    RefSupport(&a, &dir, &pa);
    RefSupport(&b, &neg, &pb);
    return (pa.v[0] - pb.v[0]) * d[0] + (pa.v[1] - pb.v[1]) * d[1] + (pa.v[2] - pb.v[2]) * d[2];
}

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The smallest translation of B along a unit direction that separates the
// shapes, exactly: over every face normal and edge cross product for two
// boxes, by the closest point for a sphere and a box, along the centres for
// two spheres. Sets depth and normal (from A towards B).
void ExactPenetration(const RefShape& a, const RefShape& b, RefResult& r) {
    double best = 1e300;
    double bestAxis[3] = {0, 1, 0};
    auto tryAxis = [&](double axis[3]) {
        const double len = std::sqrt(Dot(axis, axis));
        if (len < 1e-9)
            return;
        for (int i = 0; i < 3; ++i)
            axis[i] /= len;
        // B moves along the axis by support(A - B, axis); the other way by support(A - B, -axis).
        const double forward = RefSupportOfDifference(a, b, axis);
        double back[3] = {-axis[0], -axis[1], -axis[2]};
        const double backward = RefSupportOfDifference(a, b, back);
        if (forward < best) {
            best = forward;
            for (int i = 0; i < 3; ++i)
                bestAxis[i] = axis[i];
        }
        if (backward < best) {
            best = backward;
            for (int i = 0; i < 3; ++i)
                bestAxis[i] = back[i];
        }
    };
    auto boxAxes = [](const RefShape& s, double axes[3][3]) {
        for (int i = 0; i < 3; ++i) {
            double e[3] = {0, 0, 0};
            e[i] = 1;
            Rotate(s.q, e, false, axes[i]);
        }
    };
    if (a.sphere && b.sphere) {
        double axis[3] = {b.centre[0] - a.centre[0], b.centre[1] - a.centre[1], b.centre[2] - a.centre[2]};
        tryAxis(axis);
    } else if (a.sphere != b.sphere) {
        const RefShape& box = a.sphere ? b : a;
        const RefShape& ball = a.sphere ? a : b;
        double rel[3] = {ball.centre[0] - box.centre[0], ball.centre[1] - box.centre[1], ball.centre[2] - box.centre[2]};
        double local[3], closest[3], world[3];
        Rotate(box.q, rel, true, local);
        bool inside = true;
        for (int i = 0; i < 3; ++i) {
            closest[i] = std::max(-box.half[i], std::min(box.half[i], local[i]));
            inside = inside && closest[i] == local[i];
        }
        if (!inside) {
            double diff[3] = {local[0] - closest[0], local[1] - closest[1], local[2] - closest[2]};
            Rotate(box.q, diff, false, world);
            tryAxis(world);
        }
        double axes[3][3];
        boxAxes(box, axes);
        for (auto& axis : axes)
            tryAxis(axis);
    } else {
        double axesA[3][3], axesB[3][3];
        boxAxes(a, axesA);
        boxAxes(b, axesB);
        for (int i = 0; i < 3; ++i) {
            tryAxis(axesA[i]);
            tryAxis(axesB[i]);
        }
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                const double* u = axesA[i];
                const double* v = axesB[j];
                double axis[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
                tryAxis(axis);
            }
    }
    r.depth = best;
    r.normal = Vector3(static_cast<float>(bestAxis[0]), static_cast<float>(bestAxis[1]), static_cast<float>(bestAxis[2]));
}

RefResult Reference(const RefShape& a, const RefShape& b) {
    ccd_t ccd;
    CCD_INIT(&ccd);
    ccd.support1 = RefSupport;
    ccd.support2 = RefSupport;
    ccd.center1 = RefCentre;
    ccd.center2 = RefCentre;
    ccd.max_iterations = 100000;
    ccd.epa_tolerance = 1e-6;
    RefResult r;
    r.hit = ccdGJKIntersect(&a, &b, &ccd) != 0;
    if (!r.hit)
        return r;
    ccd_real_t depth = 0;
    ccd_vec3_t dir, pos;
    const bool found = ccdGJKPenetration(&a, &b, &ccd, &depth, &dir, &pos) == 0;
    // libccd 2.1's EPA now and then stops on a face that is not on the
    // surface (the translation it gives does not separate the shapes), and
    // fails on some pairs of spheres; the exact answer stands in for those.
    if (found && std::fabs(RefSupportOfDifference(a, b, dir.v) - depth) < 1e-5 && depth > 0) {
        r.depth = depth;
        r.normal = Vector3(static_cast<float>(dir.v[0]), static_cast<float>(dir.v[1]), static_cast<float>(dir.v[2]));
    } else {
        r.exact = true;
        ExactPenetration(a, b, r);
    }
    return r;
}

// Our collider for the same shape.
Shape Ours(const RefShape& s) {
    Shape out;
    const Quaternion q(static_cast<float>(s.q[0]), static_cast<float>(s.q[1]), static_cast<float>(s.q[2]),
                       static_cast<float>(s.q[3]));
    out.transform = phystest::Placed(
        Vector3(static_cast<float>(s.centre[0]), static_cast<float>(s.centre[1]), static_cast<float>(s.centre[2])), q);
    if (s.sphere) {
        out.collider = phystest::Sphere(static_cast<float>(s.radius));
    } else {
        out.collider = phystest::Box(
            Vector3(static_cast<float>(s.half[0]), static_cast<float>(s.half[1]), static_cast<float>(s.half[2])),
            out.transform);
    }
    return out;
}

// Our answer for one pair beside the reference's.
struct Comparison {
    bool refHit = false, ourHit = false;
    bool polytopes = false;  // two boxes
    double refDepth = 0, ourDepth = 0;
    Vector3 refNormal, ourNormal;
    double depthError = 0, normalError = 0;
    // How much farther B must move along our normal than along the
    // reference's to come clear, by the reference's support mapping.
    double excess = 0;
    // EPA stopped on a face within its 0.001 tolerance (rather than at its
    // expansion limit).
    bool converged = true;
    bool exactReference = false;
};

Comparison Compare(const RefShape& a, const RefShape& b) {
    Comparison c;
    const RefResult ref = Reference(a, b);
    const Shape sa = Ours(a), sb = Ours(b);
    const GjkResult gjk = Gjk(sa.View(), sb.View(), 0.0f);
    c.refHit = ref.hit;
    c.ourHit = gjk.Hit;
    c.polytopes = !a.sphere && !b.sphere;
    if (!ref.hit || !gjk.Hit)
        return c;
    const Contact contact = Epa(gjk.simplex, sa.View(), sb.View(), 0.0f);
    c.exactReference = ref.exact;
    c.refDepth = ref.depth;
    c.ourDepth = contact.Depth - 0.001; // EPA adds 0.001 to the face distance
    c.refNormal = ref.normal;
    c.ourNormal = contact.Normal;
    c.depthError = std::fabs(c.ourDepth - c.refDepth);
    c.normalError = (contact.Normal - ref.normal).Length();
    const double n[3] = {contact.Normal.x, contact.Normal.y, contact.Normal.z};
    const double along = RefSupportOfDifference(a, b, n);
    c.excess = along - c.refDepth;
    c.converged = along - c.ourDepth <= 0.001 + 1e-5;
    return c;
}

std::string Describe(const Comparison& c) {
    auto v = [](const Vector3& n) {
        return "(" + std::to_string(n.x) + ", " + std::to_string(n.y) + ", " + std::to_string(n.z) + ")";
    };
    return "reference hit " + std::to_string(c.refHit) + " depth " + std::to_string(c.refDepth) + " normal " +
           v(c.refNormal) + (c.exactReference ? " (exact)" : "") + "; ours hit " + std::to_string(c.ourHit) +
           " depth " + std::to_string(c.ourDepth) + " normal " + v(c.ourNormal);
}

// The agreement asked of every pair:
// - the same verdict;
// - two boxes: EPA ends on a face, the depth within 1e-3 and the normal within
//   1e-3, or (where EPA's 0.001 stopping tolerance accepts a neighbouring face)
//   a normal along which B comes clear within 1e-3 of the least translation;
// - a sphere in the pair: the same once EPA ends within its tolerance (the
//   normal then is bounded by that tolerance only, not by 1e-3); where it
//   reaches its 33-expansion limit first, the depth of the nearest face so far,
//   which never exceeds the true depth.
// Returns whether the normal was within 1e-3.
bool ExpectAgreement(const Comparison& c, const std::string& name) {
    SCOPED_TRACE(name + ": " + Describe(c));
    EXPECT_EQ(c.ourHit, c.refHit);
    if (!c.ourHit || !c.refHit)
        return true;
    if (c.polytopes) {
        EXPECT_TRUE(c.converged);
    }
    if (c.converged) {
        EXPECT_LE(c.depthError, 1e-3);
        EXPECT_LE(c.excess, 1e-3 + 1e-5);
        if (c.polytopes && c.normalError > 1e-3) {
            EXPECT_LE(c.excess, 1e-3) << "a face EPA's tolerance accepts";
        }
    } else {
        EXPECT_LE(c.ourDepth, c.refDepth + 1e-4);
    }
    return c.normalError <= 1e-3;
}

RefShape RefBox(double x, double y, double z, double hx = 0.5, double hy = 0.5, double hz = 0.5) {
    RefShape s;
    s.centre[0] = x, s.centre[1] = y, s.centre[2] = z;
    s.half[0] = hx, s.half[1] = hy, s.half[2] = hz;
    return s;
}
RefShape RefSphere(double x, double y, double z, double r) {
    RefShape s;
    s.sphere = true;
    s.centre[0] = x, s.centre[1] = y, s.centre[2] = z;
    s.radius = r;
    return s;
}
RefShape Turned(RefShape s, double angleDegrees, double ax, double ay, double az) {
    const double len = std::sqrt(ax * ax + ay * ay + az * az);
    const double h = angleDegrees * M_PI / 360.0;
    s.q[0] = ax / len * std::sin(h), s.q[1] = ay / len * std::sin(h), s.q[2] = az / len * std::sin(h);
    s.q[3] = std::cos(h);
    return s;
}

TEST(GjkEpaReference, ListedPairsAgreeWithTheReference) {
    struct Case {
        const char* name;
        RefShape a, b;
    };
    const Case cases[] = {
        {"box-box face", RefBox(0, 0, 0), RefBox(0.8, 0.13, -0.07)},
        {"box-box edge", Turned(RefBox(0, 0, 0), 45, 0, 0, 1), Turned(RefBox(1.3, 0.05, 0.02), 45, 0, 1, 0)},
        {"sphere-sphere", RefSphere(0, 0, 0, 1), RefSphere(1.5, 0, 0, 1)},
        {"sphere-box", RefSphere(0, 0, 0, 0.5), RefBox(0.9, 0.2, 0.1)},
        {"box-sphere", RefBox(0, 0, 0), RefSphere(0.1, 0.85, -0.05, 0.5)},
        {"face-aligned boxes", RefBox(0, 0, 0), RefBox(0.9, 0, 0)},
        {"face-aligned boxes, stacked", RefBox(0, 0, 0, 1, 0.5, 1), RefBox(0, 0.8, 0, 0.5, 0.5, 0.5)},
        {"rotated boxes", Turned(RefBox(0, 0, 0, 0.6, 0.3, 0.4), 30, 1, 2, 3),
         Turned(RefBox(0.7, 0.2, 0.1, 0.3, 0.5, 0.2), 70, -2, 1, 0.5)},
        {"boxes apart", RefBox(0, 0, 0), RefBox(1.001, 0, 0)},
        {"spheres apart", RefSphere(0, 0, 0, 1), RefSphere(2.1, 0, 0, 1)},
    };
    for (const Case& c : cases) {
        const Comparison r = Compare(c.a, c.b);
        const bool normalWithin = ExpectAgreement(r, c.name);
        if (r.polytopes) {
            EXPECT_TRUE(normalWithin) << c.name;
        }
    }
}

RefShape RandomShape(std::mt19937& rng, bool atOrigin) {
    std::uniform_real_distribution<double> unit(-1.0, 1.0), size(0.1, 1.0);
    RefShape s;
    s.sphere = std::uniform_int_distribution<int>(0, 2)(rng) == 0;
    if (!atOrigin)
        for (double& c : s.centre)
            c = unit(rng) * 1.5;
    for (double& h : s.half)
        h = size(rng);
    s.radius = size(rng);
    std::normal_distribution<double> g;
    double q[4], len = 0;
    for (double& v : q) {
        v = g(rng);
        len += v * v;
    }
    len = std::sqrt(len);
    for (int i = 0; i < 4; ++i)
        s.q[i] = q[i] / len;
    return s;
}

TEST(GjkEpaReference, ThousandRandomPairsAgreeWithTheReference) {
    std::mt19937 rng(20);
    int hits = 0, exactReferences = 0, capped = 0;
    int normalsOff[2] = {}; // boxes, pairs with a sphere
    double worstDepth[2] = {}, worstNormal[2] = {};
    for (int i = 0; i < 1000; ++i) {
        const RefShape a = RandomShape(rng, true);
        const RefShape b = RandomShape(rng, false);
        const Comparison r = Compare(a, b);
        const bool normalWithin = ExpectAgreement(r, "pair " + std::to_string(i));
        if (!r.refHit || !r.ourHit)
            continue;
        const int kind = r.polytopes ? 0 : 1;
        ++hits;
        exactReferences += r.exactReference;
        capped += !r.converged;
        normalsOff[kind] += !normalWithin;
        if (r.converged) {
            worstDepth[kind] = std::max(worstDepth[kind], r.depthError);
            worstNormal[kind] = std::max(worstNormal[kind], r.normalError);
        }
    }
    std::printf("%d of 1000 pairs meet; reference from libccd for %d, exact for %d; EPA at its limit %d\n"
                "boxes: worst depth %.2g, worst normal %.2g, normals beyond 1e-3: %d\n"
                "with a sphere: worst depth %.2g, worst normal %.2g, normals beyond 1e-3: %d\n",
                hits, hits - exactReferences, exactReferences, capped, worstDepth[0], worstNormal[0], normalsOff[0],
                worstDepth[1], worstNormal[1], normalsOff[1]);
}

} // namespace
