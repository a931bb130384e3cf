#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ecs/EntityMgr.h"

namespace {

using ecs::EntityId;
using ecs::EntityMgr;

// A stand-in archetype address: the entity manager only tests it against null.
ecs::Archetype* const kSomeArchetype = reinterpret_cast<ecs::Archetype*>(alignof(std::max_align_t));

std::vector<EntityId> TakeLocal(EntityMgr& m, int n) {
    std::vector<EntityId> ids;
    for (int i = 0; i < n; ++i) {
        ecs::Entity* e = m.CreateEntity();
        ids.push_back(e ? e->id : ecs::kNoEntity);
        if (e)
            e->archetype = kSomeArchetype;
    }
    return ids;
}

std::vector<EntityId> WalkGlobalList(const EntityMgr& m, int n) {
    std::vector<EntityId> ids;
    for (EntityId id = m.globalFreeHead; id < ecs::kEntityCount && n-- > 0; id = m.entities[id].nextFree)
        ids.push_back(id);
    return ids;
}

TEST(EntityMgr, NewManagerChainsAllRecordsAndHandsOutAscendingIds) {
    EntityMgr m;
    EXPECT_EQ(m.localFreeHead, 0u);
    EXPECT_EQ(m.globalFreeHead, 2048u);
    EXPECT_EQ(m.entities[2047].nextFree, 2048u);
    EXPECT_EQ(m.entities[2559].nextFree, 2560u);
    const ecs::Entity& r = m.entities[17];
    EXPECT_EQ(r.id, 17u);
    EXPECT_EQ(r.row, 256u);
    EXPECT_FALSE(r.active);
    EXPECT_EQ(r.archetype, nullptr);
    EXPECT_THAT(TakeLocal(m, 3), testing::ElementsAre(0u, 1u, 2u));
    EXPECT_EQ(m.localCount, 3u);
    EXPECT_EQ(m.entities[1].reuseCount, 1u);
    EXPECT_EQ(m.entities[1].nextFree, ecs::kNoEntity);
    EXPECT_TRUE(m.IsEntityActive(1));
}

TEST(EntityMgr, ReturnedIdsAreReusedLastInFirstOutAndRecordsReset) {
    EntityMgr m;
    TakeLocal(m, 4);
    m.entities[1].row = 3;
    m.DestroyEntity(1);
    m.DestroyEntity(3);
    const ecs::Entity& r = m.entities[1];
    EXPECT_EQ(r.row, 256u);
    EXPECT_EQ(r.archetype, nullptr);
    EXPECT_FALSE(r.active);
    EXPECT_EQ(m.localFreeHead, 3u);
    EXPECT_EQ(m.localCount, 2u);
    EXPECT_THAT(TakeLocal(m, 3), testing::ElementsAre(3u, 1u, 4u));
    EXPECT_EQ(m.entities[1].reuseCount, 2u);
}

TEST(EntityMgr, ClaimedIdsAreNeverHandedOutAgain) {
    // Before any rebuild: the claims are taken off the list at once.
    EntityMgr m;
    for (EntityId id : {0u, 1u, 5u})
        ASSERT_NE(m.CreateEntityWithId(id), nullptr);
    for (EntityId id : {0u, 1u, 5u})
        m.entities[id].archetype = kSomeArchetype;
    EXPECT_THAT(TakeLocal(m, 4), testing::ElementsAre(2u, 3u, 4u, 6u));

    // After the rebuild the list descends from the highest free local id.
    EntityMgr n;
    n.CreateEntityWithId(5)->archetype = kSomeArchetype;
    n.CreateEntityWithId(7)->archetype = kSomeArchetype;
    n.RebuildLocalFreeList();
    EXPECT_THAT(TakeLocal(n, 2), testing::ElementsAre(2047u, 2046u));
    EXPECT_EQ(n.localCount, 4u);
    // The lowest free local id ends the list.
    EntityMgr o;
    for (EntityId id = 1; id < 2048; ++id)
        o.CreateEntityWithId(id)->archetype = kSomeArchetype;
    o.RebuildLocalFreeList();
    EXPECT_EQ(o.localFreeHead, 0u);
    EXPECT_EQ(o.entities[0].nextFree, 2048u);
}

TEST(EntityMgr, BadClaimsAreRefusedAndReported) {
    struct Case {
        const char* what;
        EntityId id;
        bool global;
    };
    const Case cases[] = {
        {"no entity", 2560, false}, {"far out of range", 99999, true}, {"already claimed", 9, false},
        {"handed out by CreateEntity", 0, false}, {"global id claimed twice", 2100, true},
    };
    for (const Case& c : cases) {
        EntityMgr m;
        TakeLocal(m, 1);
        m.CreateEntityWithId(9);
        m.CreateGlobalEntityWithId(2100);
        const auto before = std::make_pair(m.localCount, m.globalCount);
        testing::internal::CaptureStderr();
        ecs::Entity* e = c.global ? m.CreateGlobalEntityWithId(c.id) : m.CreateEntityWithId(c.id);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(e, nullptr) << c.what;
        EXPECT_THAT(err, testing::HasSubstr("claim refused")) << c.what;
        EXPECT_EQ(std::make_pair(m.localCount, m.globalCount), before) << c.what;
    }
}

TEST(EntityMgr, ExhaustedLocalListYieldsNoEntityInsteadOfGlobalIds) {
    EntityMgr m;
    TakeLocal(m, 2048);
    testing::internal::CaptureStderr();
    EXPECT_EQ(m.CreateEntity(), nullptr);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("no free local entity id"));
    EXPECT_FALSE(m.IsEntityActive(2048));
    EXPECT_EQ(m.globalFreeHead, 2048u);
}

TEST(EntityMgr, GlobalClaimsCountAsGlobalAndGoBackToTheGlobalList) {
    EntityMgr m;
    ecs::Entity* e = m.CreateGlobalEntityWithId(2100);
    ASSERT_NE(e, nullptr);
    e->archetype = kSomeArchetype;
    EXPECT_EQ(m.globalCount, 1u);
    EXPECT_EQ(m.localCount, 0u);
    EXPECT_EQ(e->reuseCount, 0u);
    m.RebuildGlobalFreeList();
    auto walk = WalkGlobalList(m, 60);
    EXPECT_EQ(walk.front(), 2048u);
    EXPECT_THAT(walk, testing::Not(testing::Contains(2100u)));
    EXPECT_EQ(m.entities[2099].nextFree, 2101u);

    m.DestroyEntity(2100);
    EXPECT_EQ(m.globalCount, 0u);
    EXPECT_EQ(m.globalFreeHead, 2100u);
    EXPECT_EQ(m.localFreeHead, 0u) << "a global id never lands on the local list";
}

TEST(EntityMgr, FreeingSeveralIdsAtOnceLeavesWhatFreeingThemOneByOneLeaves) {
    const struct {
        const char* what;
        std::vector<EntityId> ids;
    } cases[] = {
        {"one local id", {3}},
        {"local ids rising", {1, 4, 7}},
        {"local ids falling", {9, 8, 2}},
        {"global ids", {2100, 2050}},
        {"both ranges mixed", {0, 2101, 5, 2050}},
        {"a repeat, an id without record and a free id", {4, 4, 2560, 12, 6}},
    };
    auto make = [](EntityMgr& m) {
        TakeLocal(m, 10);
        for (EntityId id : {2100u, 2101u, 2050u})
            m.CreateGlobalEntityWithId(id)->archetype = kSomeArchetype;
    };
    for (const auto& c : cases) {
        EntityMgr batch, single;
        make(batch);
        make(single);
        batch.DestroyEntities(c.ids);
        for (EntityId id : c.ids)
            single.DestroyEntity(id);
        EXPECT_EQ(batch.localFreeHead, single.localFreeHead) << c.what;
        EXPECT_EQ(batch.globalFreeHead, single.globalFreeHead) << c.what;
        EXPECT_EQ(batch.localCount, single.localCount) << c.what;
        EXPECT_EQ(batch.globalCount, single.globalCount) << c.what;
        for (EntityId id = 0; id < ecs::kEntityCount; ++id) {
            const ecs::Entity& a = batch.entities[id];
            const ecs::Entity& b = single.entities[id];
            ASSERT_EQ(batch.IsFree(id), single.IsFree(id)) << c.what << ", id " << id;
            ASSERT_EQ(a.nextFree, b.nextFree) << c.what << ", id " << id;
            ASSERT_EQ(a.row, b.row) << c.what << ", id " << id;
            ASSERT_EQ(a.archetype, b.archetype) << c.what << ", id " << id;
            ASSERT_EQ(bool(a.active), bool(b.active)) << c.what << ", id " << id;
        }
        // The back links too: claiming a freed id from the middle of a list
        // unlinks it the same way, and the lists go on alike.
        for (EntityId id : c.ids)
            if (id < ecs::kEntityCount && batch.IsFree(id) && id != batch.localFreeHead &&
                id != batch.globalFreeHead) {
                const bool global = ecs::IsGlobalId(id);
                (global ? batch.CreateGlobalEntityWithId(id) : batch.CreateEntityWithId(id))->archetype =
                    kSomeArchetype;
                (global ? single.CreateGlobalEntityWithId(id) : single.CreateEntityWithId(id))->archetype =
                    kSomeArchetype;
                break;
            }
        EXPECT_EQ(TakeLocal(batch, 6), TakeLocal(single, 6)) << c.what;
        EXPECT_EQ(WalkGlobalList(batch, 6), WalkGlobalList(single, 6)) << c.what;
    }
}

TEST(EntityMgr, IdsWithoutRecordYieldNothing) {
    EntityMgr m;
    EXPECT_EQ(m.GetEntity(2560), nullptr);
    EXPECT_EQ(m.GetEntity(~0ull), nullptr);
    EXPECT_FALSE(m.IsEntityActive(2560));
    m.DestroyEntity(2560);
    m.DestroyEntity(4); // a free id: nothing to return
    EXPECT_EQ(m.localFreeHead, 0u);
    EXPECT_EQ(m.localCount, 0u);
}

} // namespace
