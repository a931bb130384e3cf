/*
 * Checks how objective signals change the player's ObjectiveComponent and the step component
 * carried by the holder. For each table row, RunFrom brings the world to a starting objective and
 * discards the output so far, then the test emits the row's signals, flushes once and compares the
 * state, steps and console lines. The player's state moves as a signal is emitted, while step
 * changes wait in a queue, so checks on the holder must follow a flush. Two separate tests cover
 * an end that matches no player and a world without a holder.
 */
#include "StoryWorld.h"

#include <gmock/gmock.h>

#include <numeric>

namespace {

using storytest::StoryWorld;
using namespace Objectives;

// One row of the master AI's table: the objective running, the signals of
// one system turn ('E' end, 'I' interruption, 'S' start), then the player's
// state and the holder's step components after the flush that ends the turn.
struct Case {
    // Becomes the suffix of the generated test's name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* what;
    obj_t running;
    // Emitted in this order. The value beside 'S' is ignored, since a start signal carries no
    // objective.
    std::vector<std::pair<char, obj_t>> signals;
    obj_t current;
    std::vector<int> completed;
    std::vector<std::string> steps;
    std::vector<std::string> lines; // console lines of the turn
};

std::vector<int> UpTo(int last) {
    std::vector<int> v(static_cast<std::size_t>(last));
    std::iota(v.begin(), v.end(), 1);
    return v;
}

// An interruption marks the objective it cuts short as completed, unless it asks for the one
// already running: 16 during 15 gives {15}, 15 during 15 gives {}. With an end of 1 and a game
// over in one turn, the end completes 1 and moves on to 2, then the interruption completes 2,
// giving {1, 2}; the step of 2 never shows on the holder and prints no start line.
const Case kCases[] = {
    {"End1OnDefaults", START_OF_LEG_1, {{'E', START_OF_LEG_1}}, AI_BRIEF, {1}, {"Ai Brief Component"},
     {"frame 0: StartOfLeg1ObjectiveEnd OBJECTIVE END", "frame 0: AiBriefObjectiveStart OBJECTIVE START"}},
    {"Interrupt16During13", L2_END, {{'I', GAME_COMPLETED}}, GAME_COMPLETED, UpTo(13), {"Game Completed Component"},
     {}},
    {"Interrupt15During15", GAME_OVER, {{'I', GAME_OVER}}, GAME_OVER, {}, {"Game Over Component"}, {}},
    {"Interrupt16During15", GAME_OVER, {{'I', GAME_COMPLETED}}, GAME_COMPLETED, {15}, {"Game Completed Component"},
     {}},
    {"TwoStartsAddTheStepOnce", START_OF_LEG_1, {{'S', NONE}, {'S', NONE}}, START_OF_LEG_1, {},
     {"Start Of Leg1 Component"}, {}},
    {"EndOfAnotherObjective", START_OF_LEG_1, {{'E', FIX_PIPE_2}}, START_OF_LEG_1, {}, {"Start Of Leg1 Component"},
     {}},
    {"EndAndGameOverInOneTurn", START_OF_LEG_1, {{'E', START_OF_LEG_1}, {'I', GAME_OVER}}, GAME_OVER, {1, 2},
     {"Game Over Component"},
     {"frame 0: StartOfLeg1ObjectiveEnd OBJECTIVE END", "frame 0: GameOver OBJECTIVE START"}},
    {"EndDuringFixPipe4StartsTheTutorialAndTheMusic", FIX_PIPE_4, {{'E', FIX_PIPE_4}},
     CREATE_FUEL_CUBE_FOR_HYPER_DRIVE, UpTo(6), {"Create Fuel Cube For Hyper Drive Component"},
     {"frame 0: FixPipe4ObjectiveEnd OBJECTIVE END",
      "frame 0: CreateFuelCubeForHyperDriveComponent OBJECTIVE START"}},
};

class MasterAITable : public StoryWorld, public testing::WithParamInterface<Case> {
protected:
    // The player runs `current`, the default objectives before it completed
    // in order, and the holder carries its step (installed by an objective
    // start and flushed).
    void RunFrom(obj_t current) {
        BuildScene();
        ObjectiveComponent& o = Get<ObjectiveComponent>(player);
        // For L2_END (13) this ends 1 to 12 in order. Objectives beyond L2_END skip the loop, so
        // they begin with nothing completed and are set directly below.
        while (current <= L2_END && o.currentObjective != current)
            o.EndObjective(o.currentObjective);
        o.currentObjective = current;
        w.Emit<SignalObjectiveStart>();
        w.Flush();
        Collect();
        console.clear();
        sounds->Clear();
    }
};

TEST_P(MasterAITable, SignalsOfOneTurn) {
    const Case& c = GetParam();
    RunFrom(c.running);
    for (const auto& [kind, value] : c.signals) {
        if (kind == 'E')
            w.Emit<SignalObjectiveEnd>(value);
        else if (kind == 'I')
            w.Emit<SignalInterruption>(value);
        else
            w.Emit<SignalObjectiveStart>();
    }
    // One flush for all the signals makes them a single turn; flushing between them would install
    // the steps in between.
    w.Flush();
    Collect();
    ObjectiveComponent& o = Get<ObjectiveComponent>(player);
    EXPECT_EQ(o.currentObjective, c.current);
    EXPECT_EQ(std::vector<int>(o.completedObjectives.begin(), o.completedObjectives.end()), c.completed);
    EXPECT_TRUE(o.HasObjective(GAME_COMPLETED)) << "GAME_COMPLETED stays pending";
    EXPECT_EQ(Steps(holder), c.steps);
    std::vector<std::string> lines;
    // The match is case-sensitive, so the master AI's warning, which says "objective" in lower
    // case, is not compared here.
    for (const std::string& l : console)
        if (l.find("OBJECTIVE") != std::string::npos)
            lines.push_back(l);
    EXPECT_EQ(lines, c.lines);
    if (c.running == FIX_PIPE_4) {
        // Must be an ASSERT: it stops the test before back() could read an empty request list.
        ASSERT_EQ(sounds->Count("Sound2D_FadeInLoopSound"), 1u);
        const SoundRequest& music = sounds->Requests().back();
        EXPECT_EQ(music.path, "Resources\\Sounds\\Milestone3\\BGM_Gameplay.wav");
        EXPECT_EQ(music.type, SoundType::Music);
        EXPECT_EQ(music.Seconds(), 6.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Story, MasterAITable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

using MasterAI = StoryWorld;

TEST_F(MasterAI, AnEndThatMatchesNoPlayerWhileTheHolderCarriesItsStepWarnsAndRemovesIt) {
    BuildScene();
    // Puts a second step on the holder by hand, next to the one the start signal installs, so that
    // the end of FIX_PIPE_1 finds a step to remove although no player runs it.
    w.QueueAdd<FixPipe1Component>(holder);
    w.Emit<SignalObjectiveStart>();
    w.Flush();
    Collect();
    console.clear();
    w.Emit<SignalObjectiveEnd>(FIX_PIPE_1); // the player runs START_OF_LEG_1
    w.Flush();
    Collect();
    EXPECT_EQ(Get<ObjectiveComponent>(player).currentObjective, START_OF_LEG_1);
    EXPECT_EQ(Steps(holder), std::vector<std::string>{"Start Of Leg1 Component"});
    EXPECT_THAT(ConsoleWith("Master AI"),
                testing::ElementsAre("frame 0: Master AI: objective 3 ended, but no player has it as the current "
                                     "objective; its step is removed and none follows"));
    // An end for a step nobody carries says nothing.
    console.clear();
    w.Emit<SignalObjectiveEnd>(FIX_PIPE_3);
    w.Flush();
    Collect();
    EXPECT_TRUE(ConsoleWith("Master AI").empty());
}

TEST_F(MasterAI, WithoutAHolderTheStateMovesAndNothingIsQueued) {
    const ecs::EntityId p = Make<PlayerComponent, ObjectiveComponent>();
    w.Emit<SignalObjectiveEnd>(START_OF_LEG_1);
    // Checked before any flush, while a queued change would still be in the list.
    EXPECT_TRUE(w.pendingComponentChanges.empty());
    EXPECT_EQ(Get<ObjectiveComponent>(p).currentObjective, AI_BRIEF);
}

} // namespace
