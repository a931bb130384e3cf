#include "physics/CollisionSystem.h"

#include "core/BusEvents.h"
#include "core/EventBus.h"
#include "ecs/EntityLoop.h"
#include "physics/PairTests.h"

#include <algorithm>
#include <cmath>

namespace {

// |x| + |y| + |z| below this ends the motion.
constexpr float kRestSpeed = 0.05f;

void SettleAndStore(Vector3 v, RigidBodyComponent& body) {
    if (std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z) < kRestSpeed)
        v = Vector3();
    body.Velocity = v;
}

} // namespace

CollisionSystem::CollisionSystem() {
    ecs::SetSignatureBits<CollisionObjectComponent, RigidBodyComponent, TransformComponent>(bodies_.required);
    ecs::SetSignatureBits<CollisionObjectComponent, TransformComponent>(colliders_.required);
}

void CollisionSystem::HandleEvent(float dt, bool) {
    solver_.Clear();
    ForEachEntity(dt);
    solver_.Finish(dt);
}

namespace {

// An entry's flags. An outer collider passes over every entry that has one of
// the flags it rejects: the pair test would stop before the contact.
constexpr std::uint8_t kChecked = 1;    // IsChecked
constexpr std::uint8_t kTrigger = 2;    // IsTrigger
constexpr std::uint8_t kNotTrigger = 4; // IsTrigger clear
constexpr std::uint8_t kStatic = 8;     // IsStatic
constexpr std::uint8_t kPassOver = 16;  // type NONE, or not active when gathered
constexpr std::uint8_t kSphere = 32;
constexpr std::uint8_t kPlane = 64;

constexpr std::size_t kNoEntry = static_cast<std::size_t>(-1);

// The body that a collider without one is tested and answered with.
const RigidBodyComponent kDefaultBody;

std::uint8_t FlagsOf(const CollisionObjectComponent& c) {
    std::uint8_t f = c.IsTrigger ? kTrigger : kNotTrigger;
    if (c.IsChecked)
        f |= kChecked;
    if (c.IsStatic)
        f |= kStatic;
    if (c.Type == ColliderType::NONE)
        f |= kPassOver;
    else if (c.Type == ColliderType::SPHERE)
        f |= kSphere;
    else if (c.Type == ColliderType::PLANE)
        f |= kPlane;
    return f;
}

// The flags of the entries that an outer collider with these flags never
// meets: itself and every collider that was an outer one before it, those
// the rules of the pair leave out, and colliders of no type.
std::uint8_t RejectedBy(const CollisionObjectComponent& a, const RigidBodyComponent& body) {
    std::uint8_t reject = kChecked | kPassOver;
    if (body.IsAsleep)
        reject |= kNotTrigger; // an asleep body meets only triggers
    if (a.IsTrigger)
        reject |= kTrigger;
    if (a.IsStatic)
        reject |= kStatic;
    return reject;
}

} // namespace

void CollisionSystem::DescribeShape(Shape& s, const CollisionObjectComponent& c, const TransformComponent& t,
                                    const RigidBodyComponent& body, float dt) {
    s.world = SweptBounds(c.Bounds, t, body, dt);
    if (c.Type == ColliderType::SPHERE) {
        s.centre = MovedSphereCentre(c, t, body, dt);
        s.radius = ScaledSphereRadius(c, t);
    } else if (c.Type == ColliderType::PLANE) {
        s.plane = PlaneFacesOf(c, t, body, dt);
        s.doubleSided = c.DoubleSided;
    }
}

void CollisionSystem::ForEachEntity(float dt) {
    GatherOthers(dt);
    ecs::ForEachEntity<CollisionObjectComponent, TransformComponent, RigidBodyComponent>(
        *archetypeMgr, bodies_,
        [&](ecs::EntityId id, CollisionObjectComponent& collider, TransformComponent& transform,
            RigidBodyComponent& body) {
            if (collider.Type == ColliderType::NONE || (collider.IsStatic && !body.IsKinematic))
                return;
            collider.IsChecked = true;
            const std::size_t self = EntryOf(id);
            if (self != kNoEntry)
                flags_[self] |= kChecked;
            ForEachOtherEntity(Outer{id, collider, transform, body, dt}, self);
        });
}

void CollisionSystem::GatherOthers(float dt) {
    others_.clear();
    flags_.clear();
    shapes_.clear();
    archetypes_.clear();
    place_.clear();
    const ecs::Entity* records = archetypeMgr->entityMgr->entities.data();
    // The rigid body column is looked up once per archetype (it may be missing).
    archetypeMgr->ForEachMatch(colliders_, [&](ecs::Archetype& arch) {
        CollisionObjectComponent* colliders = arch.componentArray.Column<CollisionObjectComponent>();
        TransformComponent* transforms = arch.componentArray.Column<TransformComponent>();
        RigidBodyComponent* bodies = arch.componentArray.Column<RigidBodyComponent>();
        if (colliders == nullptr || transforms == nullptr)
            return;
        const ecs::ComponentArray& rows = arch.componentArray;
        const std::size_t n = std::min<std::size_t>(rows.rowCount, ecs::kArchetypeRows);
        archetypes_.push_back({&arch, others_.size(), n});
        for (std::size_t r = 0; r < n; ++r) {
            const ecs::EntityId id = rows.rowToEntity[r];
            others_.push_back({id, &colliders[r], &transforms[r], bodies != nullptr ? &bodies[r] : nullptr});
            flags_.push_back(kPassOver);
            shapes_.emplace_back();
            if (records[id].active)
                Describe(others_.size() - 1, dt);
        }
    });
    SortSpans();
}

bool CollisionSystem::SpanOf(const Shape& s, std::uint8_t flags, float& lo, float& hi) {
    if ((flags & kPlane) != 0)
        return false;
    // The bounds pre-test looks at the bounds, a sphere's test with another
    // sphere at its moved centre (up to a little over its radius).
    lo = s.world.mMin.x;
    hi = s.world.mMax.x;
    if ((flags & kSphere) != 0) {
        if (!(s.radius >= 0.0f))
            return false;
        const float r = s.radius * 1.001f;
        lo = std::min(lo, s.centre.x - r);
        hi = std::max(hi, s.centre.x + r);
    }
    if (!std::isfinite(lo) || !std::isfinite(hi) || lo > hi)
        return false;
    // Room for rounding, and for the small changes of velocity a contact
    // makes (an entry whose stretch leaves this is met by every later one).
    const float pad = (hi - lo) * 0.01f + (std::fabs(lo) + std::fabs(hi)) * 1e-5f + 1e-5f;
    lo -= pad;
    hi += pad;
    return true;
}

void CollisionSystem::SortSpans() {
    const std::size_t n = others_.size();
    spanLo_.assign(n, 0.0f);
    spanHi_.assign(n, 0.0f);
    place_.assign(n, Place::None);
    sorted_.clear();
    always_.clear();
    std::vector<float>& widths = sortedLo_; // for the median only
    widths.clear();
    for (std::size_t i = 0; i < n; ++i) {
        if ((flags_[i] & kPassOver) != 0)
            continue;
        if (!SpanOf(shapes_[i], flags_[i], spanLo_[i], spanHi_[i])) {
            place_[i] = Place::Always;
            always_.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        place_[i] = Place::Sorted;
        sorted_.push_back(static_cast<std::uint32_t>(i));
        widths.push_back(spanHi_[i] - spanLo_[i]);
    }
    // A few very wide entries would widen every search: they are met always.
    if (!widths.empty()) {
        std::nth_element(widths.begin(), widths.begin() + static_cast<std::ptrdiff_t>(widths.size() / 2),
                         widths.end());
        const float limit = 4.0f * widths[widths.size() / 2];
        std::erase_if(sorted_, [&](std::uint32_t i) {
            if (spanHi_[i] - spanLo_[i] <= limit)
                return false;
            place_[i] = Place::Always;
            always_.push_back(i);
            return true;
        });
    }
    std::sort(sorted_.begin(), sorted_.end(), [&](std::uint32_t a, std::uint32_t b) { return spanLo_[a] < spanLo_[b]; });
    sortedLo_.clear();
    widest_ = 0.0f;
    for (std::uint32_t i : sorted_) {
        sortedLo_.push_back(spanLo_[i]);
        widest_ = std::max(widest_, spanHi_[i] - spanLo_[i]);
    }
    widest_ = widest_ * 1.01f + 1e-4f;
}

void CollisionSystem::Candidates(float lo, float hi) {
    candidates_.clear();
    // Every sorted entry that overlaps [lo, hi] starts at or after lo minus
    // the widest stretch.
    const auto first = std::lower_bound(sortedLo_.begin(), sortedLo_.end(), lo - widest_);
    const auto last = std::upper_bound(first, sortedLo_.end(), hi);
    for (auto k = first; k != last; ++k) {
        const std::uint32_t i = sorted_[static_cast<std::size_t>(k - sortedLo_.begin())];
        if (spanHi_[i] >= lo)
            candidates_.push_back(i);
    }
    candidates_.insert(candidates_.end(), always_.begin(), always_.end());
    std::sort(candidates_.begin(), candidates_.end());
    candidates_.erase(std::unique(candidates_.begin(), candidates_.end()), candidates_.end());
}

void CollisionSystem::Describe(std::size_t i, float dt) {
    const Other& o = others_[i];
    const CollisionObjectComponent& c = *o.collider;
    const TransformComponent& t = *o.transform;
    flags_[i] = FlagsOf(c);
    Shape& s = shapes_[i];
    const RigidBodyComponent& body = o.body != nullptr ? *o.body : kDefaultBody;
    DescribeShape(s, c, t, body, dt);
    if (i < place_.size() && place_[i] == Place::Sorted) {
        float lo = 0.0f, hi = 0.0f;
        if (!SpanOf(s, flags_[i], lo, hi) || lo < spanLo_[i] || hi > spanHi_[i]) {
            place_[i] = Place::Always;
            always_.push_back(static_cast<std::uint32_t>(i));
        }
    }
}

std::size_t CollisionSystem::EntryOf(ecs::EntityId id) const {
    const ecs::Entity& r = archetypeMgr->entityMgr->entities[id];
    for (const ArchetypeEntries& a : archetypes_)
        if (a.archetype == r.archetype) {
            const std::size_t i = a.first + r.row;
            return r.row < a.rows && others_[i].id == id ? i : kNoEntry;
        }
    return kNoEntry;
}

void CollisionSystem::ForEachOtherEntity(const Outer& a, std::size_t self) {
    const ecs::Entity* records = archetypeMgr->entityMgr->entities.data();
    const bool aSphere = a.collider.Type == ColliderType::SPHERE;
    const bool aPlane = a.collider.Type == ColliderType::PLANE;
    // The outer collider's side, read again after each of its contacts (the
    // response changes its velocity, so a sphere's moved centre too).
    Shape mine;
    std::uint8_t reject = 0;
    auto readOuter = [&] {
        if (self != kNoEntry)
            mine = shapes_[self];
        else
            DescribeShape(mine, a.collider, a.transform, a.body, a.dt);
        reject = RejectedBy(a.collider, a.body);
    };
    readOuter();

    // Everything here but the test of the pair itself only passes over pairs
    // whose test would stop before a contact, on the same values.
    auto visit = [&](std::size_t j) {
        const std::uint8_t f = flags_[j];
        if ((f & reject) != 0)
            return false;
        const Shape& s = shapes_[j];
        if ((f & kPlane) != 0) {
            if (aPlane)
                return false; // two planes never meet
            if (aSphere && SphereClearOfPlane(mine.centre, mine.radius, s.plane, s.doubleSided))
                return false;
        } else if (aPlane) {
            if ((f & kSphere) != 0 && SphereClearOfPlane(s.centre, s.radius, mine.plane, mine.doubleSided))
                return false;
        } else {
            if (aSphere && (f & kSphere) != 0) {
                if (SpheresClearlyApart(mine.centre, mine.radius, s.centre, s.radius))
                    return false;
            } else if (!WorldBoundsOverlap(mine.world, s.world)) {
                return false; // the pair's bounds pre-test fails
            }
        }
        const Other& b = others_[j];
        // A handler of an earlier contact may have destroyed it.
        if (!records[b.id].active)
            return false;
        if (!TestPair(a, b))
            return false;
        Describe(j, a.dt);
        if (self != kNoEntry)
            Describe(self, a.dt);
        readOuter();
        return true;
    };

    // Only the entries whose stretch of x meets the outer collider's can
    // pass the quick tests; a plane meets everything. When a contact moves
    // the outer collider's own stretch beyond the one searched, the rest of
    // the entries are all visited.
    float lo = 0.0f, hi = 0.0f;
    std::size_t from = 0;
    if (!aPlane && SpanOf(mine, FlagsOf(a.collider), lo, hi)) {
        // Searched a little wider, so that the outer collider's own contacts
        // seldom move it out.
        const float room = (hi - lo) * 0.02f;
        lo -= room;
        hi += room;
        Candidates(lo, hi);
        from = others_.size();
        for (std::size_t k = 0; k < candidates_.size(); ++k) {
            const std::size_t j = candidates_[k];
            if (!visit(j))
                continue;
            float nowLo = 0.0f, nowHi = 0.0f;
            if (!SpanOf(mine, FlagsOf(a.collider), nowLo, nowHi) || nowLo < lo || nowHi > hi) {
                from = j + 1;
                break;
            }
        }
    }
    for (std::size_t j = from; j < others_.size(); ++j)
        visit(j);
}

bool CollisionSystem::TestPair(const Outer& a, const Other& other) {
    const CollisionObjectComponent& b = *other.collider;
    if (b.IsChecked)
        return false;
    if (a.body.IsAsleep && !b.IsTrigger)
        return false;
    if (b.Type == ColliderType::NONE)
        return false;
    if (a.collider.IsTrigger && b.IsTrigger)
        return false;
    if (a.collider.IsStatic && b.IsStatic)
        return false;
    // Without a body of its own the other side is tested and answered with a
    // default body.
    const RigidBodyComponent& testBody = other.body != nullptr ? *other.body : kDefaultBody;

    const Contact contact = TestSweptColliderPair(ColliderView{a.collider, a.transform, a.body},
                                                  ColliderView{b, *other.transform, testBody}, a.dt);
    if (!contact.Hit)
        return false;
    if (a.collider.IsTrigger || b.IsTrigger) {
        Event::GetEventBus().Publish(Tarnex::CollideTriggerEvent(a.id, other.id));
        return true;
    }
    Event::GetEventBus().Publish(Tarnex::CollideEvent(a.id, other.id));
    solver_.Answer(contact, ContactSide{a.collider, a.transform, &a.body}, ContactSide{b, *other.transform, other.body},
                   a.dt);
    return true;
}

namespace {

// Steps 3 to 10 of the response, with the inverse masses and the restitution
// the caller chose.
void ApplyImpulse(const Vector3& n, RigidBodyComponent& a, bool aMoves, float invMassA, RigidBodyComponent& b,
                  bool bMoves, float invMassB, float restitution) {
    const float invMassSum = invMassA + invMassB;
    Vector3 vA = a.Velocity, vB = b.Velocity;

    Vector3 rv = vB - vA;
    const float vn = Vector3::Dot(rv, n);
    if (vn >= 0.0f)
        return;
    const float j = -(1.0f + restitution) * vn / invMassSum;
    const Vector3 impulse = n * j;
    if (aMoves)
        vA -= impulse * invMassA;
    if (bMoves)
        vB += impulse * invMassB;

    rv = vB - vA;
    Vector3 t = rv - n * Vector3::Dot(rv, n);
    const float tLength = t.Length();
    if (tLength != 0.0f)
        t = t / tLength;
    const float staticFriction = std::sqrt(a.StaticFriction * a.StaticFriction + b.StaticFriction * b.StaticFriction);
    const float jt = Vector3::Dot(-rv, t) / invMassSum;
    Vector3 friction;
    if (staticFriction * j > std::fabs(jt)) {
        friction = t * jt;
    } else {
        const float dynamicFriction =
            std::sqrt(a.DynamicFriction * a.DynamicFriction + b.DynamicFriction * b.DynamicFriction);
        friction = t * dynamicFriction * (-j);
    }
    if (aMoves) {
        vA -= friction * invMassA;
        SettleAndStore(vA, a);
    }
    if (bMoves) {
        vB += friction * invMassB;
        SettleAndStore(vB, b);
    }
}

bool Convex(ColliderType t) {
    return t == ColliderType::SPHERE || t == ColliderType::CUBOID || t == ColliderType::MESH;
}

// The middle of a convex shape after dt of its body's motion: a sphere's
// centre, otherwise the middle of its placed bounds.
Vector3 MiddleOf(const ColliderView& v, float dt) {
    if (v.collider.Type == ColliderType::SPHERE)
        return MovedSphereCentre(v.collider, v.transform, v.body, dt);
    const Aabb placed = WorldBounds(v.collider.Bounds, v.transform);
    return (placed.mMin + placed.mMax) * 0.5f + v.body.Velocity * dt;
}

// How far the two shapes overlap along the contact's normal, where the pair
// test placed them.
float OverlapOf(const Contact& c, const ColliderView& a, const ColliderView& b, float dt) {
    const ColliderType ta = a.collider.Type, tb = b.collider.Type;
    if (ta == ColliderType::PLANE || tb == ColliderType::PLANE) {
        if (ta == ColliderType::SPHERE || tb == ColliderType::SPHERE) {
            const ColliderView& sphere = ta == ColliderType::SPHERE ? a : b;
            return ScaledSphereRadius(sphere.collider, sphere.transform) - c.Depth; // Depth: the centre's height
        }
        return -c.Depth; // Depth: the deepest point's height, below 0
    }
    if (ta == ColliderType::SPHERE && tb == ColliderType::SPHERE) {
        const float apart = (MovedSphereCentre(b.collider, b.transform, b.body, dt) -
                             MovedSphereCentre(a.collider, a.transform, a.body, dt))
                                .Length();
        return ScaledSphereRadius(a.collider, a.transform) + ScaledSphereRadius(b.collider, b.transform) - apart;
    }
    return c.Depth - 0.001f; // the depth of the polytope's face, plus 0.001
}

// Whether gravity presses along the normal: the contact carries a weight.
bool BearsWeight(const Vector3& n, const RigidBodyComponent& body, bool moves) {
    if (!moves || !body.CalGravity || body.InvMass == 0.0f)
        return false;
    const float g = body.Gravity.Length();
    return g > 0.0f && std::fabs(Vector3::Dot(body.Gravity, n)) > 0.5f * g;
}

} // namespace

void ContactSolver::Answer(Contact contact, const ContactSide& a, const ContactSide& b, float dt) {
    RigidBodyComponent standInA, standInB; // the default body of a side without one
    RigidBodyComponent& bodyA = a.body != nullptr ? *a.body : standInA;
    RigidBodyComponent& bodyB = b.body != nullptr ? *b.body : standInB;
    if ((!bodyA.IsKinematic && !bodyB.IsKinematic) || (a.collider.IsStatic && b.collider.IsStatic))
        return;
    const bool aMoves = a.body != nullptr && bodyA.IsKinematic && !a.collider.IsStatic;
    const bool bMoves = b.body != nullptr && bodyB.IsKinematic && !b.collider.IsStatic;
    const float invMassA = aMoves ? std::max(bodyA.InvMass, 0.0f) : 0.0f;
    const float invMassB = bMoves ? std::max(bodyB.InvMass, 0.0f) : 0.0f;
    if (invMassA + invMassB == 0.0f)
        return;

    const ColliderView viewA{a.collider, a.transform, bodyA}, viewB{b.collider, b.transform, bodyB};
    float overlap = 0.0f;
    const Vector3 crossing = MiddleOf(viewA, 0.0f) - MiddleOf(viewB, 0.0f);
    if (Convex(a.collider.Type) && Convex(b.collider.Type) && Vector3::Dot(crossing, contact.Normal) > 0.0f &&
        Vector3::Dot(MiddleOf(viewA, dt) - MiddleOf(viewB, dt), contact.Normal) < 0.0f) {
        // A fast body has run past the other's middle within the step: the
        // contact is the one on the side it came from.
        contact.Flip();
        const Vector3& n = contact.Normal;
        overlap = Vector3::Dot(GjkSupport(viewA, n, dt), n) - Vector3::Dot(GjkSupport(viewB, -n, dt), n);
    } else {
        overlap = OverlapOf(contact, viewA, viewB, dt);
    }

    const Vector3& n = contact.Normal;
    const Vector3 approach = bodyB.Velocity - bodyA.Velocity;
    const float closing = -Vector3::Dot(approach, n);
    float restitution = bodyA.Restitution * bodyB.Restitution;
    if (closing < kRestingSpeed)
        restitution = 0.0f;
    else if (BearsWeight(n, bodyA, aMoves) || BearsWeight(n, bodyB, bMoves))
        restitution *= (closing - kRestingSpeed) / closing;
    ApplyImpulse(n, bodyA, aMoves, invMassA, bodyB, bMoves, invMassB, restitution);

    contacts_.push_back({a.body, b.body, &a.transform, &b.transform, aMoves, bMoves, aMoves && !bodyA.IsAsleep,
                         bMoves && !bodyB.IsAsleep, invMassA, invMassB, n, overlap, approach});
}

void ContactSolver::Support(Kept& k, float dt) {
    const Vector3 vA = k.a != nullptr ? k.a->Velocity : Vector3();
    const Vector3 vB = k.b != nullptr ? k.b->Velocity : Vector3();
    const Vector3 rv = vB - vA;
    const float vn = Vector3::Dot(rv, k.normal);
    if (vn >= 0.0f)
        return;
    float stop = -vn;
    if (dt > 0.0f) {
        // Closing by what is still open at the end of the step is allowed.
        const float overlapAfter = k.overlap - Vector3::Dot(rv - k.approach, k.normal) * dt;
        if (overlapAfter <= 0.0f)
            return;
        stop = std::min(stop, overlapAfter / dt);
    }
    const float j = stop / (k.invMassA + k.invMassB);
    if (k.aMoves)
        SettleAndStore(vA - k.normal * (j * k.invMassA), *k.a);
    if (k.bMoves)
        SettleAndStore(vB + k.normal * (j * k.invMassB), *k.b);
}

void ContactSolver::Finish(float dt) {
    if (contacts_.empty())
        return;
    for (int pass = 0; pass < kSupportPasses; ++pass)
        for (Kept& k : contacts_)
            Support(k, dt);

    shifts_.clear();
    shifted_.clear();
    shiftOf_.clear();
    auto slot = [&](TransformComponent* t) {
        const auto [it, added] = shiftOf_.try_emplace(t, static_cast<std::uint32_t>(shifts_.size()));
        if (added) {
            shifts_.emplace_back();
            shifted_.push_back(t);
        }
        return it->second;
    };
    open_.clear();
    for (const Kept& k : contacts_) {
        const float weightA = k.aShifts ? k.invMassA : 0.0f, weightB = k.bShifts ? k.invMassB : 0.0f;
        if (weightA + weightB == 0.0f)
            continue;
        const Vector3 vA = k.a != nullptr ? k.a->Velocity : Vector3();
        const Vector3 vB = k.b != nullptr ? k.b->Velocity : Vector3();
        const float parting = Vector3::Dot(vB - vA, k.normal);
        if (parting > kRestingSpeed)
            continue; // they come apart by themselves
        const float overlap = k.overlap - (parting - Vector3::Dot(k.approach, k.normal)) * dt;
        open_.push_back({slot(k.transformA), slot(k.transformB), weightA, weightB, k.normal, overlap});
    }
    for (int pass = 0; pass < kPositionPasses; ++pass) {
        for (const Open& o : open_) {
            const float overlap = o.overlap - Vector3::Dot(shifts_[o.b] - shifts_[o.a], o.normal);
            if (overlap <= kSlop)
                continue;
            const float share = kShare * (overlap - kSlop) / (o.weightA + o.weightB);
            shifts_[o.a] -= o.normal * (share * o.weightA);
            shifts_[o.b] += o.normal * (share * o.weightB);
        }
    }
    for (std::size_t i = 0; i < shifted_.size(); ++i) {
        if (shifts_[i] == Vector3())
            continue;
        shifted_[i]->Position += shifts_[i];
        shifted_[i]->Dirty = true;
    }
}

void ResolveCollisionImpulse(const Contact& contact, const CollisionObjectComponent& colliderA, RigidBodyComponent& a,
                             const CollisionObjectComponent& colliderB, RigidBodyComponent& b) {
    if ((!a.IsKinematic && !b.IsKinematic) || (colliderA.IsStatic && colliderB.IsStatic))
        return;
    if (a.InvMass + b.InvMass == 0.0f)
        return;
    ApplyImpulse(contact.Normal, a, a.IsKinematic && !colliderA.IsStatic, a.InvMass, b,
                 b.IsKinematic && !colliderB.IsStatic, b.InvMass, a.Restitution * b.Restitution);
}
