// The run-order check itself, on a small table of stand-in systems: it passes
// when registration follows the table and names the row and the column when a
// phase member, a sub-list entry or a stage channel is somewhere else.
#include "RunOrderCheck.h"

#include "components/engine/TimerComponent.h"
#include "registration/ComponentRegistration.h"
#include "registration/EventRegistration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// N is added to a common base to form the type id, so each fake needs its own number. The check
// compares these ids to see which type stands at which place.
#define FAKE_RECORD(KIND, N, NAME) ECS_SYSTEM_RECORD(::ecs::SystemKind::KIND, 0x7E57A00000000000ull + (N), NAME)

// The display name has to be "SoundSystem", as the sub-systems' trigger cells name their owner by
// it. Both lists carry no payload, so only their addresses tell them apart.
struct FakeSoundOwner : ecs::SystemBase {
    FAKE_RECORD(PerFrame, 1, "SoundSystem");
    void Update() {}
    ecs::EcsEvent<> subList;
    ecs::EcsEvent<> otherList;
};
// One template gives two distinct types with the ids 11 and 12. The parameter of UpdateEntity is
// the source of the TimerComponent that the table requires.
template <int N>
struct FakeSub : ecs::SystemBase {
    FAKE_RECORD(SoundSubSystem, 10 + N, "Fake Sub");
    static constexpr auto OwnerList = &FakeSoundOwner::subList;
    void UpdateEntity(TimerComponent&) {}
};
// Matches FakeSub in kind, display name and query, so the list it joins is what sets it apart in
// the check.
struct FakeSubElsewhere : ecs::SystemBase {
    FAKE_RECORD(SoundSubSystem, 20, "Fake Sub");
    static constexpr auto OwnerList = &FakeSoundOwner::otherList;
    void UpdateEntity(TimerComponent&) {}
};
// CheckTrigger expects the owner of every physics row to be called "PhysicsLoop", and the three
// payloads must agree with StagePayloads.
struct FakeLoop : ecs::SystemBase {
    FAKE_RECORD(PerFrame, 2, "PhysicsLoop");
    void Update() {}
    ecs::EcsEvent<float> apply;
    ecs::EcsEvent<float, bool> collision;
    ecs::EcsEvent<float, int> calculation;
};
struct FakeCalculation : ecs::SystemBase {
    FAKE_RECORD(PhysicsSubSystem, 30, "Fake Calculation");
    static constexpr auto OwnerList = &FakeLoop::calculation;
    void HandleEvent(float, int) {}
    static constexpr auto Handler = &FakeCalculation::HandleEvent;
};
struct FakeCollision : ecs::SystemBase {
    FAKE_RECORD(PhysicsSubSystem, 31, "Fake Collision");
    static constexpr auto OwnerList = &FakeLoop::collision;
    void HandleEvent(float, bool) {}
    static constexpr auto Handler = &FakeCollision::HandleEvent;
};
// Takes float and int because a handler has to fit the channel it joins. The display name stays
// that of FakeCollision, so that column raises no extra note.
struct FakeCollisionOnTheCalculationStage : ecs::SystemBase {
    FAKE_RECORD(PhysicsSubSystem, 32, "Fake Collision");
    static constexpr auto OwnerList = &FakeLoop::calculation;
    void HandleEvent(float, int) {}
    static constexpr auto Handler = &FakeCollisionOnTheCalculationStage::HandleEvent;
};
// Declaring PreUpdate is what puts this system on the pre-update list besides the update list.
struct FakePhase : ecs::SystemBase {
    FAKE_RECORD(PerFrame, 3, "Fake Phase");
    void Update() {}
    void PreUpdate() {}
};
// Has no Update of its own, which shows in the table as turn "flush" where FakePhase has "own".
struct FakePlain : ecs::SystemBase {
    FAKE_RECORD(PerFrame, 4, "Fake Plain");
};
struct FakeHandler : ecs::SystemBase {
    FAKE_RECORD(EventHandler, 5, "Fake Handler");
    using Trigger = ecs::EntityMovedIn;
    void OnMovedIn(ecs::EntityId, ecs::Archetype*) {}
    static constexpr auto Handler = &FakeHandler::OnMovedIn;
};

#undef FAKE_RECORD

using regtest::SystemRow;
using registration::MakeSystemLine;

// Agrees with FakeLines row by row. It is returned by value, so each test can spoil its own copy;
// the row at index i has position i + 1.
std::vector<SystemRow> FakeTable() {
    return {
        {1, "FakeSoundOwner", "SoundSystem", 0, "-", {}, {}, {}, {}, "own"},
        {2, "FakeSub1", "Fake Sub", 1, "SoundSystem", {}, {"TimerComponent"}, {}, {}, "query"},
        {3, "FakeSub2", "Fake Sub", 1, "SoundSystem", {}, {"TimerComponent"}, {}, {}, "query"},
        {4, "FakeLoop", "PhysicsLoop", 0, "-", {}, {}, {}, {}, "own"},
        {5, "FakeCalculation", "Fake Calculation", 4, "calculation", {}, {}, {}, {}, "-"},
        {6, "FakeCollision", "Fake Collision", 4, "collision", {}, {}, {}, {}, "-"},
        {7, "FakePhase", "Fake Phase", 0, "-", {"PreUpdate=FakePhase::Rebuild"}, {}, {}, {}, "own"},
        {8, "FakePlain", "Fake Plain", 0, "-", {}, {}, {}, {}, "flush"},
        {9, "FakeHandler", "Fake Handler", 3, "ecs::EntityMovedIn", {}, {}, {}, {}, "-"},
    };
}

std::vector<registration::SystemLine> FakeLines() {
    return {MakeSystemLine<FakeSoundOwner>(1, "FakeSoundOwner"), MakeSystemLine<FakeSub<1>>(2, "FakeSub1"),
            MakeSystemLine<FakeSub<2>>(3, "FakeSub2"),           MakeSystemLine<FakeLoop>(4, "FakeLoop"),
            MakeSystemLine<FakeCalculation>(5, "FakeCalculation"), MakeSystemLine<FakeCollision>(6, "FakeCollision"),
            MakeSystemLine<FakePhase>(7, "FakePhase"),           MakeSystemLine<FakePlain>(8, "FakePlain"),
            MakeSystemLine<FakeHandler>(9, "FakeHandler")};
}

// Builds a new world for each call and registers the lines in the order given. The events are
// registered too, as CheckChannels would otherwise report the game's channels as missing.
std::vector<std::string> Check(const std::vector<SystemRow>& rows, const std::vector<registration::SystemLine>& lines) {
    ecs::World world;
    world.Init();
    registration::RegisterAllComponents(*world.componentMgr);
    registration::RegisterAllEvents(*world.eventMgr);
    for (const registration::SystemLine& line : lines)
        line.registerType(*world.systemMgr);
    return regtest::RunOrderCheck(rows, lines, world).Differences();
}

using testing::AllOf;
using testing::Contains;
using testing::HasSubstr;

TEST(RunOrderCheck, RegistrationThatFollowsTheTableHasNoDifferences) {
    EXPECT_THAT(Check(FakeTable(), FakeLines()), testing::IsEmpty());
}

TEST(RunOrderCheck, AMovedPhaseMemberNamesBothRows) {
    auto rows = FakeTable();
    std::swap(rows[6].phases, rows[7].phases); // the table now gives the pre-update member to row 8
    // One swap shows up in three places: row 7 joins a phase its cell no longer lists, row 8
    // misses one it should have, and the phase list as a whole holds 7 instead of 8.
    const auto differences = Check(rows, FakeLines());
    EXPECT_THAT(differences, Contains(AllOf(HasSubstr("row 7 FakePhase, column phase members"),
                                            HasSubstr("table says \"-\", registration gives \"PreUpdate\""))));
    EXPECT_THAT(differences, Contains(HasSubstr("row 8 FakePlain, column phase members")));
    EXPECT_THAT(differences, Contains(AllOf(HasSubstr("OnPreUpdate lists 7 FakePhase"),
                                            HasSubstr("the table wants 8 FakePlain"))));
}

TEST(RunOrderCheck, ASubListEntryOnAnotherListIsNamed) {
    auto lines = FakeLines();
    // Index 2 is position 3. The sub-list then holds just row 2, so both the wrong list and the
    // gap in the right one are noted.
    lines[2] = MakeSystemLine<FakeSubElsewhere>(3, "FakeSub2");
    const auto differences = Check(FakeTable(), lines);
    EXPECT_THAT(differences, Contains(AllOf(HasSubstr("row 3 FakeSub2, column trigger"),
                                            HasSubstr("another list than row 2 FakeSub1"))));
    EXPECT_THAT(differences, Contains(HasSubstr("SoundSystem's sub-list lists 2 FakeSub1; the table wants 2 "
                                                "FakeSub1, 3 FakeSub2")));
}

TEST(RunOrderCheck, AStageOnAnotherStageChannelIsNamed) {
    auto lines = FakeLines();
    // The collision system now listens beside FakeCalculation. Row 6 is noted for its payload, and
    // row 5's check finds a second listener on a channel that should have one.
    lines[5] = MakeSystemLine<FakeCollisionOnTheCalculationStage>(6, "FakeCollision");
    const auto differences = Check(FakeTable(), lines);
    EXPECT_THAT(differences, Contains(AllOf(HasSubstr("row 6 FakeCollision, column trigger"),
                                            HasSubstr("collision stage channel (payload float,bool)"),
                                            HasSubstr("payload float,int"))));
    EXPECT_THAT(differences, Contains(HasSubstr("the calculation stage channel lists 5 FakeCalculation, 6 "
                                                "FakeCollision; the table wants 5 FakeCalculation")));
}

TEST(RunOrderCheck, KindTurnBitsAndTriggerAreEachNamedByColumn) {
    // Four rows are spoilt, each in a different column, and one call must report them all.
    auto rows = FakeTable();
    rows[7].turn = "own";
    rows[1].required = {"TimerComponent", "TransformComponent"};
    rows[8].trigger = "ecs::EntityMovedOut";
    // With kind 3 the loop also drops out of the expected update list: 1, 4, 7, 8 are registered
    // and 1, 7, 8 wanted. Such side effects are why the test looks for single notes and not for an
    // exact list.
    rows[3].kind = 3;
    const auto differences = Check(rows, FakeLines());
    EXPECT_THAT(differences, Contains(HasSubstr("row 8 FakePlain, column turn: table says \"own\", registration "
                                                "gives \"flush\"")));
    EXPECT_THAT(differences, Contains(HasSubstr("row 2 FakeSub1, column required")));
    EXPECT_THAT(differences, Contains(HasSubstr("row 9 FakeHandler, column trigger")));
    // Moving the trigger cell empties the expected list of the old event, so its one listener, row
    // 9, is left over.
    EXPECT_THAT(differences, Contains(HasSubstr("the channel of ecs::EntityMovedIn lists 9 FakeHandler; the table "
                                                "wants none")));
    EXPECT_THAT(differences, Contains(HasSubstr("row 4 FakeLoop, column kind")));
}

} // namespace
