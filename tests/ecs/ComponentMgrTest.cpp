#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>

#include "EcsTestSupport.h"
#include "ecs/ComponentMgr.h"

namespace {

template <int N>
struct Filler {
    int x = N;
};
template <int N>
struct FillerTag {};
struct LateData {
    int x = 0;
};

} // namespace

template <int N>
struct ecs::ComponentRecordHolder<Filler<N>> {
    static inline constinit ComponentTypeRecord record =
        MakeBareRecord<Filler<N>>(ComponentKind::Data, 0x7E57F00000000000ull + N, "Filler");
};
template <int N>
struct ecs::ComponentRecordHolder<FillerTag<N>> {
    static inline constinit ComponentTypeRecord record =
        MakeBareRecord<FillerTag<N>>(ComponentKind::Tag, 0x7E57E00000000000ull + N, "Filler Tag");
};
ECS_COMPONENT_RECORD(LateData, ::ecs::ComponentKind::Data, 0x7E57D00000000001ull, "Late Data");

namespace {

using ecs::EntityId;

template <int... Ns>
void RegisterFillers(ecs::ComponentMgr& m, std::integer_sequence<int, Ns...>) {
    (m.RegisterComponent<Filler<Ns>>(), ...);
}

TEST(Signature, BitsAtOrAbove256ThrowInvalidBitsetPosition) {
    for (std::uint64_t bit : {256ull, 257ull, 1000ull, ~0ull}) {
        ecs::Signature s;
        for (auto op : {0, 1, 2}) {
            try {
                if (op == 0) s.Set(bit);
                if (op == 1) s.Reset(bit);
                if (op == 2) (void)s.Test(bit);
                ADD_FAILURE() << "no throw for bit " << bit << " op " << op;
            } catch (const std::out_of_range& e) {
                EXPECT_STREQ(e.what(), "invalid bitset position");
            }
        }
        EXPECT_TRUE(s.None());
    }
    ecs::Signature s;
    s.Set(255).Set(0).Set(64);
    EXPECT_EQ(s.words[3], 1ull << 63);
    EXPECT_EQ(s.words[1], 1ull);
    EXPECT_EQ(s.Count(), 3u);
}

TEST(ComponentMgr, BuiltinTypesGetIdsZeroToFourAndTheirMasks) {
    ecstest::Storage st;
    const ecs::ComponentMgr& m = st.components;
    EXPECT_EQ(ecs::RecordOf<EntityC>().index, 0u);
    EXPECT_EQ(ecs::RecordOf<GlobalTag>().index, 1u);
    EXPECT_EQ(ecs::RecordOf<Prefab>().index, 2u);
    EXPECT_EQ(ecs::RecordOf<PrefabInstance>().index, 3u);
    EXPECT_EQ(ecs::RecordOf<PrefabError>().index, 4u);
    EXPECT_EQ(m.identityMask, ecs::Signature{}.Set(0).Set(1));
    EXPECT_EQ(m.prefabMask, ecs::Signature{}.Set(2));
    EXPECT_EQ(m.tagMask, ecs::Signature{}.Set(ecs::RecordOf<TestTag>().index));
    EXPECT_TRUE(m.nameMask.None());
    EXPECT_TRUE(m.kind3Mask.None());
    EXPECT_EQ(m.FindRecord(0x187DB012F88A2624ull), &ecs::RecordOf<PrefabInstance>());
    EXPECT_EQ(m.RecordOfBit(3), &ecs::RecordOf<PrefabInstance>());
    EXPECT_EQ(m.FindRecord(0x1234), nullptr);
    EXPECT_EQ(ecs::RecordOf<TestTag>().size, 1u);
}

TEST(ComponentMgr, SecondRegistrationIsRefusedAndKeepsTheFirstId) {
    ecstest::Storage st;
    const auto next = st.components.nextComponentId;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(st.components.RegisterComponent<TestQ>());
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("already registered"));
    EXPECT_EQ(st.components.nextComponentId, next);
    EXPECT_EQ(ecs::RecordOf<TestQ>().index, 6u);
}

TEST(ComponentMgr, TheManagerGivesItsIndicesBackWhenItGoes) {
    {
        ecs::ComponentMgr m;
        m.RegisterComponent<LateData>();
        EXPECT_EQ(ecs::RecordOf<LateData>().index, 0u);
    }
    EXPECT_EQ(ecs::RecordOf<LateData>().index, ecs::kUnassignedComponentIndex);
    ecs::Signature s;
    EXPECT_THROW(ecs::SetSignatureBits<LateData>(s), std::out_of_range);
}

// Records are process-wide: a second world that goes away while the first
// lives must leave the bits the first one uses.
TEST(ComponentMgr, ASecondWorldGoingAwayLeavesTheFirstWorldsBits) {
    ecstest::TestWorld first;
    const EntityId e = first.Make<TestP>();
    const std::uint64_t bit = ecs::RecordOf<TestQ>().index;
    { ecstest::TestWorld second; }
    EXPECT_EQ(ecs::RecordOf<TestQ>().index, bit);
    first.QueueAdd<TestQ>(e);
    EXPECT_NO_THROW(first.Flush());
    EXPECT_TRUE((first.HasComponents<TestP, TestQ>(e)));
    EXPECT_NO_THROW((first.Arch<TestQ, TestTag>()));
}

TEST(ComponentMgr, The257thTypeOfAnyKindThrowsBeforeAnythingChanges) {
    ecs::ComponentMgr m;
    RegisterFillers(m, std::make_integer_sequence<int, 256>{});
    EXPECT_EQ(m.nextComponentId, 256u);
    EXPECT_EQ(ecs::RecordOf<Filler<255>>().index, 255u);
    const ecs::Signature tagsBefore = m.tagMask;
    for (auto registerLate : {+[](ecs::ComponentMgr& mgr) { mgr.RegisterComponent<FillerTag<0>>(); },
                              +[](ecs::ComponentMgr& mgr) { mgr.RegisterComponent<LateData>(); }}) {
        try {
            registerLate(m);
            ADD_FAILURE() << "a 257th type must throw";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "invalid bitset position");
        }
    }
    EXPECT_EQ(m.nextComponentId, 256u);
    EXPECT_EQ(m.tagMask, tagsBefore);
    EXPECT_EQ(ecs::RecordOf<LateData>().index, ecs::kUnassignedComponentIndex);
    EXPECT_EQ(m.FindRecord(ecs::RecordOf<LateData>().typeId), nullptr);
    ecs::Signature s;
    EXPECT_THROW((ecs::SetSignatureBits<Filler<3>, LateData>(s)), std::out_of_range);
    EXPECT_TRUE(s.Test(3)) << "bits before the failing one stay set";
}

TEST(ComponentMgr, SetSignatureBitsSetsExactlyTheListedBits) {
    ecstest::Storage st;
    ecs::Signature s;
    ecs::SetSignatureBits<TestQ, TestTag>(s);
    ecs::Signature expected;
    expected.Set(ecs::RecordOf<TestQ>().index).Set(ecs::RecordOf<TestTag>().index);
    EXPECT_EQ(s, expected);
    EXPECT_EQ(s.Count(), 2u);
}

} // namespace
