/*
 * Tests archetype storage: how a set of types maps to one archetype, and how rows are created,
 * removed, copied and moved between archetypes. Rows stay dense, since the last row fills any
 * hole, while the entities list keeps the order of arrival, so the two orders can differ. An
 * entity's row is recorded in its Entity, in the EntityC column and in rowToEntity, and the tests
 * check that these agree after changes. Events, refusals at the 128-entity limit and the number of
 * element operations are covered as well.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "EcsTestSupport.h"
#include "ecs/ArchetypeMgr.h"

namespace {

using ecs::Archetype;
using ecs::EntityId;

// Two pairs of types whose type ids have equal sums: 0x100 + 0x400 == 0x200 + 0x300.
struct SumA {
    int v = 0;
};
struct SumB {
    int v = 0;
};
struct SumC {
    int v = 0;
};
struct SumD {
    int v = 0;
};

// Plain elements of N bytes whose default is a byte pattern: moves and resets
// copy them whole, whatever their size.
template <int N>
struct Sized {
    unsigned char bytes[N];
    constexpr Sized() : bytes{} {
        // Bytes count up from 0xA0, so a reset that wrote zeros, stopped early or shifted the data
        // would show.
        for (int i = 0; i < N; ++i)
            bytes[i] = static_cast<unsigned char>(0xA0 + i);
    }
};

} // namespace

// One partial specialisation serves all sizes, and adding N to the base gives each size its own
// type id. It stands outside the unnamed namespace because a specialisation must be declared in a
// namespace that encloses the primary template.
template <int N>
struct ecs::ComponentRecordHolder<Sized<N>> {
    static inline constinit ComponentTypeRecord record =
        MakeBareRecord<Sized<N>>(ComponentKind::Data, 0x7E57C10000000000ull + N, "Sized");
};

// The high digits are the same in all four ids, so the two sums agree in the full 64 bits and not
// just in their low part.
ECS_COMPONENT_RECORD(SumA, ::ecs::ComponentKind::Data, 0x7E57C00000000100ull, "Sum A");
ECS_COMPONENT_RECORD(SumB, ::ecs::ComponentKind::Data, 0x7E57C00000000400ull, "Sum B");
ECS_COMPONENT_RECORD(SumC, ::ecs::ComponentKind::Data, 0x7E57C00000000200ull, "Sum C");
ECS_COMPONENT_RECORD(SumD, ::ecs::ComponentKind::Data, 0x7E57C00000000300ull, "Sum D");

namespace {

class ArchetypeFixture : public testing::Test {
protected:
    ecstest::Storage st;

    // Returns ids in creation order. CreateEntity gives null once an archetype is full and the
    // result is dereferenced here, so n must fit in the free rows.
    std::vector<EntityId> Make(Archetype* a, int n) {
        std::vector<EntityId> ids;
        for (int i = 0; i < n; ++i)
            ids.push_back(a->CreateEntity()->id);
        return ids;
    }
    // Reads the id from the EntityC column, independently of rowToEntity, so tests can compare the
    // two records.
    EntityId EntityAt(Archetype* a, std::uint64_t row) {
        return a->componentArray.Get<EntityC>(row)->m_EntityID;
    }
};

TEST_F(ArchetypeFixture, OneArchetypePerTypeSetWhateverTheOrderOrPath) {
    Archetype* a = st.archetypes.GetOrCreateArchetype<TestP, TestQ>("First");
    // The extra parentheses keep the macro from splitting its argument at the comma in the
    // template list.
    EXPECT_EQ((st.archetypes.GetOrCreateArchetype<TestQ, TestP>("Second")), a);
    EXPECT_EQ((st.archetypes.GetOrCreateArchetype<TestQ, EntityC, TestP, TestQ>()), a);
    const ecs::TypeId q = ecs::RecordOf<TestQ>().typeId, p = ecs::RecordOf<TestP>().typeId;
    // The duplicate q is dropped when the set is formed, so this too finds the first archetype.
    // Its new name is ignored, as the next check shows.
    EXPECT_EQ(st.archetypes.GetOrCreateArchetypeByIds({q, p, q}, "Third"), a);
    EXPECT_EQ(a->name, "First");
    EXPECT_EQ(a->id, p + q) << "the typed path sums the listed types without EntityC";
    // EntityC is added without being asked for and comes first, which makes three columns for two
    // listed types.
    ASSERT_EQ(a->componentArray.pools.size(), 3u);
    EXPECT_EQ(a->componentArray.pools[0].record, &ecs::RecordOf<EntityC>());
    EXPECT_EQ(a->componentArray.pools[1].record, &ecs::RecordOf<TestP>());

    // EntityC is listed by hand here and so counts towards the id, unlike on the typed path. The
    // set is still just EntityC and TestQ, the second archetype of this test.
    Archetype* b = st.archetypes.GetOrCreateArchetypeByIds({ecs::RecordOf<EntityC>().typeId, q});
    EXPECT_EQ(b->name, "Unnamed Archetype");
    EXPECT_EQ(b->id, ecs::RecordOf<EntityC>().typeId + q) << "the id path sums every listed id";
    EXPECT_EQ(st.archetypes.archetypes.size(), 2u);
}

// An archetype's id is a sum and therefore not unique. Lookup has to compare the sets of types;
// matching on the id alone would hand back the SumA and SumB archetype for SumC and SumD.
TEST_F(ArchetypeFixture, EqualIdSumsStillMakeDistinctArchetypes) {
    st.components.RegisterComponent<SumA>();
    st.components.RegisterComponent<SumB>();
    st.components.RegisterComponent<SumC>();
    st.components.RegisterComponent<SumD>();
    Archetype* ab = st.archetypes.GetOrCreateArchetype<SumA, SumB>();
    Archetype* cd = st.archetypes.GetOrCreateArchetype<SumC, SumD>();
    EXPECT_EQ(ab->id, cd->id);
    EXPECT_NE(ab, cd);
    EXPECT_EQ((st.archetypes.GetOrCreateArchetype<SumB, SumA>()), ab);
    EXPECT_EQ((st.archetypes.GetOrCreateArchetype<SumD, SumC>()), cd);
    EXPECT_TRUE(cd->HasComponents<SumC>());
    EXPECT_FALSE(cd->HasComponents<SumA>());
}

TEST_F(ArchetypeFixture, UnregisteredTypeIdsAreLeftOutAndReported) {
    testing::internal::CaptureStderr();
    // The message prints the unknown id in decimal, which is what the next check looks for. The
    // remaining id is still used, so the result is the plain TestP archetype with two columns,
    // EntityC and TestP.
    Archetype* a = st.archetypes.GetOrCreateArchetypeByIds({0xDEADBEEFull, ecs::RecordOf<TestP>().typeId});
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("3735928559 is not registered"));
    EXPECT_EQ(a, st.archetypes.GetOrCreateArchetype<TestP>());
    EXPECT_EQ(a->componentArray.pools.size(), 2u);
    EXPECT_EQ(a->componentArray.Get<TestQ>(0), nullptr) << "a type the archetype lacks has no column";
}

TEST_F(ArchetypeFixture, CreatedEntitiesGetRowsAndTheirIdInEntityC) {
    Archetype* a = st.archetypes.GetOrCreateArchetype<TestP>();
    auto ids = Make(a, 3);
    EXPECT_THAT(a->entities, testing::ElementsAreArray(ids));
    EXPECT_EQ(a->count, 3u);
    for (std::uint64_t row = 0; row < 3; ++row) {
        EXPECT_EQ(st.entities.GetEntity(ids[row])->row, row);
        EXPECT_EQ(st.entities.GetEntity(ids[row])->archetype, a);
        EXPECT_EQ(EntityAt(a, row), ids[row]);
        EXPECT_EQ(a->componentArray.rowToEntity[row], ids[row]);
    }
    // Row 3 can be read although only three entities exist, because a column constructs all its
    // rows up front.
    EXPECT_EQ(EntityAt(a, 3), ecs::kNoEntity) << "free rows hold no entity";
}

TEST_F(ArchetypeFixture, RemovingARowFillsItWithTheLastAndResetsTheVacatedRow) {
    struct Case {
        std::uint64_t removedRow;
        std::vector<int> expectedValues; // TestP.value of rows 0..1 afterwards
        std::vector<std::uint64_t> expectedOrder;
    };
    // Values start as 10, 11, 12. Removing row 0 moves the last row into it, giving 12, 11 from
    // entities 2 and 1. Removing row 2 moves nothing.
    const Case cases[] = {{0, {12, 11}, {2, 1}}, {1, {10, 12}, {0, 2}}, {2, {10, 11}, {0, 1}}};
    for (const Case& c : cases) {
        ecstest::Storage s;
        Archetype* a = s.archetypes.GetOrCreateArchetype<TestP, TestOwning>();
        std::vector<EntityId> ids;
        for (int i = 0; i < 3; ++i) {
            ecs::Entity* e = a->CreateEntity();
            ids.push_back(e->id);
            a->componentArray.Get<TestP>(e->row)->value = 10 + i;
            // A string owns memory, so this column shows that non-plain elements are moved
            // properly and not just copied as bytes.
            a->componentArray.Get<TestOwning>(e->row)->text = "owned " + std::to_string(i);
        }
        const EntityId removed = ids[c.removedRow];
        a->RemoveEntitySilently(removed, c.removedRow);
        auto& arr = a->componentArray;
        EXPECT_EQ(arr.rowCount, 2u);
        EXPECT_EQ(a->count, 2u);
        for (std::uint64_t row = 0; row < 2; ++row) {
            const EntityId expected = ids[c.expectedOrder[row]];
            EXPECT_EQ(arr.Get<TestP>(row)->value, c.expectedValues[row]) << c.removedRow;
            EXPECT_EQ(arr.Get<TestOwning>(row)->text, "owned " + std::to_string(c.expectedOrder[row]));
            EXPECT_EQ(EntityAt(a, row), expected);
            EXPECT_EQ(arr.rowToEntity[row], expected);
            EXPECT_EQ(s.entities.GetEntity(expected)->row, row);
        }
        EXPECT_EQ(EntityAt(a, 2), ecs::kNoEntity);
        EXPECT_EQ(arr.rowToEntity[2], ecs::kNoEntity);
        EXPECT_EQ(arr.Get<TestP>(2)->value, 1) << "vacated row back at its defaults";
        EXPECT_EQ(arr.Get<TestOwning>(2)->text, TestOwning{}.text);
        EXPECT_THAT(a->entities, testing::Not(testing::Contains(removed)));
        std::vector<EntityId> others = ids;
        others.erase(others.begin() + static_cast<std::ptrdiff_t>(c.removedRow));
        // After removing row 0 this list reads entity 1, then 2, while the rows hold 2, then 1.
        EXPECT_EQ(a->entities, others) << "the others keep their order of arrival";
    }
}

TEST_F(ArchetypeFixture, PoolOperationsAreCalledExactlyAsOftenAsTheRowOperationsNeed) {
    // The counters are static and shared by all users of the type, so they are cleared before
    // anything is measured.
    TestCounting::ResetCounts();
    Archetype* a = st.archetypes.GetOrCreateArchetype<TestCounting, TestP>();
    EXPECT_EQ(TestCounting::constructs, 128) << "a new column constructs its 128 rows";
    Archetype* b = st.archetypes.GetOrCreateArchetype<TestCounting, TestQ>();
    auto ids = Make(a, 3);
    // Drops the 128 constructions of the second archetype's column, which would otherwise blur the
    // steps.
    TestCounting::ResetCounts();

    struct Step {
        const char* what;
        std::function<void()> run;
        int constructs, destructs, copies, moves;
    };
    // The steps build on each other and must keep their order. Creating is free because the row
    // already exists. A removal destroys and reconstructs the vacated row, plus one move if a hole
    // must be filled. Changing archetype costs two moves, one into the new row and one to fill the
    // hole. After the two removals the source holds two rows with ids[0] in row 0, as the fourth
    // step needs.
    const Step steps[] = {
        {"create", [&] { a->CreateEntity(); }, 0, 0, 0, 0},
        {"remove middle row", [&] { a->RemoveEntitySilently(ids[1], 1); }, 1, 1, 0, 1},
        {"remove last row",
         [&] { a->RemoveEntitySilently(a->componentArray.rowToEntity[a->count - 1], a->count - 1); }, 1, 1, 0, 0},
        {"move to another archetype (from row 0 of 2)", [&] { b->MoveEntityIn(ids[0]); }, 1, 1, 0, 2},
        {"copy a row", [&] { b->componentArray.CopyRowFrom(a->componentArray, 0, 0); }, 0, 0, 1, 0},
    };
    for (const Step& s : steps) {
        TestCounting::ResetCounts();
        s.run();
        EXPECT_EQ(TestCounting::constructs, s.constructs) << s.what;
        EXPECT_EQ(TestCounting::destructs, s.destructs) << s.what;
        EXPECT_EQ(TestCounting::copies, s.copies) << s.what;
        EXPECT_EQ(TestCounting::moves, s.moves) << s.what;
    }
}

TEST_F(ArchetypeFixture, MovingKeepsSharedDataAndFiresMovedOutBeforeMovedIn) {
    Archetype* pq = st.archetypes.GetOrCreateArchetype<TestP, TestQ, TestOwning>();
    Archetype* pr = st.archetypes.GetOrCreateArchetype<TestP, TestR, TestOwning>();
    ecstest::EventLog log;
    // Names are given in this order, so pq appears in the log as A1 and pr as A2.
    log.Name(pq);
    log.Name(pr);
    log.Attach(st.events);
    auto ids = Make(pq, 3);
    auto& from = pq->componentArray;
    for (std::uint64_t row = 0; row < 3; ++row) {
        from.Get<TestP>(row)->value = 100 + static_cast<int>(row);
        from.Get<TestQ>(row)->value = 0.5f;
        from.Get<TestOwning>(row)->numbers.assign(50, static_cast<int>(row));
    }
    ASSERT_TRUE(pr->MoveEntityIn(ids[0]));
    // The match is exact: creating the three entities and filling the hole add no lines.
    EXPECT_THAT(log.lines, testing::ElementsAre("out " + std::to_string(ids[0]) + " A1",
                                                "in " + std::to_string(ids[0]) + " A2"));
    const ecs::Entity* e = st.entities.GetEntity(ids[0]);
    EXPECT_EQ(e->archetype, pr);
    auto& to = pr->componentArray;
    EXPECT_EQ(to.Get<TestP>(e->row)->value, 100);
    EXPECT_EQ(to.Get<TestR>(e->row)->value, 3) << "a new type starts at its default";
    EXPECT_EQ(to.Get<TestOwning>(e->row)->numbers, std::vector<int>(50, 0));
    EXPECT_EQ(EntityAt(pr, e->row), ids[0]);
    // The old archetype's last entity filled the hole.
    EXPECT_THAT(pq->entities, testing::ElementsAre(ids[1], ids[2]));
    EXPECT_EQ(st.entities.GetEntity(ids[2])->row, 0u);
    // The entity from row 2 brought its 102 along into row 0.
    EXPECT_EQ(from.Get<TestP>(0)->value, 102);
    EXPECT_EQ(from.Get<TestOwning>(0)->numbers, std::vector<int>(50, 2));
    // Row 2 was vacated by the fill and shows the default list again, not the 50 numbers that were
    // moved away.
    EXPECT_EQ(from.Get<TestOwning>(2)->numbers, (std::vector<int>{1, 2, 3}));
}

// While the arrival is delivered its listeners can tell where the entity came
// from (a change of one component told from any other move); not after.
TEST_F(ArchetypeFixture, TheArrivalTellsItsListenersTheArchetypeLeft) {
    Archetype* plainFrom = st.archetypes.GetOrCreateArchetype<TestP, TestQ>();
    Archetype* plainTo = st.archetypes.GetOrCreateArchetype<TestP, TestR>();
    Archetype* owningFrom = st.archetypes.GetOrCreateArchetype<TestP, TestOwning>();
    // The callback receives only the id and the archetype entered, so the manager that knows the
    // origin has to travel in the context.
    struct Seen {
        ecs::EntityMgr* entities;
        std::vector<const Archetype*> from;
    } seen{&st.entities, {}};
    // The leading plus turns the captureless lambda into a plain function pointer. It cannot
    // capture, so its state arrives through the self pointer.
    st.events.GetChannel<ecs::EntityMovedIn>()->Attach(
        +[](void* self, ecs::EntityId, ecs::Archetype*) {
            auto* s = static_cast<Seen*>(self);
            s->from.push_back(s->entities->movingFrom);
        },
        &seen);
    // One source holds only plain types and the other an owning one, so the origin is checked for
    // both kinds.
    const auto plain = Make(plainFrom, 1);
    const auto owning = Make(owningFrom, 1);
    ASSERT_TRUE(plainTo->MoveEntityIn(plain[0]));
    ASSERT_TRUE(plainTo->MoveEntityIn(owning[0]));
    EXPECT_EQ(seen.from, (std::vector<const Archetype*>{plainFrom, owningFrom}));
    // Reset after delivery, so code that runs outside a move cannot mistake an old origin for a
    // current one.
    EXPECT_EQ(st.entities.movingFrom, nullptr);
}

TEST_F(ArchetypeFixture, MovingOutOfAnArchetypeOfPlainTypesKeepsTheDataFillsTheHoleAndResetsTheRow) {
    Archetype* from = st.archetypes.GetOrCreateArchetype<TestP, TestQ, TestTag>();
    Archetype* to = st.archetypes.GetOrCreateArchetype<TestR, TestP, TestTag>();
    auto ids = Make(from, 3);
    for (std::uint64_t row = 0; row < 3; ++row) {
        from->componentArray.Get<TestP>(row)->value = 10 + static_cast<int>(row);
        from->componentArray.Get<TestQ>(row)->value = 0.5f + static_cast<float>(row);
    }
    // The entity in row 2 fills row 1, so the second move starts from the last row and has no hole
    // to fill.
    ASSERT_TRUE(to->MoveEntityIn(ids[1]));
    ASSERT_TRUE(to->MoveEntityIn(ids[2])); // now the last row
    const ecs::Entity* moved = st.entities.GetEntity(ids[1]);
    EXPECT_EQ(moved->archetype, to);
    EXPECT_EQ(moved->row, 0u);
    EXPECT_EQ(to->componentArray.Get<TestP>(0)->value, 11);
    EXPECT_EQ(to->componentArray.Get<TestP>(1)->value, 12);
    EXPECT_EQ(to->componentArray.Get<TestR>(0)->value, 3) << "a new type starts at its default";
    EXPECT_EQ(EntityAt(to, 1), ids[2]);
    EXPECT_THAT(to->entities, testing::ElementsAre(ids[1], ids[2]));
    auto& rows = from->componentArray;
    EXPECT_EQ(rows.rowCount, 1u);
    EXPECT_EQ(EntityAt(from, 0), ids[0]);
    EXPECT_EQ(rows.Get<TestP>(0)->value, 10);
    // Both moves vacated a row, first 2 and then 1, so both must be back at their defaults.
    for (std::uint64_t row = 1; row < 3; ++row) {
        EXPECT_EQ(EntityAt(from, row), ecs::kNoEntity);
        EXPECT_EQ(rows.Get<TestP>(row)->value, 1) << "vacated row back at its defaults";
        EXPECT_EQ(rows.Get<TestQ>(row)->value, 2.0f);
    }
    EXPECT_THAT(from->entities, testing::ElementsAre(ids[0]));
}

// A move out of plain columns of every size around the word sizes: the
// shared columns arrive whole, the hole is filled whole and the vacated row
// holds the defaults, also where the mover stands in the last row.
TEST_F(ArchetypeFixture, PlainColumnsOfAnySizeMoveFillAndResetWhole) {
    using Sizes = std::integer_sequence<int, 1, 3, 4, 5, 7, 8, 9, 12, 13, 15, 16, 17, 24>;
    // The parameter pack is deduced from the argument, and the fold registers one component per
    // size. The ids come back in the order of the sizes, so an index into the list identifies a
    // size later on.
    auto registerAll = [&]<int... Ns>(std::integer_sequence<int, Ns...>) {
        (st.components.RegisterComponent<Sized<Ns>>(), ...);
        return std::vector<ecs::TypeId>{ecs::RecordOf<Sized<Ns>>().typeId...};
    };
    const std::vector<ecs::TypeId> all = registerAll(Sizes{});
    std::vector<ecs::TypeId> half; // every other size, and TestP
    // Picks sizes 1, 4, 7, 9, 13, 16 and 24. The other columns have no counterpart in the target
    // and are left behind by the move.
    for (std::size_t i = 0; i < all.size(); i += 2)
        half.push_back(all[i]);
    half.push_back(ecs::RecordOf<TestP>().typeId);
    Archetype* from = st.archetypes.GetOrCreateArchetypeByIds(all);
    Archetype* to = st.archetypes.GetOrCreateArchetypeByIds(half);
    // The test is about archetypes made of plain types only, so it stops if the source does not
    // count as one.
    ASSERT_TRUE(from->componentArray.AllPlain());
    auto ids = Make(from, 3);
    // Returns a copy of the bytes, so a snapshot stays valid when the row is overwritten. The
    // archetype must have the column, as the pool is used without a check.
    auto column = [](Archetype* a, ecs::TypeId t, std::uint64_t row) {
        ecs::ComponentPool* p = a->componentArray.FindPool(t);
        const auto* at = reinterpret_cast<const unsigned char*>(p->Row(row));
        return std::vector<unsigned char>(at, at + p->elementSize);
    };
    // Row 1 starts at 17 and row 2 at 33, so the rows differ at every offset. The highest value is
    // 32 + 23 + 1 = 56, well below the 0xA0 where the defaults begin, so leftover data cannot pass
    // for a reset.
    auto fill = [&](std::uint64_t row) {
        for (ecs::TypeId t : all) {
            ecs::ComponentPool* p = from->componentArray.FindPool(t);
            for (std::uint64_t b = 0; b < p->elementSize; ++b)
                p->Row(row)[b] = static_cast<std::byte>(16 * row + b + 1);
        }
    };
    for (std::uint64_t row = 0; row < 3; ++row)
        fill(row);
    // Taken before the moves, since those overwrite the rows being recorded.
    std::vector<std::vector<unsigned char>> rowOne, rowTwo, defaults;
    for (ecs::TypeId t : all) {
        rowOne.push_back(column(from, t, 1));
        rowTwo.push_back(column(from, t, 2));
        const ecs::ComponentPool* p = from->componentArray.FindPool(t);
        const auto* d = static_cast<const unsigned char*>(p->defaults);
        ASSERT_NE(d, nullptr);
        defaults.emplace_back(d, d + p->elementSize);
    }
    ASSERT_TRUE(to->MoveEntityIn(ids[1])); // row 2 fills row 1
    ASSERT_TRUE(to->MoveEntityIn(ids[2])); // now in the last row
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "element size " << from->componentArray.FindPool(all[i])->elementSize);
        // Even positions are the sizes chosen for the target, so this condition has to match the
        // step of the loop that built half.
        if (i % 2 == 0) {
            EXPECT_EQ(column(to, all[i], 0), rowOne[i]);
            EXPECT_EQ(column(to, all[i], 1), rowTwo[i]);
        }
        EXPECT_EQ(column(from, all[i], 1), defaults[i]);
        EXPECT_EQ(column(from, all[i], 2), defaults[i]);
    }
    // The source has no TestP, so the arriving row must show its default.
    EXPECT_EQ(to->componentArray.Get<TestP>(1)->value, 1);
    EXPECT_EQ(EntityAt(to, 0), ids[1]);
    EXPECT_EQ(EntityAt(to, 1), ids[2]);
    EXPECT_EQ(EntityAt(from, 1), ecs::kNoEntity);
    EXPECT_EQ(EntityAt(from, 0), ids[0]);
}

// Departures leave gaps in the list of members that later reads and
// arrivals close; whatever the mix, the list reads as the order of arrival.
TEST_F(ArchetypeFixture, TheOrderOfArrivalSurvivesLongRunsOfMovesAndRemovals) {
    Archetype* a = st.archetypes.GetOrCreateArchetype<TestP>();
    Archetype* b = st.archetypes.GetOrCreateArchetype<TestP, TestQ>();
    // The total stays at 100, below the limit of 128, so no move can be refused even if all
    // entities gather in one archetype.
    std::vector<EntityId> inA = Make(a, 100), inB;
    // A fixed seed repeats the same sequence in each run, so a failure at a given step can be
    // reproduced.
    std::uint64_t seed = 12345;
    auto next = [&](std::size_t n) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        // Takes the upper bits because the low bits of such a generator repeat after short
        // periods. The multiplication wraps, which is well defined for unsigned numbers.
        return static_cast<std::size_t>((seed >> 33) % n);
    };
    for (int step = 0; step < 2000; ++step) {
        // Picks a source that has members: an empty inB forces a move to b, an empty inA a move to
        // a, and otherwise a coin flip decides.
        const bool toB = inB.empty() || (!inA.empty() && next(2) == 0);
        std::vector<EntityId>& src = toB ? inA : inB;
        std::vector<EntityId>& dst = toB ? inB : inA;
        const EntityId id = src[next(src.size())];
        ASSERT_TRUE((toB ? b : a)->MoveEntityIn(id));
        src.erase(std::find(src.begin(), src.end(), id));
        dst.push_back(id);
        if (step % 97 == 0) {
            // A removal, and a new member in its place.
            Archetype* from = toB ? b : a;
            // The entity has just moved, so it lives in the target and stands last in dst. Its row
            // is looked up first, because destroying it gives up the id. The replacement may get
            // the same id back, but it still counts as a new arrival at the end.
            from->RemoveEntitySilently(id, st.entities.GetEntity(id)->row);
            st.entities.DestroyEntity(id);
            dst.pop_back();
            dst.push_back(from->CreateEntity()->id);
        }
        // Reading the list closes its gaps, so it is compared only now and then to let many
        // departures pile up in between.
        if (step % 211 == 0) {
            ASSERT_EQ(std::vector<EntityId>(a->entities), inA) << "step " << step;
            ASSERT_EQ(std::vector<EntityId>(b->entities), inB) << "step " << step;
        }
    }
    EXPECT_EQ(std::vector<EntityId>(a->entities), inA);
    EXPECT_EQ(std::vector<EntityId>(b->entities), inB);
    for (Archetype* x : {a, b})
        for (std::uint64_t row = 0; row < x->componentArray.rowCount; ++row)
            EXPECT_EQ(st.entities.GetEntity(x->componentArray.rowToEntity[row])->row, row);
}

TEST_F(ArchetypeFixture, CopyRowFromSkipsIdentityColumnsAndTypesTheSourceLacks) {
    Archetype* src = st.archetypes.GetOrCreateArchetype<GlobalTag, TestP, TestOwning>();
    Archetype* dst = st.archetypes.GetOrCreateArchetype<GlobalTag, TestP, TestR>();
    EntityId s = src->CreateEntity()->id;
    EntityId d = dst->CreateEntity()->id;
    src->componentArray.Get<TestP>(0)->value = 42;
    dst->componentArray.Get<TestR>(0)->value = 77;
    // Of the columns in play, only TestP is copied. TestR is missing in the source and keeps 77,
    // TestOwning is missing in the target and is passed over, and EntityC keeps the target's own
    // id.
    dst->componentArray.CopyRowFrom(src->componentArray, 0, 0);
    EXPECT_EQ(dst->componentArray.Get<TestP>(0)->value, 42);
    EXPECT_EQ(dst->componentArray.Get<TestR>(0)->value, 77);
    EXPECT_EQ(EntityAt(dst, 0), d);
    // Different ids give the previous check its meaning; with equal ones a copied EntityC would go
    // unnoticed.
    EXPECT_NE(s, d);
}

TEST_F(ArchetypeFixture, The129thEntityIsRefusedWithoutTakingAnId) {
    Archetype* full = st.archetypes.GetOrCreateArchetype<TestP>("Crowded");
    Make(full, 128);
    // Recorded at the limit, to tell later whether a refused creation used up an id or touched the
    // free list.
    const auto used = st.entities.localCount;
    const auto head = st.entities.localFreeHead;
    testing::internal::CaptureStderr();
    EXPECT_EQ(full->CreateEntity(), nullptr);
    EXPECT_EQ(full->CreateEntityWithId(1000), nullptr);
    Archetype* other = st.archetypes.GetOrCreateArchetype<TestQ>();
    EntityId mover = other->CreateEntity()->id;
    EXPECT_FALSE(full->MoveEntityIn(mover));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, testing::HasSubstr("archetype \"Crowded\" is full (128 entities)"));
    EXPECT_EQ(full->count, 128u);
    // The one extra id belongs to the mover, which was really created, so the count goes from 128
    // to 129. The two refused creations added nothing.
    EXPECT_EQ(st.entities.localCount, used + 1);
    EXPECT_NE(st.entities.localFreeHead, head);
    EXPECT_TRUE(st.entities.IsFree(1000));
    EXPECT_EQ(st.entities.GetEntity(mover)->archetype, other) << "a refused move leaves the entity in place";

    int made = 0;
    // Keeps the expected refusal message out of the test output; its text is not checked here.
    testing::internal::CaptureStderr();
    // The return value is the number created. The initialiser is not called for a refused entity,
    // as there is no row to hand it.
    EXPECT_EQ(full->CreateEntities<TestP>(3, [&](TestP*) { ++made; }), 0u);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(made, 0);
}

TEST_F(ArchetypeFixture, BatchCreationRunsTheInitialiserBeforeEntityCreated) {
    Archetype* a = st.archetypes.GetOrCreateArchetype<TestP, TestR>();
    std::vector<std::string> log;
    struct Ctx {
        std::vector<std::string>* log;
        Archetype* a;
    } ctx{&log, a};
    st.events.GetChannel<ecs::EntityCreated>()->Attach(
        +[](void* self, EntityId id) {
            auto* c = static_cast<Ctx*>(self);
            // The row must be resolvable from the id while the event is delivered, so the entity
            // is fully placed by then.
            const auto row = c->a->componentArray.RowOf(id);
            c->log->push_back("created " + std::to_string(id) + " p=" +
                              std::to_string(c->a->componentArray.Get<TestP>(row)->value));
        },
        &ctx);
    int next = 50;
    // The initialiser gets one pointer per listed type, in the order of the template arguments.
    const auto made = a->CreateEntities<TestP, TestR>(2, [&](TestP* p, TestR* r) {
        log.push_back("init");
        p->value = next++;
        r->other = 0;
    });
    EXPECT_EQ(made, 2u);
    // Reading 50 and 51 inside the listener proves that the values were written first. The entries
    // alternate, so each entity is finished before the next begins, and a fresh storage hands out
    // ids 0 and 1.
    EXPECT_THAT(log, testing::ElementsAre("init", "created 0 p=50", "init", "created 1 p=51"));
}

} // namespace
