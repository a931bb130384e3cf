/*
 * Exercises the transform components and the systems that carry transforms down a tree, first on
 * single objects and then inside a small ecs::World. Tests in the world build trees through the
 * fixture's helpers, which link parent and child in both directions, and then emit updates or
 * destroy an entity. Results are read back from the components, where Position is the local value
 * after conversion and GetWorldPosition is the outcome of the whole chain. The helpers write
 * Position straight into the field, so the first update relies on the Dirty flag a new component
 * starts with.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <rttr/type>

#include "core/transform/TransformComponent.h"
#include "core/transform/TransformSystems.h"
#include "ecs/SystemMgr.h"
#include "ecs/World.h"

namespace {

using ecs::EntityId;

// Rounding in matrix and quaternion arithmetic rules out exact comparison, hence the absolute
// tolerance per axis. The checks are non-fatal, so one bad axis does not hide the others. A
// failure is reported at these lines and not at the caller's, which is why callers pass a label.
void ExpectVec(const Vector3& v, float x, float y, float z, const char* what = "") {
    EXPECT_NEAR(v.x, x, 1e-5f) << what;
    EXPECT_NEAR(v.y, y, 1e-5f) << what;
    EXPECT_NEAR(v.z, z, 1e-5f) << what;
}

TEST(TransformComponent, DefaultsAndCopyCarryEveryField) {
    TransformComponent t;
    EXPECT_TRUE(t.Dirty);
    EXPECT_TRUE(t.UpdatePositionFromParent);
    EXPECT_EQ(t.WorldMatrix.ToElements(), Matrix4x4::Identity().ToElements());

    TransformComponent src({1, 2, 3}, Quaternion(0, 0, 0, 1), {2, 2, 2});
    // The constructor has already built the matrix: m30 carries the x translation, and with an
    // identity rotation m00 is the bare x scale.
    EXPECT_FLOAT_EQ(src.WorldMatrix.m30, 1.0f);
    EXPECT_FLOAT_EQ(src.WorldMatrix.m00, 2.0f);
    // Both flags default to true, so they are set to false here; an assignment that skipped one
    // would leave true in dst.
    src.UpdatePositionFromParent = false;
    src.EulerAngles = {10, 20, 30};
    src.Dirty = false;
    TransformComponent dst;
    dst = src;
    ExpectVec(dst.Position, 1, 2, 3);
    ExpectVec(dst.EulerAngles, 10, 20, 30);
    EXPECT_FALSE(dst.UpdatePositionFromParent);
    EXPECT_FALSE(dst.Dirty);
    // The rotation goes through Quaternion::operator=: over the default identity
    // an identity with positive w is stored negated.
    EXPECT_FLOAT_EQ(dst.Rotation.w, -1.0f);
    // A fresh target gives the move the same default identity to compare signs with as the copy
    // had, so w flips from 1 to -1 again.
    TransformComponent moved;
    moved = std::move(src);
    EXPECT_FLOAT_EQ(moved.Rotation.w, -1.0f);
    EXPECT_EQ(src.Position, (Vector3{1, 2, 3})) << "a move leaves the source as it was";
}

// Vectors are compared whole, so this pins the order of the reflected properties as well as their
// names. Dirty, WorldMatrix and EulerAngles are not among the reflected ones.
TEST(TransformComponent, ReflectedNamesAndRotationThroughAssignment) {
    const struct {
        rttr::type type;
        const char* name;
        std::vector<std::string> properties;
    } cases[] = {
        {rttr::type::get<TransformComponent>(), "Transform", {"Position", "Rotation", "Scale", "UpdatePositionFromParent"}},
        {rttr::type::get<ParentComponent>(), "Parent", {"m_ParentID", "m_NewChild"}},
        {rttr::type::get<ChildrenComponent>(), "Children", {"m_ChildrenID"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.type.get_name().to_string(), c.name);
        std::vector<std::string> names;
        for (const auto& p : c.type.get_properties())
            names.push_back(p.get_name().to_string());
        EXPECT_EQ(names, c.properties) << c.name;
    }
    TransformComponent t;
    // A false result would mean that the property was not written, so the test stops there. The
    // input has length 2: normalising gives w = 1, and the sign choice then turns it into -1.
    ASSERT_TRUE(rttr::type::get<TransformComponent>().get_property("Rotation").set_value(t, Quaternion(0, 0, 0, 2)));
    EXPECT_FLOAT_EQ(t.Rotation.w, -1.0f) << "normalised, sign chosen against the row's identity";
}

TEST(TransformComponent, DirectionsUseTheLocalRotation) {
    TransformComponent t;
    // The angle is in degrees. A quarter turn about Y takes -Z to -X and +X to -Z, which gives the
    // two components checked below. No system has run, so the directions come from Rotation and
    // not from an updated matrix.
    t.SetRotation(Quaternion::FromAxisAngle(90.0f, {0, 1, 0}));
    EXPECT_TRUE(t.Dirty);
    const Vector3 f = t.Forward();
    const Vector3 r = t.Right();
    EXPECT_NEAR(f.x, -1.0f, 1e-5f);
    EXPECT_NEAR(r.z, -1.0f, 1e-5f);
}

// gtest makes a new instance for each TEST_F, so the world, its entity ids and the log start
// afresh and no test depends on another.
class HierarchyFixture : public testing::Test {
protected:
    ecs::World w;
    // Ids as decimal text, in the order in which EntityDestroyed was delivered.
    std::vector<std::string> destroyed;

    void SetUp() override {
        w.Init();
        w.componentMgr->RegisterComponent<TransformComponent>();
        w.componentMgr->RegisterComponent<ParentComponent>();
        w.componentMgr->RegisterComponent<ChildrenComponent>();
        // Listening before the deletion system, the log sees each entity before its subtree.
        w.eventMgr->GetChannel<ecs::EntityDestroyed>()->Attach(
            +[](void* self, EntityId id) { static_cast<HierarchyFixture*>(self)->destroyed.push_back(std::to_string(id)); },
            this);
        w.systemMgr->RegisterSystem<HierarchyDeletionSystem>();
        w.systemMgr->RegisterSystem<UpdateTransformSystem>();
        w.systemMgr->RegisterSystem<HierarchyTransformSystem>();
    }
    // One call stands for one frame; nothing else drives the systems, so a test controls exactly
    // how many passes run.
    void Frame() { w.systemMgr->OnUpdate.Emit(); }

    // The entity has no ParentComponent, which makes it the top of a tree. Ids passed in children
    // are only listed; their m_ParentID is left for the caller to set.
    EntityId Root(Vector3 position, std::vector<EntityId> children = {}) {
        auto* a = w.archetypeMgr->GetOrCreateArchetype<TransformComponent, ChildrenComponent>();
        EntityId id = a->CreateEntity()->id;
        T(id).Position = position;
        w.GetComponent<ChildrenComponent>(id)->m_ChildrenID = std::move(children);
        return id;
    }
    // Links both sides: the child names its parent, and the parent's list gains the child. The
    // parent must own a ChildrenComponent, so it has to come from Root or from Child with
    // withChildren set; otherwise there is no list to append to.
    EntityId Child(EntityId parent, Vector3 position, bool withChildren = false) {
        ecs::Archetype* a = withChildren
                                ? w.archetypeMgr->GetOrCreateArchetype<TransformComponent, ParentComponent, ChildrenComponent>()
                                : w.archetypeMgr->GetOrCreateArchetype<TransformComponent, ParentComponent>();
        EntityId id = a->CreateEntity()->id;
        T(id).Position = position;
        w.GetComponent<ParentComponent>(id)->m_ParentID = parent;
        w.GetComponent<ChildrenComponent>(parent)->m_ChildrenID.push_back(id);
        return id;
    }
    // Dereferences without a check, so the entity must have a transform. The reference points into
    // component storage, so tests ask again instead of keeping it.
    TransformComponent& T(EntityId id) { return *w.GetComponent<TransformComponent>(id); }
};

// In the first frame the child's 7 is taken as a world position and becomes 7 - 5 = 2 relative to
// the root. Clearing UpdatePositionFromParent is what stops the second frame from converting that
// 2 again.
TEST_F(HierarchyFixture, AChildLoadedAtItsWorldPositionBecomesParentRelative) {
    const EntityId root = Root({5, 0, 0});
    const EntityId child = Child(root, {7, 0, 0});
    Frame();
    ExpectVec(T(child).Position, 2, 0, 0, "local position");
    ExpectVec(T(child).GetWorldPosition(), 7, 0, 0, "world position");
    EXPECT_FALSE(T(child).UpdatePositionFromParent);
    EXPECT_FALSE(w.GetComponent<ParentComponent>(child)->m_NewChild);
    EXPECT_FALSE(T(child).Dirty);
    EXPECT_FALSE(T(root).Dirty);

    // Scaling the root rebuilds the tree; the child's offset scales with it.
    T(root).SetScale({2, 2, 2});
    Frame();
    ExpectVec(T(root).GetWorldPosition(), 5, 0, 0);
    ExpectVec(T(child).GetWorldPosition(), 9, 0, 0, "5 + 2 x 2");
    ExpectVec(T(child).Position, 2, 0, 0, "converted once only");
    EXPECT_FALSE(T(root).Dirty);
    EXPECT_FALSE(T(child).Dirty);
}

// Only mid is converted, 3 - 1 = 2. The leaf's 10 is read as already local, so its world x is 1 +
// 2 + 10 = 13. The loner has neither parent nor children, and its world position is simply its
// own.
TEST_F(HierarchyFixture, DeeperLevelsGetTheirMatricesAndOnlyInnerNodesAreConverted) {
    const EntityId root = Root({1, 0, 0});
    const EntityId mid = Child(root, {3, 0, 0}, true);
    const EntityId leaf = Child(mid, {10, 0, 0});
    const EntityId loner = w.archetypeMgr->GetOrCreateArchetype<TransformComponent>()->CreateEntity()->id;
    T(loner).Position = {0, 4, 0};
    Frame();
    ExpectVec(T(mid).Position, 2, 0, 0);
    ExpectVec(T(leaf).Position, 10, 0, 0, "a leaf below the first level keeps its data");
    EXPECT_TRUE(T(leaf).UpdatePositionFromParent);
    ExpectVec(T(leaf).GetWorldPosition(), 13, 0, 0);
    ExpectVec(T(loner).GetWorldPosition(), 0, 4, 0);
    for (EntityId id : {root, mid, leaf, loner})
        EXPECT_FALSE(T(id).Dirty) << id;
}

// Updates reach a child through the parent's m_ChildrenID, so naming a parent in m_ParentID is not
// enough. The orphan keeps its Dirty flag and its initial identity matrix, hence a world position
// of zero.
TEST_F(HierarchyFixture, AnEntityItsParentDoesNotListIsNeverUpdated) {
    const EntityId root = Root({5, 0, 0});
    const EntityId orphan =
        w.archetypeMgr->GetOrCreateArchetype<TransformComponent, ParentComponent>()->CreateEntity()->id;
    w.GetComponent<ParentComponent>(orphan)->m_ParentID = root;
    T(orphan).Position = {7, 0, 0};
    Frame();
    EXPECT_TRUE(T(orphan).Dirty);
    ExpectVec(T(orphan).Position, 7, 0, 0);
    ExpectVec(T(orphan).GetWorldPosition(), 0, 0, 0);
}

TEST_F(HierarchyFixture, BrokenTreesAreSkippedWithOneLineEach) {
    const EntityId root = Root({1, 0, 0});
    const EntityId mid = Child(root, {2, 0, 0}, true);
    // mid lists the root again (a cycle), an entity without a transform, one
    // without a parent component, and an id that names nothing.
    const EntityId bare = w.archetypeMgr->GetOrCreateArchetype<ChildrenComponent>()->CreateEntity()->id;
    const EntityId noParent =
        w.archetypeMgr->GetOrCreateArchetype<TransformComponent, ChildrenComponent>()->CreateEntity()->id;
    // Replaces mid's list with five bad links, the last being mid itself. With the one added to
    // the root below, the tree holds six.
    w.GetComponent<ChildrenComponent>(mid)->m_ChildrenID = {root, bare, noParent, ecs::kNoEntity, mid};
    w.GetComponent<ChildrenComponent>(root)->m_ChildrenID.push_back(bare);
    // The capture spans both frames, so a message repeated in the second one would be counted too.
    testing::internal::CaptureStderr();
    Frame();
    Frame();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, testing::HasSubstr("child " + std::to_string(root) + " of entity " + std::to_string(mid) +
                                        " closes a cycle"));
    EXPECT_THAT(err, testing::HasSubstr("child " + std::to_string(bare) + " of entity " + std::to_string(root) +
                                        " has no transform component"));
    EXPECT_THAT(err, testing::HasSubstr("child " + std::to_string(noParent) + " of entity " + std::to_string(mid) +
                                        " has no parent component"));
    const auto lines = std::count(err.begin(), err.end(), '\n');
    // Six broken links allow at most six lines; reporting them again in the second frame could
    // double that.
    EXPECT_LE(lines, 6) << "each broken link is reported once, not every frame:\n" << err;
    ExpectVec(T(mid).GetWorldPosition(), 2, 0, 0);
}

TEST_F(HierarchyFixture, DestroyingARootDestroysItsTreeDepthFirst) {
    const EntityId root = Root({0, 0, 0});
    const EntityId a = Child(root, {1, 0, 0}, true);
    const EntityId a1 = Child(a, {2, 0, 0});
    const EntityId b = Child(root, {3, 0, 0});
    const EntityId other = Root({9, 9, 9});
    // Events for the whole subtree go out during this call, as the log is checked before Flush.
    // The ids are checked as free only after Flush.
    w.DestroyEntity(root);
    EXPECT_THAT(destroyed, testing::ElementsAre(std::to_string(root), std::to_string(a), std::to_string(a1),
                                                std::to_string(b)));
    w.Flush();
    for (EntityId id : {root, a, a1, b})
        EXPECT_TRUE(w.entityMgr->IsFree(id)) << id;
    EXPECT_TRUE(w.entityMgr->IsEntityActive(other));
    // Freed in ascending order, each onto the head of the list: the highest comes back first.
    auto* arch = w.archetypeMgr->GetOrCreateArchetype<TransformComponent>();
    EXPECT_EQ(arch->CreateEntity()->id, std::max({root, a, a1, b}));
    // The lower of the two youngest ids comes next. If the tree held 0, 1, 2 and 3, the first new
    // entity gets 3 and this one 2.
    EXPECT_EQ(arch->CreateEntity()->id, b > a1 ? a1 : b);
}

// Neither Frame nor Flush runs, so the parent's list is already corrected when DestroyEntity
// returns. The root itself is not destroyed.
TEST_F(HierarchyFixture, DestroyingAChildUnlinksItFromItsParent) {
    const EntityId root = Root({0, 0, 0});
    const EntityId a = Child(root, {1, 0, 0});
    const EntityId b = Child(root, {2, 0, 0});
    w.DestroyEntity(a);
    EXPECT_THAT(w.GetComponent<ChildrenComponent>(root)->m_ChildrenID, testing::ElementsAre(b));
    EXPECT_THAT(destroyed, testing::ElementsAre(std::to_string(a)));
}

// A disabled system skips the conversion, which would have made the child's 7 into 2, yet the
// frame still ends with Dirty cleared. A change made while it is disabled therefore does not stay
// marked for later.
TEST_F(HierarchyFixture, TheTailClearsFlagsEvenWhenTheSystemIsDisabled) {
    const EntityId root = Root({5, 0, 0});
    const EntityId child = Child(root, {7, 0, 0});
    w.systemMgr->GetSystem<HierarchyTransformSystem>()->disabled = true;
    Frame();
    EXPECT_FALSE(T(root).Dirty);
    EXPECT_FALSE(T(child).Dirty);
    ExpectVec(T(child).Position, 7, 0, 0, "no update ran");
}

} // namespace
