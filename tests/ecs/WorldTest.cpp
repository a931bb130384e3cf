/*
 * Checks the world's start-up state and its deferred changes: components are added and removed
 * through a queue, destroyed entities are marked at once, and Flush carries out both. Within a
 * flush, queued changes come first, including those that listeners queue meanwhile, and marked
 * entities are freed afterwards. Several tests state the expected rows or events directly. For the
 * two shortcuts in Flush, removing many rows in one go and remembering where a change leads, they
 * compare the result with a second world that takes the plain route.
 */
#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EcsTestSupport.h"
#include "ecs/SystemMgr.h"
#include "ecs/World.h"

namespace {

// Trivially copyable, but its constructor draws a number.
struct DrawnNumber {
    // Shared by all worlds in the process and not reset, so tests must compare it with a value
    // read earlier, not with a fixed number.
    static inline int next = 0;
    int number;
    // A reset that copied a stored default row would repeat an old number and leave the counter
    // unchanged, which is how the test tells the two apart.
    DrawnNumber() : number(next++) {}
};

} // namespace

ECS_COMPONENT_RECORD(DrawnNumber, ::ecs::ComponentKind::Data, 0x7E57000000000F10ull, "Drawn Number");

namespace {

using ecs::EntityId;
using ecstest::EventLog;
using ecstest::TestWorld;

TEST(World, InitMakesTheManagersBuiltinTypesErrorArchetypeAndChannels) {
    // A bare World instead of TestWorld, so the counts below cover just the built-in types and not
    // those of the test support.
    ecs::World w;
    w.Init();
    EXPECT_EQ(w.entityMgr->localCount + w.entityMgr->globalCount, 0u);
    // The entity records exist from the start although no id is in use yet.
    EXPECT_EQ(w.entityMgr->entities.size(), 2560u);
    // Indices are handed out from 0, so five types leave 5 as the next one and PrefabError, at 4,
    // is the last registered.
    EXPECT_EQ(w.componentMgr->nextComponentId, 5u);
    EXPECT_EQ(w.componentMgr->typeRecords.size(), 5u);
    EXPECT_EQ(ecs::RecordOf<PrefabError>().index, 4u);
    ASSERT_EQ(w.archetypeMgr->archetypes.size(), 1u);
    ecs::Archetype* error = w.archetypeMgr->archetypes[0].get();
    EXPECT_EQ(error, w.prefabMgr->errorArchetype);
    EXPECT_EQ(error->name, "Prefab Error Archetype");
    // Bit 4 is the index just checked for PrefabError; a signature has one bit for each component
    // index.
    EXPECT_EQ(error->signature, ecs::Signature{}.Set(0).Set(4));
    EXPECT_EQ(error->count, 0u);
    EXPECT_EQ(w.eventMgr->ownedChannels.size(), 8u);
    EXPECT_TRUE(w.eventMgr->GetChannel<ecs::EntityDestroyed>()->listeners.empty());
    EXPECT_TRUE(w.pendingDestroy.empty());
    EXPECT_TRUE(w.pendingComponentChanges.empty());
    EXPECT_EQ(w.systemMgr->world, &w);
    EXPECT_EQ(w.prefabMgr->archetypeMgr, w.archetypeMgr.get());
}

// The log listens from the start of the test, so a check on its whole content also catches events
// that should not have fired.
class FlushFixture : public testing::Test {
protected:
    TestWorld w;
    EventLog log;
    void SetUp() override { log.Attach(*w.eventMgr); }
    std::string S(EntityId id) { return std::to_string(id); }
};

TEST_F(FlushFixture, QueuedChangesWaitForTheFlushAndFireTheirEventsInOrder) {
    const ecs::TypeId q = ecs::RecordOf<TestQ>().typeId, tag = ecs::RecordOf<TestTag>().typeId;
    ecs::Archetype* pq = w.Arch<TestP, TestQ>();
    const EntityId e = pq->CreateEntity()->id;
    w.GetComponent<TestP>(e)->value = 55;
    log.Name(pq);
    w.QueueAdd<TestR>(e);
    // Both calls land in one entry for e, with the added types in the order they were queued. The
    // flush then makes one move, from P and Q to P, R and the tag.
    w.QueueComponentChanges(e, {tag}, {q});
    ASSERT_NE(w.pendingComponentChanges.Find(e), nullptr);
    EXPECT_THAT(w.pendingComponentChanges.Find(e)->add,
                testing::ElementsAre(ecs::RecordOf<TestR>().typeId, tag));
    EXPECT_EQ(w.ArchetypeOf(e), pq) << "nothing moves before the flush";
    w.Flush();
    ecs::Archetype* now = w.ArchetypeOf(e);
    EXPECT_EQ(now, (w.archetypeMgr->GetOrCreateArchetype<TestP, TestR, TestTag>()));
    // Two calls but one set of events: the entity leaves, arrives, and then the added, removed and
    // changed events fire once each.
    EXPECT_THAT(log.lines,
                testing::ElementsAre("out " + S(e) + " A1", "in " + S(e) + " A2", "added " + S(e),
                                     "removed " + S(e), "changed " + S(e)));
    EXPECT_EQ(w.GetComponent<TestP>(e)->value, 55);
    // 3 is TestR's default, while the 55 above was carried over from the old archetype.
    EXPECT_EQ(w.GetComponent<TestR>(e)->value, 3);
    EXPECT_EQ(w.GetComponent<TestQ>(e), nullptr);
    EXPECT_TRUE(w.pendingComponentChanges.empty());
}

TEST_F(FlushFixture, ChangeEdgeCases) {
    struct Case {
        const char* what;
        bool startWithR;
        std::vector<ecs::TypeId> add, remove;
        std::vector<std::string> events; // with E for the entity
        bool destroyed;
    };
    const ecs::TypeId r = ecs::RecordOf<TestR>().typeId, p = ecs::RecordOf<TestP>().typeId,
                      entity = ecs::RecordOf<EntityC>().typeId;
    // Removal wins over addition of the same type. From P and R, adding and removing R ends at P,
    // and "added" is still reported although no type was gained. From P alone the same request
    // cancels out, so there is no move and no event. Removing EntityC together with everything
    // else destroys the entity rather than leaving it without components.
    const std::vector<Case> cases = {
        {"add then remove a type it lacks", false, {r}, {r}, {}, false},
        {"add then remove a type it has", true, {r}, {r}, {"out", "in", "added", "removed", "changed"}, false},
        {"add a type it already has", false, {p}, {}, {}, false},
        {"remove a type it lacks", false, {}, {r}, {}, false},
        {"remove every type, EntityC included", false, {}, {p, entity}, {"destroyed"}, true},
        {"unregistered type id only", false, {0xABCDEFull}, {}, {}, false},
    };
    for (const Case& c : cases) {
        // A world for each case keeps ids, events and remembered changes of one case out of the
        // next.
        TestWorld world;
        EventLog events;
        events.Attach(*world.eventMgr);
        const EntityId e = c.startWithR ? world.Make<TestP, TestR>() : world.Make<TestP>();
        ecs::Archetype* before = world.ArchetypeOf(e);
        // The unregistered id makes the world write to stderr. The text is swallowed here, as this
        // test looks at events and archetypes.
        testing::internal::CaptureStderr();
        world.QueueComponentChanges(e, c.add, c.remove);
        world.Flush();
        testing::internal::GetCapturedStderr();
        std::vector<std::string> kinds;
        for (const std::string& line : events.lines)
            kinds.push_back(line.substr(0, line.find(' ')));
        EXPECT_EQ(kinds, c.events) << c.what;
        if (c.destroyed) {
            EXPECT_FALSE(world.entityMgr->IsEntityActive(e)) << c.what;
            // Both steps happen in a single flush: applying the change marks the entity, and the
            // same flush then frees its id.
            EXPECT_TRUE(world.entityMgr->IsFree(e)) << c.what;
            EXPECT_EQ(before->count, 0u) << c.what;
        } else if (c.events.empty()) {
            EXPECT_EQ(world.ArchetypeOf(e), before) << c.what;
        }
    }
}

TEST_F(FlushFixture, DestroyingMarksAtOnceAndFreesAtTheFlushHighestIdFirstBack) {
    ecs::Archetype* a = w.Arch<TestP, TestOwning>();
    std::vector<EntityId> ids;
    for (int i = 0; i < 5; ++i)
        ids.push_back(a->CreateEntity()->id);
    w.DestroyEntity(ids[3]);
    w.DestroyEntity(ids[1]);
    // A second call for a marked entity does nothing, so there is one event and one pending entry
    // for it.
    w.DestroyEntity(ids[3]);
    EXPECT_THAT(log.lines, testing::ElementsAre("destroyed " + S(ids[3]), "destroyed " + S(ids[1])));
    EXPECT_THAT(w.pendingDestroy, testing::ElementsAre(ids[3], ids[1]));
    EXPECT_FALSE(w.entityMgr->IsEntityActive(ids[1]));
    EXPECT_EQ(w.ArchetypeOf(ids[1]), a) << "still stored until the flush";
    EXPECT_NE(w.GetComponent<TestOwning>(ids[1]), nullptr);
    w.Flush();
    EXPECT_TRUE(w.pendingDestroy.empty());
    EXPECT_EQ(a->count, 3u);
    // This list keeps the order of arrival, whereas the rows are filled from the end and may be in
    // another order.
    EXPECT_THAT(a->entities, testing::ElementsAre(ids[0], ids[2], ids[4]));
    EXPECT_EQ(log.lines.size(), 2u) << "freeing fires nothing";
    // Ids are freed lowest first, and the one freed last is handed out first. The marks came as 3,
    // 1, so freeing in that order would have returned ids[1] here.
    EXPECT_EQ(a->CreateEntity()->id, ids[3]);
    EXPECT_EQ(a->CreateEntity()->id, ids[1]);
}

TEST_F(FlushFixture, OneFlushDestroyingSeveralRowsOfAnArchetypeFillsEachHoleWithTheLastRowInIdOrder) {
    ecs::Archetype* a = w.Arch<TestP, TestOwning>();
    std::vector<EntityId> ids;
    for (int i = 0; i < 6; ++i) {
        ids.push_back(a->CreateEntity()->id);
        // Values 10 to 15 and a text with the id tie each row's content to its entity, so a column
        // that moved to the wrong row shows up.
        w.GetComponent<TestP>(ids.back())->value = 10 + i;
        w.GetComponent<TestOwning>(ids.back())->text = "owned by " + S(ids.back());
    }
    // Marked in an order other than that of the ids, since the outcome must not depend on the
    // order of the calls.
    for (int place : {4, 0, 2})
        w.DestroyEntity(ids[static_cast<std::size_t>(place)]);
    w.Flush();
    // Removed lowest id first: row 0 takes 5, row 2 takes 4, then row 2 takes 3.
    const std::vector<EntityId> rows{ids[5], ids[1], ids[3]};
    auto& columns = a->componentArray;
    ASSERT_EQ(columns.rowCount, 3u);
    // An entity's place is kept three times: in rowToEntity, in its EntityC value and in its
    // entity record. After a move all three must agree, or later lookups reach another entity's
    // data.
    for (std::uint64_t row = 0; row < 3; ++row) {
        const EntityId id = rows[row];
        EXPECT_EQ(columns.rowToEntity[row], id);
        EXPECT_EQ(columns.Get<EntityC>(row)->m_EntityID, id);
        EXPECT_EQ(w.entityMgr->GetEntity(id)->row, row);
        // The ids are consecutive, so the difference is the creation index. For ids[5] it is 5,
        // and the value must be 15.
        EXPECT_EQ(columns.Get<TestP>(row)->value, 10 + static_cast<int>(id - ids[0]));
        EXPECT_EQ(columns.Get<TestOwning>(row)->text, "owned by " + S(id));
    }
    // New entities take over these rows as they are, without construction, so leftovers would turn
    // up as the starting values of the next entity.
    for (std::uint64_t row = 3; row < 6; ++row) {
        EXPECT_EQ(columns.rowToEntity[row], ecs::kNoEntity);
        EXPECT_EQ(columns.Get<TestP>(row)->value, 1) << "vacated rows are back at their defaults";
        EXPECT_EQ(columns.Get<TestOwning>(row)->text, TestOwning{}.text);
    }
    EXPECT_THAT(a->entities, testing::ElementsAre(ids[1], ids[3], ids[5]));
    // The freed records must not go on pointing at an archetype whose rows now belong to others.
    for (int place : {0, 2, 4})
        EXPECT_EQ(w.entityMgr->GetEntity(ids[static_cast<std::size_t>(place)])->archetype, nullptr);
}

// A flush takes all of its destroyed rows of an archetype out at once. The
// rows must end as removing the ids one by one, lowest first, leaves them,
// also where that would move an entity twice or move a doomed one.
// Where inactiveRow is a row, that row's entity is marked inactive (its record
// flag cleared) in both worlds first.
template <class Extra>
void CheckOneFlushAgainstSingleRemovals(const char* what, const std::vector<int>& doomedRows, int inactiveRow = -1) {
    // Two worlds made alike: 40 entities arrive in a shuffled order, so that
    // row order and id order differ; one more enters last and leaves again,
    // so that the order of arrival has a gap.
    auto make = [inactiveRow](TestWorld& w) {
        ecs::Archetype* start = w.Arch<TestP>();
        ecs::Archetype* a = w.Arch<TestP, Extra>();
        std::vector<EntityId> made;
        for (int i = 0; i < 40; ++i) {
            // The entities are made in another archetype first, so that ids rise with i and the
            // arrival in a can be shuffled separately.
            made.push_back(start->CreateEntity()->id);
            w.GetComponent<TestP>(made.back())->value = 100 + i;
        }
        std::vector<EntityId> rows;
        // 17 and 40 have no common factor, so this picks each of the 40 once. The first picks are
        // 5, 22 and 39, and the swap below turns them into 39, 22 and 5.
        for (int i = 0; i < 40; ++i)
            rows.push_back(made[static_cast<std::size_t>((i * 17 + 5) % 40)]);
        // The first three rows, ids falling: single removals move row 2 twice.
        std::swap(rows[0], rows[2]);
        for (EntityId id : rows)
            a->MoveEntityIn(id);
        // It takes row 40, the last, so its leaving moves no other row and 40 rows remain.
        const EntityId passing = start->CreateEntity()->id;
        a->MoveEntityIn(passing);
        start->MoveEntityIn(passing);
        // The flag is cleared directly rather than through DestroyEntity, so the entity is
        // inactive without waiting to be freed.
        if (inactiveRow >= 0)
            w.entityMgr->GetEntity(a->componentArray.rowToEntity[static_cast<std::size_t>(inactiveRow)])->active = false;
        return a;
    };
    TestWorld batch, single;
    ecs::Archetype* a = make(batch);
    ecs::Archetype* b = make(single);
    // The ids are noted before anything is removed, since the row numbers stop being valid with
    // the first removal. They hold for both worlds because both were filled alike.
    std::vector<EntityId> doomed;
    for (int row : doomedRows)
        doomed.push_back(a->componentArray.rowToEntity[static_cast<std::size_t>(row)]);
    for (EntityId id : doomed)
        batch.DestroyEntity(id);
    batch.Flush();
    // Lowest id first is the order a flush must reproduce, whatever order the rows were listed in.
    std::sort(doomed.begin(), doomed.end());
    for (EntityId id : doomed) {
        // The row is looked up anew for each id, as an earlier removal may have moved this entity
        // into a hole. The row is taken out before the id is given back.
        b->RemoveEntitySilently(id, single.entityMgr->GetEntity(id)->row);
        single.entityMgr->DestroyEntity(id);
    }
    ASSERT_EQ(a->componentArray.rowCount, b->componentArray.rowCount) << what;
    EXPECT_EQ(a->count, b->count) << what;
    EXPECT_EQ(std::vector<EntityId>(a->entities), std::vector<EntityId>(b->entities)) << what;
    // Runs over all 40 rows, not just those in use. Vacated rows must match too, with kNoEntity in
    // both rowToEntity and EntityC and default values in the other columns.
    for (std::uint64_t row = 0; row < 40; ++row) {
        const EntityId id = b->componentArray.rowToEntity[row];
        EXPECT_EQ(a->componentArray.rowToEntity[row], id) << what << ", row " << row;
        EXPECT_EQ(a->componentArray.Get<EntityC>(row)->m_EntityID, id) << what << ", row " << row;
        EXPECT_EQ(a->componentArray.rowActive[row], b->componentArray.rowActive[row]) << what << ", row " << row;
        EXPECT_EQ(a->componentArray.Get<TestP>(row)->value, b->componentArray.Get<TestP>(row)->value)
            << what << ", row " << row;
        if (id != ecs::kNoEntity) {
            EXPECT_EQ(batch.entityMgr->GetEntity(id)->row, row) << what;
        }
    }
    // The inactive entity counts only if its row was not among those removed; otherwise the
    // counter must have gone back to 0.
    const bool inactiveSurvives =
        inactiveRow >= 0 && std::find(doomedRows.begin(), doomedRows.end(), inactiveRow) == doomedRows.end();
    EXPECT_EQ(a->componentArray.inactiveRows, inactiveSurvives ? 1u : 0u) << what;
    EXPECT_EQ(b->componentArray.inactiveRows, inactiveSurvives ? 1u : 0u) << what;
    // Freed ids and the order in which they come back are part of the outcome, so entities made
    // later get the same ids in both worlds.
    for (EntityId id : doomed)
        EXPECT_TRUE(batch.entityMgr->IsFree(id)) << what;
    // The freed ids went back in the same order: the next ones handed out match.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(batch.entityMgr->CreateEntity()->id, single.entityMgr->CreateEntity()->id) << what;
}

TEST(World, OneFlushLeavesTheRowsThatSingleRemovalsInIdOrderLeave) {
    std::vector<int> all(40), evenRows, firstThree{0, 1, 2}, lastHalf;
    for (int i = 0; i < 40; ++i) {
        all[static_cast<std::size_t>(i)] = i;
        if (i % 2 == 0)
            evenRows.push_back(i);
        // With rows 20 to 39 gone no survivor has to move, while the case of every other row
        // leaves holes all the way down.
        if (i >= 20)
            lastHalf.push_back(i);
    }
    std::vector<int> allButRow9 = all;
    // The list holds 0 to 39 in order, so position 9 is row 9.
    allButRow9.erase(allButRow9.begin() + 9);
    // With four rows gone, 36 remain, so the inactive row 38 has to move into a hole and take its
    // flag along. With all rows but 9 gone, the inactive one ends up in row 0.
    const struct {
        const char* what;
        std::vector<int> rows;
        int inactiveRow = -1;
    } cases[] = {
        {"one row in the middle", {17}},
        {"the first three rows, ids falling", firstThree},
        {"every other row", evenRows},
        {"the last half", lastHalf},
        {"scattered rows", {39, 0, 22, 5, 38, 11, 30}},
        {"every row", all},
        {"scattered rows, an inactive one stays", {39, 0, 22, 5}, 38},
        {"every row but an inactive one", allButRow9, 9},
    };
    for (const auto& c : cases) {
        // Both component kinds run through the same cases, since moving plain bytes and moving
        // values that own memory must leave the same rows.
        CheckOneFlushAgainstSingleRemovals<TestQ>(c.what, c.rows, c.inactiveRow);       // bytes only
        CheckOneFlushAgainstSingleRemovals<TestOwning>(c.what, c.rows, c.inactiveRow);  // owns memory
    }
}

TEST(World, AVacatedRowOfACopyableTypeWithAConstructorThatDoesMoreIsResetByThatConstructor) {
    TestWorld w;
    // TestWorld does not know this local type, so it is registered before an archetype asks for
    // it.
    w.componentMgr->RegisterComponent<DrawnNumber>();
    ecs::Archetype* a = w.Arch<TestP, DrawnNumber>();
    // Read after the archetype exists, because building its pool already draws numbers. Creating
    // the two entities below draws none.
    const int afterPool = DrawnNumber::next;
    const EntityId first = a->CreateEntity()->id;
    a->CreateEntity();
    w.DestroyEntity(first);
    w.Flush();
    // Row 1 moves into row 0 without a construction, then row 1 is rebuilt. That draws the number
    // afterPool and leaves the counter one higher.
    EXPECT_EQ(DrawnNumber::next, afterPool + 1) << "one construction, for the vacated row";
    EXPECT_EQ(a->componentArray.Get<DrawnNumber>(1)->number, afterPool);
    EXPECT_EQ(a->componentArray.Get<TestP>(1)->value, 1);
}

TEST_F(FlushFixture, ChangesOfAnEntityMarkedDestroyedAreAppliedFirst) {
    const EntityId e = w.Make<TestP>();
    w.QueueAdd<TestQ>(e);
    w.DestroyEntity(e);
    w.Flush();
    // The destroyed line comes from the call before the flush. The move follows even though the
    // entity is doomed, so listeners hear of the change before the row is freed.
    EXPECT_THAT(log.lines, testing::ElementsAre("destroyed " + S(e), testing::StartsWith("out "),
                                                testing::StartsWith("in "), "added " + S(e), "changed " + S(e)));
    EXPECT_TRUE(w.entityMgr->IsFree(e));
    EXPECT_EQ((w.archetypeMgr->GetOrCreateArchetype<TestP, TestQ>()->count), 0u);
}

TEST_F(FlushFixture, ChangesForFreeIdsAreSkippedAndBadIdsRefused) {
    // An id in range is accepted even while it is free, and its entry is dropped at the flush. The
    // null id below is refused at the call.
    w.QueueAdd<TestQ>(17); // id 17 was never handed out
    testing::internal::CaptureStderr();
    w.QueueAdd<TestQ>(ecs::kNoEntity);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("refused"));
    w.Flush();
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(w.entityMgr->IsFree(17));
}

// A listener that queues a further change for another entity while the flush
// applies changes (as the level script does).
struct ChainListener {
    TestWorld* w;
    // A chain: when next[i] moves, a change for next[i + 1] is queued. The last entry has no
    // follower.
    std::vector<EntityId> next;
    // Used as a switch: anything above 0 keeps the listener queueing, and it does not count down.
    int requeueForever = 0;
    // Static with an untyped first argument because a channel stores a plain function and a
    // pointer. The listener must therefore outlive the events it is attached to.
    static void OnMovedIn(void* self, EntityId id, ecs::Archetype*) {
        auto* l = static_cast<ChainListener*>(self);
        if (l->requeueForever > 0) {
            // toggles the tag on every move: there is always something to do
            if (l->w->HasComponents<TestTag>(id))
                l->w->QueueRemove<TestTag>(id);
            else
                l->w->QueueAdd<TestTag>(id);
            return;
        }
        // Adding 1 to i avoids subtracting from size(), which would wrap around for an empty list.
        for (std::size_t i = 0; i + 1 < l->next.size(); ++i)
            if (l->next[i] == id)
                l->w->QueueAdd<TestQ>(l->next[i + 1]);
    }
};

TEST_F(FlushFixture, ChangesQueuedByListenersDuringTheFlushAreAppliedInTheSameFlush) {
    ecs::Archetype* p = w.Arch<TestP>();
    std::vector<EntityId> ids;
    for (int i = 0; i < 4; ++i)
        ids.push_back(p->CreateEntity()->id);
    // Entity 3 first, so that the entries of 0..2 queued by the listener come
    // after and before it in the map alike.
    ChainListener chain{&w, {ids[3], ids[0], ids[1], ids[2]}};
    w.eventMgr->GetChannel<ecs::EntityMovedIn>()->Attach(&ChainListener::OnMovedIn, &chain);
    // Only this one change is queued by hand. Its move queues one for ids[0], that one for ids[1],
    // and so on to ids[2], all within the next flush.
    w.QueueAdd<TestQ>(ids[3]);
    w.Flush();
    for (EntityId id : ids)
        EXPECT_TRUE(w.HasComponents<TestQ>(id)) << id;
    EXPECT_TRUE(w.pendingComponentChanges.empty());
}

TEST_F(FlushFixture, EndlessRequeueingStopsAfterTheBoundWithAWarningAndWaits) {
    const EntityId e = w.Make<TestP>();
    ChainListener forever{&w, {}, 1};
    w.eventMgr->GetChannel<ecs::EntityMovedIn>()->Attach(&ChainListener::OnMovedIn, &forever);
    w.QueueAdd<TestTag>(e);
    testing::internal::CaptureStderr();
    // Each move queues another, so without a bound this call would not return.
    w.Flush();
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("wait for the next flush"));
    // The chain is cut off, but the change that was still waiting stays in the map for the next
    // flush.
    EXPECT_FALSE(w.pendingComponentChanges.empty()) << "the rest is kept, not lost";
}

TEST_F(FlushFixture, ChangesLeftByTheBoundForAFreedIdDoNotReachItsNextOwner) {
    const EntityId e = w.Make<TestP>();
    ChainListener forever{&w, {}, 1};
    w.eventMgr->GetChannel<ecs::EntityMovedIn>()->Attach(&ChainListener::OnMovedIn, &forever);
    w.QueueAdd<TestTag>(e);
    w.DestroyEntity(e); // marked: its changes are still applied, then it is freed
    testing::internal::CaptureStderr();
    w.Flush();
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("wait for the next flush"));
    EXPECT_TRUE(w.entityMgr->IsFree(e));
    // Freeing the id has to discard what the bound left behind, because entries are found by id
    // and the id will be reused.
    EXPECT_EQ(w.pendingComponentChanges.Find(e), nullptr);
    EXPECT_TRUE(w.pendingComponentChanges.empty());

    // The listener is switched off so that a tag on the new entity could only come from a leftover
    // change.
    forever.requeueForever = 0;
    const EntityId next = w.Make<TestP>();
    // The check that follows means something only if the new entity really has the old id, hence
    // the ASSERT.
    ASSERT_EQ(next, e) << "the freed id is handed out again";
    w.Flush();
    EXPECT_EQ(w.ArchetypeOf(next), w.Arch<TestP>()) << "no change of the old owner lands on the new one";
}

// The flush remembers where each change leads from each archetype, one-type
// changes apart from longer lists. Whatever it remembers, an entity must end
// where a world that works the change out for the first time puts it.
struct ChangeOutcome {
    bool destroyed = false;
    std::vector<ecs::TypeId> types; // of the archetype it ends in, sorted
    std::vector<std::string> events; // kinds only
    // Counts messages, so that a remembered change which stops reporting its unregistered id is
    // caught even if the entity ends in the right place.
    std::size_t consoleLines = 0;
    bool operator==(const ChangeOutcome&) const = default;
    // GoogleTest finds this function by its name and argument and uses it to print both outcomes
    // when a comparison fails.
    friend void PrintTo(const ChangeOutcome& o, std::ostream* out) {
        *out << (o.destroyed ? "destroyed" : "kept") << ", " << o.types.size() << " types, events";
        for (const std::string& e : o.events)
            *out << " " << e;
        *out << ", " << o.consoleLines << " console lines";
    }
};

struct ChangeCase {
    const char* what;
    int start; // 0: EntityC only, 1: P, 2: P and Q
    std::vector<ecs::TypeId> add, remove;
};

// Runs one change on a new entity and sums up what happened without ids or archetype labels, so
// results from different worlds can be compared.
ChangeOutcome ApplyOnce(TestWorld& w, EventLog& log, const ChangeCase& c) {
    ecs::Archetype* start = c.start == 0   ? w.archetypeMgr->GetOrCreateArchetype<>()
                            : c.start == 1 ? w.Arch<TestP>()
                                           : w.Arch<TestP, TestQ>();
    const EntityId e = start->CreateEntity()->id;
    // Drops what earlier calls logged, since the long-lived world uses one log for all its rounds.
    log.lines.clear();
    testing::internal::CaptureStderr();
    w.QueueComponentChanges(e, c.add, c.remove);
    w.Flush();
    const std::string err = testing::internal::GetCapturedStderr();
    ChangeOutcome o;
    o.consoleLines = static_cast<std::size_t>(std::count(err.begin(), err.end(), '\n'));
    for (const std::string& line : log.lines)
        o.events.push_back(line.substr(0, line.find(' ')));
    // A free id after the flush means the change destroyed the entity. Then there is no archetype
    // to read, so types stays empty.
    o.destroyed = w.entityMgr->IsFree(e);
    if (!o.destroyed) {
        for (const ecs::ComponentPool& p : w.ArchetypeOf(e)->componentArray.pools)
            o.types.push_back(p.record->typeId);
        // Sorted so that the order of the pools within an archetype does not affect the
        // comparison.
        std::sort(o.types.begin(), o.types.end());
    }
    return o;
}

TEST(World, RememberedChangesLeadWhereChangesWorkedOutAfreshLead) {
    const ecs::TypeId p = ecs::RecordOf<TestP>().typeId, q = ecs::RecordOf<TestQ>().typeId,
                      r = ecs::RecordOf<TestR>().typeId, tag = ecs::RecordOf<TestTag>().typeId,
                      owning = ecs::RecordOf<TestOwning>().typeId, counting = ecs::RecordOf<TestCounting>().typeId,
                      global = ecs::RecordOf<GlobalTag>().typeId, entity = ecs::RecordOf<EntityC>().typeId,
                      unknown = 0xABCDEFull;
    // More one-type changes from P than it keeps, so that some are forgotten
    // and worked out again; the same type added and removed from one archetype.
    const std::vector<ChangeCase> cases = {
        {"P: add Q", 1, {q}, {}},
        {"P: add R", 1, {r}, {}},
        {"P: add a tag", 1, {tag}, {}},
        {"P: add Owning", 1, {owning}, {}},
        {"P: add Counting", 1, {counting}, {}},
        {"P: add GlobalTag", 1, {global}, {}},
        {"P: add P, which it has", 1, {p}, {}},
        {"P: remove Q, which it lacks", 1, {}, {q}},
        {"P: remove P", 1, {}, {p}},
        {"P: remove EntityC", 1, {}, {entity}},
        {"P: add an unregistered id", 1, {unknown}, {}},
        {"P: remove an unregistered id", 1, {}, {unknown}},
        {"P and Q: add Q", 2, {q}, {}},
        {"P and Q: remove Q", 2, {}, {q}},
        {"P and Q: remove P", 2, {}, {p}},
        {"EntityC only: remove EntityC", 0, {}, {entity}},
        {"EntityC only: add P", 0, {p}, {}},
        {"P: add Q and R", 1, {q, r}, {}},
        {"P: add R and Q", 1, {r, q}, {}},
        {"P: add Q, remove P", 1, {q}, {p}},
        {"P: add R, remove R", 1, {r}, {r}},
        {"P and Q: remove P and Q", 2, {}, {p, q}},
        {"P and Q: remove Q, P and EntityC", 2, {}, {q, p, entity}},
        {"P and Q: add Q twice", 2, {q, q}, {}},
        {"P and Q: add Q and an unregistered id", 2, {q, unknown}, {}},
    };
    // The reference results: in a new world nothing can have been remembered yet.
    std::vector<ChangeOutcome> fresh;
    for (const ChangeCase& c : cases) {
        TestWorld w;
        EventLog log;
        log.Attach(*w.eventMgr);
        fresh.push_back(ApplyOnce(w, log, c));
    }
    // One world takes every change over and over, forwards and backwards, so
    // that it meets each one remembered, forgotten and after another.
    TestWorld w;
    EventLog log;
    log.Attach(*w.eventMgr);
    for (int round = 0; round < 4; ++round)
        for (std::size_t k = 0; k < cases.size(); ++k) {
            // Even rounds go up and odd rounds go down. With 25 cases, round 1 starts at index 24,
            // so a case meets different predecessors.
            const std::size_t i = round % 2 == 0 ? k : cases.size() - 1 - k;
            EXPECT_EQ(ApplyOnce(w, log, cases[i]), fresh[i]) << cases[i].what << ", round " << round;
        }
    // The table reaches what it means to reach.
    EXPECT_EQ(fresh[0].events, (std::vector<std::string>{"out", "in", "added", "changed"}));
    // The indices are positions in the table above: 10 adds an unregistered id and 15 removes
    // EntityC from an entity that has nothing else. A case inserted before them shifts these
    // checks.
    EXPECT_EQ(fresh[10].consoleLines, 1u) << "an unregistered id is named every time";
    EXPECT_TRUE(fresh[15].destroyed);
}

TEST_F(FlushFixture, ARememberedChangeIntoAFullArchetypeIsRefusedEachTime) {
    ecs::Archetype* p = w.Arch<TestP>();
    ecs::Archetype* full = w.Arch<TestP, TestR>();
    // The first entity makes the change known while there is still room; the second then takes the
    // same route once the archetype is full.
    const EntityId first = p->CreateEntity()->id, second = p->CreateEntity()->id;
    w.QueueAdd<TestR>(first);
    w.Flush();
    ASSERT_EQ(w.ArchetypeOf(first), full) << "the change is remembered";
    // Room has to be checked at each use: what is remembered is where the change leads, not
    // whether it will fit.
    while (!full->IsFull())
        full->CreateEntity();
    log.lines.clear();
    for (int attempt = 0; attempt < 2; ++attempt) {
        testing::internal::CaptureStderr();
        // Queued anew for each attempt, and both must print the warning and leave the entity in
        // its old archetype.
        w.QueueAdd<TestR>(second);
        w.Flush();
        EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("is full")) << attempt;
        EXPECT_EQ(w.ArchetypeOf(second), p) << attempt;
    }
    EXPECT_TRUE(log.lines.empty()) << "a refused move fires nothing";
}

TEST(PendingChangeMap, DropForgetsOneEntryAndKeepsTheOthersInOrder) {
    ecs::PendingChangeMap m;
    // The type id equals the entity id, so an entry found later can be matched to the id it was
    // queued for.
    for (EntityId id : {7u, 3u, 9u, 5u})
        m.Queue(id, {id}, {});
    m.Drop(3);
    m.Drop(3);    // nothing left to drop
    m.Drop(4000); // no such id
    std::vector<EntityId> order;
    for (const auto& c : m)
        order.push_back(c.entity);
    EXPECT_EQ(order, (std::vector<EntityId>{7, 9, 5}));
    // Entry 5 moved from fourth to third place when 3 was dropped, so the lookup by id must have
    // followed the shift.
    ASSERT_NE(m.Find(5), nullptr);
    EXPECT_EQ(m.Find(5)->add, (std::vector<ecs::TypeId>{5}));
    EXPECT_EQ(m.Find(3), nullptr);
    m.Queue(3, {1}, {2});
    // Queueing 3 again makes a new entry beside 7, 9 and 5, so an id can be used after a drop.
    EXPECT_EQ(m.size(), 4u);
    EXPECT_EQ(m.Find(3)->remove, (std::vector<ecs::TypeId>{2}));
}

} // namespace
