#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EcsTestSupport.h"
#include "ecs/EntityLoop.h"
#include "ecs/SystemMgr.h"

// What a query-loop walk shows the code it calls: which entities, in which
// order, with which components, while entities are made and destroyed around it.
namespace {

using ecs::Archetype;
using ecs::EntityId;

class WalkFixture : public testing::Test {
protected:
    ecstest::TestWorld w;

    // Makes n entities in a, each with TestP.value = its id.
    std::vector<EntityId> Make(Archetype* a, int n) {
        std::vector<EntityId> ids;
        for (int i = 0; i < n; ++i) {
            ecs::Entity* e = a->CreateEntity();
            a->componentArray.Get<TestP>(e->row)->value = static_cast<int>(e->id);
            ids.push_back(e->id);
        }
        return ids;
    }
    ecs::QueryFilter FilterOfP() {
        ecs::QueryFilter f;
        ecs::SetSignatureBits<TestP>(f.required);
        return f;
    }
    // The ids a walk over TestP visits, checking that each gets its own components.
    template <class F>
    std::vector<EntityId> Walk(F&& onVisit) {
        std::vector<EntityId> seen;
        ecs::QueryFilter f = FilterOfP();
        ecs::ForEachEntity<TestP, EntityC>(*w.archetypeMgr, f, [&](EntityId id, TestP& p, EntityC& c) {
            EXPECT_EQ(static_cast<EntityId>(p.value), id) << "the components are those of the visited entity";
            EXPECT_EQ(c.m_EntityID, id);
            seen.push_back(id);
            onVisit(id);
        });
        return seen;
    }
    std::vector<EntityId> Walk() {
        return Walk([](EntityId) {});
    }
    static std::vector<EntityId> Join(std::initializer_list<std::vector<EntityId>> parts) {
        std::vector<EntityId> all;
        for (const auto& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    }
};

TEST_F(WalkFixture, ArchetypesInCreationOrderAndEachInRowOrder) {
    Archetype* pq = w.Arch<TestP, TestQ>();
    Archetype* r = w.Arch<TestR>(); // not matched
    Archetype* p = w.Arch<TestP>();
    Archetype* pr = w.Arch<TestP, TestR>();
    // Made interleaved, so that id order differs from the walk's order.
    std::vector<EntityId> inPq, inP, inPr;
    for (int i = 0; i < 3; ++i) {
        auto a = Make(p, 1), b = Make(pr, 1), c = Make(pq, 1);
        r->CreateEntity();
        inP.push_back(a[0]);
        inPr.push_back(b[0]);
        inPq.push_back(c[0]);
    }
    EXPECT_EQ(Walk(), Join({inPq, inP, inPr}));

    // The last row leaves: rows and arrival order still agree.
    w.DestroyEntity(inP.back());
    w.Flush();
    inP.pop_back();
    EXPECT_EQ(Walk(), Join({inPq, inP, inPr}));

    // A moved entity is walked in its new archetype, at its new (last) row.
    w.QueueRemove<TestR>(inPr.back());
    w.Flush();
    const EntityId moved = inPr.back();
    inPr.pop_back();
    inP.push_back(moved);
    EXPECT_EQ(Walk(), Join({inPq, inP, inPr}));

    // Walking changes nothing: a second walk sees the same.
    EXPECT_EQ(Walk(), Join({inPq, inP, inPr}));
}

TEST_F(WalkFixture, AfterARemovalFromTheMiddleTheWalkFollowsTheRowsNotTheOrderOfArrival) {
    Archetype* p = w.Arch<TestP>();
    const auto ids = Make(p, 4);
    w.DestroyEntity(ids[1]);
    w.Flush();
    // The last row filled the hole; `entities` keeps the order of arrival.
    EXPECT_THAT(p->entities, testing::ElementsAre(ids[0], ids[2], ids[3]));
    EXPECT_EQ(Walk(), (std::vector<EntityId>{ids[0], ids[3], ids[2]}));
}

TEST_F(WalkFixture, InactiveEntitiesAreSkippedWhereverTheyStand) {
    struct Case {
        const char* what;
        std::vector<int> destroyed; // places in the list of made entities
    };
    const Case cases[] = {
        {"none", {}},
        {"first row", {0}},
        {"last row", {3}},
        {"middle rows", {1, 2}},
        {"every row of the first archetype", {0, 1, 2, 3}},
        {"rows of both archetypes", {0, 5, 7}},
        {"all", {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        ecstest::TestWorld world;
        std::vector<EntityId> all;
        for (Archetype* a : {world.Arch<TestP>(), world.Arch<TestP, TestQ>()})
            for (int i = 0; i < 4; ++i) {
                ecs::Entity* e = a->CreateEntity();
                a->componentArray.Get<TestP>(e->row)->value = static_cast<int>(e->id);
                all.push_back(e->id);
            }
        std::vector<EntityId> expected = all;
        for (int place : c.destroyed) {
            world.DestroyEntity(all[static_cast<std::size_t>(place)]);
            std::erase(expected, all[static_cast<std::size_t>(place)]);
        }
        // Not flushed: the destroyed ones still hold their rows, marked inactive.
        std::vector<EntityId> seen;
        ecs::QueryFilter f = FilterOfP();
        ecs::ForEachEntity<TestP>(*world.archetypeMgr, f, [&](EntityId id, TestP& p) {
            EXPECT_EQ(static_cast<EntityId>(p.value), id) << c.what;
            seen.push_back(id);
        });
        EXPECT_EQ(seen, expected) << c.what;
        world.Flush();
        seen.clear();
        ecs::ForEachEntity<TestP>(*world.archetypeMgr, f, [&](EntityId id, TestP&) { seen.push_back(id); });
        EXPECT_THAT(seen, testing::UnorderedElementsAreArray(expected)) << c.what << ", after the flush";
    }
}

TEST_F(WalkFixture, TheRecordsActiveFlagDecidesEvenWhenSetDirectly) {
    Archetype* p = w.Arch<TestP>();
    const auto ids = Make(p, 3);
    w.entityMgr->entities[ids[1]].active = false;
    EXPECT_EQ(Walk(), (std::vector<EntityId>{ids[0], ids[2]}));
    w.entityMgr->entities[ids[1]].active = true;
    EXPECT_EQ(Walk(), ids);
    // Cleared during the walk: not visited afterwards.
    const auto seen = Walk([&](EntityId id) {
        if (id == ids[0])
            w.entityMgr->entities[ids[2]].active = false;
    });
    EXPECT_EQ(seen, (std::vector<EntityId>{ids[0], ids[1]}));
    // A copy of a record is not the record: clearing its flag leaves the entity walked.
    ecs::Entity copy = w.entityMgr->entities[ids[0]];
    copy.active = false;
    EXPECT_EQ(Walk(), (std::vector<EntityId>{ids[0], ids[1]}));
}

TEST_F(WalkFixture, AnEntityDestroyedDuringTheWalkIsNotVisitedAfterwards) {
    Archetype* p = w.Arch<TestP>();
    Archetype* pq = w.Arch<TestP, TestQ>();
    const auto inP = Make(p, 5);
    const auto inPq = Make(pq, 3);
    // Visiting inP[0] destroys itself, a later row of its archetype and a row
    // of the next archetype; visiting inP[3] destroys an entity already visited.
    const auto seen = Walk([&](EntityId id) {
        if (id == inP[0]) {
            w.DestroyEntity(inP[0]);
            w.DestroyEntity(inP[2]);
            w.DestroyEntity(inPq[1]);
        }
        if (id == inP[3])
            w.DestroyEntity(inP[1]);
    });
    EXPECT_EQ(seen, (std::vector<EntityId>{inP[0], inP[1], inP[3], inP[4], inPq[0], inPq[2]}));
    // Every entity of an archetype destroyed while its first row is visited.
    const auto second = Walk([&](EntityId id) {
        if (id == inP[3])
            for (EntityId other : inP)
                w.DestroyEntity(other);
    });
    EXPECT_EQ(second, (std::vector<EntityId>{inP[3], inPq[0], inPq[2]}));
}

TEST_F(WalkFixture, EntitiesMadeDuringTheWalkAreNotVisitedInTheArchetypeBeingWalked) {
    Archetype* p = w.Arch<TestP>();
    Archetype* pq = w.Arch<TestP, TestQ>();
    const auto inP = Make(p, 3);
    const auto inPq = Make(pq, 2);
    std::vector<EntityId> made;
    Archetype* later = nullptr;
    const auto seen = Walk([&](EntityId id) {
        if (id == inP[1]) {
            made.push_back(Make(p, 1)[0]);         // the archetype being walked
            made.push_back(Make(pq, 1)[0]);        // an archetype the walk has not reached yet
            later = w.Arch<TestP, TestR>();        // an archetype made during the walk
            made.push_back(Make(later, 1)[0]);
        }
    });
    ASSERT_EQ(made.size(), 3u);
    // The walk takes an archetype's rows as they are when it reaches it.
    EXPECT_EQ(seen, (std::vector<EntityId>{inP[0], inP[1], inP[2], inPq[0], inPq[1], made[1]}));
    EXPECT_EQ(Walk(), (std::vector<EntityId>{inP[0], inP[1], inP[2], made[0], inPq[0], inPq[1], made[1], made[2]}));
}

// The system wrapper's query loop shows a system the same.
std::vector<EntityId>* g_seen = nullptr;
EntityId g_destroyOnVisit = ecs::kNoEntity;

struct RecordingSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("WalkRecordingSystem"), "Walk Recording System");
    using Excluded = ecs::ComponentList<TestR>;
    void UpdateEntity(EntityId id, TestP& p) {
        EXPECT_EQ(static_cast<EntityId>(p.value), id);
        g_seen->push_back(id);
        if (id == g_destroyOnVisit)
            world->DestroyEntity(id + 1);
    }
};

TEST_F(WalkFixture, ASystemsQueryLoopSkipsTheInactiveAndKeepsTheOrder) {
    std::vector<EntityId> seen;
    g_seen = &seen;
    w.systemMgr->RegisterSystem<RecordingSystem>();
    Archetype* p = w.Arch<TestP>();
    Archetype* pr = w.Arch<TestP, TestR>();
    Archetype* pq = w.Arch<TestP, TestQ>();
    const auto inP = Make(p, 4);
    Make(pr, 2);
    const auto inPq = Make(pq, 2);
    w.DestroyEntity(inP[0]);
    g_destroyOnVisit = inP[1]; // destroys inP[2], the next row
    w.systemMgr->OnUpdate.Emit();
    EXPECT_EQ(seen, (std::vector<EntityId>{inP[1], inP[3], inPq[0], inPq[1]}));
    g_seen = nullptr;
    g_destroyOnVisit = ecs::kNoEntity;
}

} // namespace
