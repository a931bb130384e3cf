/*
 * Checks the bookkeeping of story objectives and the plain data their steps hold. An objective
 * component has one current objective, a pending list and a completed list; ending an objective
 * records its number as completed and makes the next pending one current. Only the current
 * objective passes through JSON, so a file can start the story midway while the lists keep their
 * defaults, and ending that objective then has to drop the skipped ones. The later tests tie
 * objective numbers to step component types and show that the steps write nothing but their name
 * and id.
 */
#include "ComponentJson.h"

#include "components/story/ObjectiveComponent.h"
#include "components/story/StepComponents.h"
#include "components/tags/Tags.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using gameplay_test::ExpectWriteReadEqual;
using gameplay_test::Read;
using gameplay_test::Write;
using namespace Objectives;

// Both ends are included, so Range(2, 13) has twelve entries; a first above last gives an empty
// list. The numbers are cast straight to obj_t, which works for the tests because the objectives
// compared this way have consecutive values.
std::vector<obj_t> Range(int first, int last) {
    std::vector<obj_t> v;
    for (int i = first; i <= last; ++i)
        v.push_back(static_cast<obj_t>(i));
    return v;
}

// START_OF_LEG_1 is absent because it is already the current objective of a new component.
// GAME_COMPLETED is appended by hand since it does not follow 13 directly.
const std::vector<obj_t> kDefaultPending = [] {
    auto v = Range(2, 13);
    v.push_back(GAME_COMPLETED);
    return v;
}();

// The exact text also shows that neither list is written, although the pending one is far from
// empty.
TEST(ObjectiveComponent, DefaultsAndAFileChoosingTheStart) {
    ObjectiveComponent o;
    EXPECT_EQ(o.currentObjective, START_OF_LEG_1);
    EXPECT_EQ(o.pendingObjectives, kDefaultPending);
    EXPECT_TRUE(o.completedObjectives.empty());
    EXPECT_EQ(Write(o), R"({
    "Component Name": "Objective Component",
    "GUID": 5737450610509660079,
    "Current Objective": "START_OF_LEG_1"
})");
    // Reading replaces the current objective and nothing else: the pending list still begins with
    // AI_BRIEF, which lies before L2_START. The mismatch stays until the first EndObjective call.
    Read(o, R"({"Current Objective": "L2_START"})");
    EXPECT_EQ(o.currentObjective, L2_START);
    EXPECT_EQ(o.pendingObjectives, kDefaultPending);
}

TEST(ObjectiveComponent, ListOperations) {
    ObjectiveComponent o;
    // FIX_PIPE_2 is in the list twice on purpose: one RemoveObjective call has to take out both
    // entries, not just the first it finds.
    o.pendingObjectives = {FIX_PIPE_2, AI_BRIEF, FIX_PIPE_2, L2_END};
    EXPECT_TRUE(o.HasObjective(FIX_PIPE_2));
    o.RemoveObjective(FIX_PIPE_2);
    EXPECT_EQ(o.pendingObjectives, (std::vector<obj_t>{AI_BRIEF, L2_END}));
    // Removing an objective that is not in the list leaves the list as it was.
    o.RemoveObjective(GAME_OVER);
    EXPECT_EQ(o.pendingObjectives, (std::vector<obj_t>{AI_BRIEF, L2_END}));
    o.completedObjectives = {L2_START, AI_BRIEF};
    EXPECT_FALSE(o.HasObjective(L2_START)) << "only the pending list counts";
    // Sorting goes by the numeric value of the objectives, which follows the story: AI_BRIEF is 2
    // and so comes before L2_START.
    o.SortCompletedObjectives();
    EXPECT_EQ(o.completedObjectives, (std::vector<obj_t>{AI_BRIEF, L2_START}));
    o.pendingObjectives = {L2_END, FIX_PIPE_1};
    o.SortObjectives();
    EXPECT_EQ(o.pendingObjectives, (std::vector<obj_t>{FIX_PIPE_1, L2_END}));
    o.pendingObjectives.clear();
    o.SortObjectives();
    EXPECT_TRUE(o.pendingObjectives.empty());
}

// Ending START_OF_LEG_1 takes nothing from the pending list, since it was never in it. AI_BRIEF
// becomes current but also stays at the front of that list, and leaves it only when it is ended in
// turn.
TEST(ObjectiveComponent, TheChainOfEndsThenAnInterruption) {
    ObjectiveComponent o;
    EXPECT_EQ(o.EndObjective(START_OF_LEG_1), AI_BRIEF);
    EXPECT_EQ(o.pendingObjectives, kDefaultPending) << "the current objective stays first while it runs";
    EXPECT_EQ(o.completedObjectives, (std::vector<obj_t>{START_OF_LEG_1}));

    // Each pass ends the objective that the previous pass made current. Ending 2 returns 3, and
    // the last pass ends 12 and returns 13, which is L2_END; together with START_OF_LEG_1 that
    // puts 1 to 12 in the completed list.
    for (int ended = AI_BRIEF; ended <= L2_ASTEROID; ++ended)
        EXPECT_EQ(o.EndObjective(ended), ended + 1);
    EXPECT_EQ(o.currentObjective, L2_END);
    EXPECT_EQ(o.pendingObjectives, (std::vector<obj_t>{L2_END, GAME_COMPLETED}));
    EXPECT_EQ(o.completedObjectives, Range(1, 12));

    // An interruption to GAME_COMPLETED, as the level script does it.
    o.RemoveObjective(o.currentObjective);
    // The removal and this push both read currentObjective, so they have to run before it is
    // overwritten below; otherwise GAME_COMPLETED would be the one removed and recorded, and
    // L2_END would stay pending.
    o.completedObjectives.push_back(o.currentObjective);
    o.currentObjective = GAME_COMPLETED;
    EXPECT_EQ(o.pendingObjectives, (std::vector<obj_t>{GAME_COMPLETED}));
    EXPECT_EQ(o.completedObjectives.back(), L2_END);
}

// The front of the pending list is still AI_BRIEF here, so taking simply the first entry as the
// next objective would send the story back to the start. EndObjective has to pass over what comes
// before the ended objective, and the skipped ones are not recorded as completed.
TEST(ObjectiveComponent, EndingAFileChosenObjectiveGoesOnInsteadOfBackToTheFirst) {
    ObjectiveComponent o;
    Read(o, R"({"Current Objective": "L2_START"})");
    EXPECT_EQ(o.EndObjective(L2_START), L2_BLACKOUT);
    EXPECT_EQ(o.pendingObjectives, (std::vector<obj_t>{L2_BLACKOUT, L2_INTERLUDE, L2_ASTEROID, L2_END, GAME_COMPLETED}));
    EXPECT_EQ(o.completedObjectives, (std::vector<obj_t>{L2_START}));
    EXPECT_FALSE(o.HasObjective(AI_BRIEF)) << "the skipped objectives are no longer to come";

    // With the last pending objective ended there is no successor, and the call returns NONE
    // instead of reading past the end of the list.
    ObjectiveComponent last;
    last.pendingObjectives = {L2_END};
    last.currentObjective = L2_END;
    EXPECT_EQ(last.EndObjective(L2_END), NONE);
}

// An id of 0 means that there is no step component. That holds for NONE and also for numbers that
// are no objective, both above the known values (17) and below them (-1).
TEST(Objectives, EachObjectiveMapsToItsStepComponent) {
    const std::pair<int, ecs::TypeId> cases[] = {
        {NONE, 0},
        {START_OF_LEG_1, ecs::RecordOf<StartOfLeg1Component>().typeId},
        {AI_BRIEF, ecs::RecordOf<AiBriefComponent>().typeId},
        {FIX_PIPE_1, ecs::RecordOf<FixPipe1Component>().typeId},
        {FIX_PIPE_2, ecs::RecordOf<FixPipe2Component>().typeId},
        {FIX_PIPE_3, ecs::RecordOf<FixPipe3Component>().typeId},
        {FIX_PIPE_4, ecs::RecordOf<FixPipe4Component>().typeId},
        {CREATE_FUEL_CUBE_FOR_HYPER_DRIVE, ecs::RecordOf<CreateFuelCubeForHyperDriveComponent>().typeId},
        {END_OF_LEG_1, ecs::RecordOf<EndOfLeg1Component>().typeId},
        {L2_START, ecs::RecordOf<L2StartComponent>().typeId},
        {L2_BLACKOUT, ecs::RecordOf<L2BlackoutComponent>().typeId},
        {L2_INTERLUDE, ecs::RecordOf<L2InterludeComponent>().typeId},
        {L2_ASTEROID, ecs::RecordOf<L2AsteroidComponent>().typeId},
        {L2_END, ecs::RecordOf<L2EndComponent>().typeId},
        {ENDING, ecs::RecordOf<EndingComponent>().typeId},
        {GAME_OVER, ecs::RecordOf<GameOverComponent>().typeId},
        {GAME_COMPLETED, ecs::RecordOf<GameCompletedComponent>().typeId},
        {17, 0},
        {-1, 0},
    };
    for (const auto& [objective, id] : cases)
        EXPECT_EQ(GetObjectiveComponentId(objective), id) << objective;
    // The rows above take their expected ids from RecordOf, so an id that changed on both sides at
    // once would still pass. This literal pins one of them to a fixed value.
    EXPECT_EQ(GetObjectiveComponentId(L2_ASTEROID), 0x073AD840564DE34Full);
}

// Each step component holds its own objective by default.
template <class T>
obj_t OwnObjective() {
    // The value is copied out of a temporary, so T must be default constructible and its member
    // initializer alone decides the result.
    return T{}.objective;
}

TEST(StepComponents, HoldTheirOwnObjectiveAndNothingIsCarriedByFiles) {
    const std::pair<obj_t, obj_t> own[] = {
        {OwnObjective<StartOfLeg1Component>(), START_OF_LEG_1},
        {OwnObjective<AiBriefComponent>(), AI_BRIEF},
        {OwnObjective<FixPipe1Component>(), FIX_PIPE_1},
        {OwnObjective<FixPipe2Component>(), FIX_PIPE_2},
        {OwnObjective<FixPipe3Component>(), FIX_PIPE_3},
        {OwnObjective<FixPipe4Component>(), FIX_PIPE_4},
        {OwnObjective<CreateFuelCubeForHyperDriveComponent>(), CREATE_FUEL_CUBE_FOR_HYPER_DRIVE},
        {OwnObjective<EndOfLeg1Component>(), END_OF_LEG_1},
        {OwnObjective<L2StartComponent>(), L2_START},
        {OwnObjective<L2BlackoutComponent>(), L2_BLACKOUT},
        {OwnObjective<L2InterludeComponent>(), L2_INTERLUDE},
        {OwnObjective<L2AsteroidComponent>(), L2_ASTEROID},
        {OwnObjective<L2EndComponent>(), L2_END},
        {OwnObjective<EndingComponent>(), ENDING},
        {OwnObjective<GameOverComponent>(), GAME_OVER},
        {OwnObjective<GameCompletedComponent>(), GAME_COMPLETED},
    };
    for (const auto& [held, expected] : own)
        EXPECT_EQ(held, expected);

    // The later pipe steps start with a timer and keep the objective last.
    static_assert(offsetof(FixPipe2Component, elapsed) == 0);
    // An offset of the size minus sizeof(obj_t) says more than that objective is the last member:
    // no padding may follow it either. A member added after it stops the build.
    static_assert(offsetof(FixPipe4Component, objective) == sizeof(FixPipe4Component) - sizeof(obj_t));
    EXPECT_FLOAT_EQ(FixPipe3Component{}.breakDelay, 0.5f);
    EXPECT_FLOAT_EQ(FixPipe4Component{}.breakDelay, 5.0f);

    CreateFuelCubeForHyperDriveComponent fuel;
    // The keys match the names of real members, yet none of them is registered, so the reader
    // passes over them. The -2 checked below is the default stage, not something derived from the
    // 4 in the file.
    Read(fuel, R"({"stage": 4, "objective": "AI_BRIEF", "soilMade": true})");
    EXPECT_EQ(fuel.stage, -2);
    EXPECT_EQ(fuel.objective, CREATE_FUEL_CUBE_FOR_HYPER_DRIVE);
    EXPECT_FALSE(fuel.soilMade || fuel.foodEaten || fuel.batteryMade || fuel.fuelCellMade);

    EXPECT_EQ(Write(StartOfLeg1Component{}), R"({
    "Component Name": "Start Of Leg1 Component",
    "GUID": 9027523409612589548
})");
}

// The source gets recognisable values first, so that a member left out of the assignment would
// show up as a difference in the target.
TEST(StepComponents, CopyingTheEndingKeepsEverything) {
    EndingComponent e;
    // The default list has two clips, so this makes three, one for each duration set on the next
    // line.
    e.voiceClips.push_back("extra");
    e.clipDurations = {1.0f, 2.0f, 3.0f};
    e.loopSound = "loop.wav";
    e.closeSound = "close.wav";
    e.sceneChangeDelay = 7.0f;
    e.elapsed = 1.25f;
    e.clipIndex = 1;
    e.fadeOutStarted = e.fadeOutRunning = e.speechStarted = e.fadeInStarted = true;
    e.fadeInDone = e.lastClipPlaying = e.lastClipDone = true;
    EndingComponent c;
    // The target already exists, so this runs the assignment operator and not the copy
    // constructor.
    c = e;
    EXPECT_EQ(c.voiceClips, e.voiceClips);
    EXPECT_EQ(c.clipDurations, e.clipDurations);
    EXPECT_EQ(c.loopSound, "loop.wav");
    EXPECT_EQ(c.closeSound, "close.wav");
    EXPECT_FLOAT_EQ(c.sceneChangeDelay, 7.0f);
    EXPECT_FLOAT_EQ(c.elapsed, 1.25f);
    EXPECT_EQ(c.clipIndex, 1);
    EXPECT_TRUE(c.fadeOutStarted && c.fadeOutRunning && c.speechStarted && c.fadeInStarted && c.fadeInDone &&
                c.lastClipPlaying && c.lastClipDone);
    EXPECT_EQ(EndingComponent{}.voiceClips, (std::vector<std::string>{"15.1-EndingOpeningSpeech", "15.2-SeeYouSoon"}));
    EXPECT_EQ(EndingComponent{}.loopSound, "Resources\\Sounds\\Milestone3\\Cryopod.wav");
    EXPECT_EQ(GameCompletedComponent{}.nextScene, 11);
}

// The fold over the comma operator calls one lambda per type, from left to right, so one
// instantiation covers a whole list of components.
template <class... Ts>
void ExpectOnlyNameAndIdRoundTrip() {
    (
        [] {
            const std::string json = Write(Ts{});
            rapidjson::Document d;
            d.Parse(json.c_str());
            // Two members are the component name and the GUID; a property that became registered
            // by mistake would raise the count.
            EXPECT_EQ(d.MemberCount(), 2u) << json;
            ExpectWriteReadEqual(Ts{});
        }(),
        ...);
}

TEST(StepComponents, EveryStepAndTagWritesOnlyItsNameAndId) {
    ExpectOnlyNameAndIdRoundTrip<StartOfLeg1Component, AiBriefComponent, FixPipe1Component, FixPipe2Component,
                                 FixPipe3Component, FixPipe4Component, CreateFuelCubeForHyperDriveComponent,
                                 EndOfLeg1Component, L2StartComponent, L2BlackoutComponent, L2InterludeComponent,
                                 L2AsteroidComponent, L2EndComponent, EndingComponent, GameOverComponent,
                                 GameCompletedComponent, ObjectiveTag, SpaceshipTag, PopUpMenu, GravityGunTag>();
    // This component writes a third key, so it cannot go through the helper above. GAME_OVER
    // differs from the default START_OF_LEG_1, so a value lost on the way would be noticed.
    ObjectiveComponent o;
    o.currentObjective = GAME_OVER;
    ExpectWriteReadEqual(o);
}

} // namespace
