#include "StoryWorld.h"

#include "components/events/GameplayEvents.h"
#include "game/ui/SceneTestWorld.h"

#include <gmock/gmock.h>

namespace {

using storytest::StoryWorld;
using testing::ElementsAre;
using namespace Objectives;

// The opening from the scene's first update, at the fixed 0.1 s step.
class OpeningSteps : public StoryWorld {
protected:
    void SetUp() override {
        StoryWorld::SetUp();
        log.Watch<PlayerLockMovementEvent>(w);
        log.Watch<PlayerWakeUpEvent>(w);
        log.Watch<CameraShakeChangeEvent>(w);
        log.Watch<SignalObjectiveEnd>(w);
        BuildScene();
        Get<PlayerComponent>(player).cameraShakeAngle = 0.5f;
        Get<PlayerComponent>(player).cameraShakeFrequency = 3.0f;
        sceneStartsObjective = true;
    }
    // Frames until `line` shows in the event log (at most `limit`); the frame number, or -1.
    int FramesUntilLogged(const std::string& line, int limit) {
        for (int i = 0; i < limit; ++i) {
            Frame();
            for (const std::string& l : log.lines)
                if (l == line)
                    return frame;
        }
        return -1;
    }
    scenetest::EventLog log;
};

// Frame 2 installs the step (start handler) and runs its first update: the
// lock and the first line. The wake-up comes just after 6 s of step time, the
// end just after 30 s, and the AI brief's update runs in the same frame.
TEST_F(OpeningSteps, TheWakeUpComesAfterSixSecondsAndTheStepEndsAfterThirty) {
    Frames(2);
    EXPECT_THAT(ConsoleWith("frame 2: "),
                testing::IsSupersetOf({"frame 2: StartOfLeg1ObjectiveStart OBJECTIVE START",
                                       "frame 2: Easter egg: hidden 2 cubes.", "frame 2: StartOfLeg1Update"}));
    EXPECT_THAT(log.lines, ElementsAre("Player Lock Movement Event(15)"));
    EXPECT_THAT(Get<PlayerComponent>(player)._narrationQueue, ElementsAre("1-PlayerTalksToAIForTheFirstTime"));

    // Step time after frame f is (f - 1) * 0.1 s.
    const int wake = FramesUntilLogged("Player Wake Up Event(2)", 100);
    EXPECT_TRUE(wake == 61 || wake == 62) << wake;
    EXPECT_THAT(log.lines, testing::Contains("Camera Shake Change Event(1,22)"));
    EXPECT_FLOAT_EQ(Get<PlayerComponent>(player).cameraShakeAngle, 15.0f);
    EXPECT_FLOAT_EQ(Get<PlayerComponent>(player).cameraShakeFrequency, 0.2f);
    EXPECT_EQ(ConsoleWith("StartOfLeg1Update").size(), static_cast<std::size_t>(wake - 1)) << "one line a frame";

    const int end = FramesUntilLogged("Signal Objective End(1)", 300);
    EXPECT_TRUE(end == 301 || end == 302) << end;
    EXPECT_THAT(ConsoleWith("OBJECTIVE 1 ENDED"), ElementsAre("frame " + std::to_string(end) + ": OBJECTIVE 1 ENDED"));
    EXPECT_THAT(ConsoleWith("AiBriefObjectiveStart"),
                ElementsAre("frame " + std::to_string(end) + ": AiBriefObjectiveStart OBJECTIVE START"));
    EXPECT_FLOAT_EQ(Get<PlayerComponent>(player).cameraShakeAngle, 0.5f) << "the shake settings come back";
    EXPECT_FLOAT_EQ(Get<PlayerComponent>(player).cameraShakeFrequency, 3.0f);
    EXPECT_EQ(Steps(holder), std::vector<std::string>{"Ai Brief Component"});
    EXPECT_FLOAT_EQ(Get<AiBriefComponent>(holder).elapsed, 0.1f) << "the brief's update ran in the same frame";
}

// While the game is not active nothing advances and nothing is printed.
TEST_F(OpeningSteps, NothingMovesWhileTheGameIsNotActive) {
    Frames(3);
    const float elapsed = Get<StartOfLeg1Component>(holder).elapsed;
    console.clear();
    SetGameActive(false);
    Frames(100);
    SetGameActive(true);
    EXPECT_TRUE(ConsoleWith("StartOfLeg1Update").empty());
    EXPECT_EQ(Get<StartOfLeg1Component>(holder).elapsed, elapsed);
    EXPECT_FALSE(Get<StartOfLeg1Component>(holder).wokenUp);
}

// The brief shows its objective at 3.5 s; a switch turned on before 7 s ends
// it on the first frame at 7 s, and the panel is hidden again.
TEST_F(OpeningSteps, TheBriefAsksForTheCockpitAndEndsOnTheSwitch) {
    Frames(2);
    Get<StartOfLeg1Component>(holder).elapsed = 30.0f;
    Frame(); // the step ends; the brief's first update: 0.1 s
    ASSERT_EQ(Steps(holder), std::vector<std::string>{"Ai Brief Component"});
    SwitchComponent& cockpit = Get<SwitchComponent>(cockpitSwitch);
    GameplayUIDataComponent& hudData = Get<GameplayUIDataComponent>(hud);
    Frames(33); // 3.4 s
    EXPECT_FALSE(cockpit.enabled);
    EXPECT_FALSE(hudData.showHealth);
    Frames(2); // 3.6 s
    EXPECT_EQ(hudData.objectiveTitle, "Respond to K.E.S.T.");
    EXPECT_EQ(hudData.objectiveSubtitle, "Accept the task in the Cockpit.");
    EXPECT_TRUE(hudData.showHealth);
    EXPECT_TRUE(cockpit.enabled);
    EXPECT_EQ(cockpit.name, "Cockpit");
    EXPECT_EQ(cockpit.action, "Accept task");

    cockpit.switchState = true; // used at 3.6 s
    Frames(33);                 // 6.9 s: still waiting
    EXPECT_EQ(Steps(holder), std::vector<std::string>{"Ai Brief Component"});
    Frames(2);
    EXPECT_EQ(Steps(holder), std::vector<std::string>{"Fix Pipe 1 Component"});
    EXPECT_FALSE(cockpit.switchState);
    EXPECT_FALSE(cockpit.enabled);
    EXPECT_FALSE(hudData.showObjective) << "the panel is hidden";
}

} // namespace
