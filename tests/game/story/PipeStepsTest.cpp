#include "StoryWorld.h"

#include "components/events/GameplayEvents.h"
#include "components/gameplay/RepairComponents.h"
#include "components/settings/Settings.h"
#include "core/BusEvents.h"
#include "core/BusSubscription.h"
#include "core/input/InputSystem.h"
#include "game/ui/SceneTestWorld.h"

#include <gmock/gmock.h>

namespace {

using storytest::StoryWorld;
using testing::ElementsAre;
using namespace Objectives;

// The repair steps with the breaks injected: each break order raises the
// HUD's broken count, as the gameplay does, and the test repairs by hand.
class PipeSteps : public StoryWorld {
protected:
    void SetUp() override {
        StoryWorld::SetUp();
        BuildScene();
        log.Watch<NarrationTriggerEvent>(w);
        log.Watch<BreakClosestPipeEvent>(w);
        log.Watch<BreakFurthestPipeEvent>(w);
        log.Watch<BreakFixableObjsEvent>(w);
        log.Watch<CameraShakeChangeEvent>(w);
        log.Watch<SignalObjectiveEnd>(w);
        w.eventMgr->GetChannel<BreakClosestPipeEvent>()->Attach(+[](void* self) { static_cast<PipeSteps*>(self)->Break(); }, this);
        w.eventMgr->GetChannel<BreakFurthestPipeEvent>()->Attach(+[](void* self) { static_cast<PipeSteps*>(self)->Break(); }, this);
        w.eventMgr->GetChannel<BreakFixableObjsEvent>()->Attach(+[](void* self) { static_cast<PipeSteps*>(self)->Break(); }, this);
        sceneStartsObjective = true;
        Frames(2);
        Get<StartOfLeg1Component>(holder).elapsed = 30.0f;
        Frame();
        Get<AiBriefComponent>(holder).elapsed = 7.0f;
        Get<SwitchComponent>(cockpitSwitch).switchState = true;
        Frame(); // the brief ends; FIX_PIPE_1, later in the frame, runs at once
    }
    void Break() { ++Get<GameplayUIDataComponent>(hud).brokenObjectCount; }
    void Repair() { Get<GameplayUIDataComponent>(hud).brokenObjectCount = 0; }
    std::vector<std::string> StepsNow() { return Steps(holder); }
    scenetest::EventLog log;
};

TEST_F(PipeSteps, EachStepBreaksAndWaitsForTheRepair) {
    EXPECT_THAT(log.lines, testing::Contains("NarrationTriggerEvent(2a-NearestPipe,1)"));
    log.Clear();
    Frames(48); // 4.9 s
    EXPECT_TRUE(log.lines.empty());
    Frames(2);
    EXPECT_THAT(log.lines, ElementsAre("Break Closest Pipe Event()", "Camera Shake Change Event(30,0.5)"));
    EXPECT_EQ(Get<GameplayUIDataComponent>(hud).objectiveTitle, "Restore the ship's health");
    Frames(20);
    EXPECT_EQ(StepsNow(), std::vector<std::string>{"Fix Pipe 1 Component"}) << "waits for the repair";
    Repair();
    Frame();
    EXPECT_EQ(StepsNow(), std::vector<std::string>{"Fix Pipe 2 Component"});

    log.Clear();
    Frames(7);
    EXPECT_THAT(log.lines, ElementsAre("NarrationTriggerEvent(2b-FurthestPipe,1)", "Break Furthest Pipe Event()",
                                       "Camera Shake Change Event(30,0.5)"));
    Frames(5);
    EXPECT_EQ(StepsNow(), std::vector<std::string>{"Fix Pipe 2 Component"});
    Repair();
    Frame();
    EXPECT_EQ(StepsNow(), std::vector<std::string>{"Fix Pipe 3 Component"});

    // Pipe 3 goes on in the frame of its break, with the object still broken.
    Frames(3);
    EXPECT_EQ(StepsNow(), std::vector<std::string>{"Fix Pipe 3 Component"});
    log.Clear();
    Frames(3);
    EXPECT_THAT(log.lines, testing::Contains("NarrationTriggerEvent(2c-MultiplePipes,1)"));
    EXPECT_EQ(StepsNow(), std::vector<std::string>{"Fix Pipe 4 Component"});
    EXPECT_EQ(Get<GameplayUIDataComponent>(hud).brokenObjectCount, 1);

    // Pipe 4 breaks one more after 5 s and ends once both are repaired; the
    // objective is hidden and the gameplay music comes in.
    Frames(52);
    EXPECT_EQ(Get<GameplayUIDataComponent>(hud).brokenObjectCount, 2);
    Get<GameplayUIDataComponent>(hud).brokenObjectCount = 1;
    Frames(3);
    EXPECT_EQ(StepsNow(), std::vector<std::string>{"Fix Pipe 4 Component"});
    Repair();
    Frame();
    EXPECT_EQ(StepsNow(), std::vector<std::string>{"Create Fuel Cube For Hyper Drive Component"});
    EXPECT_FALSE(Get<GameplayUIDataComponent>(hud).showObjective);
    EXPECT_EQ(sounds->Count("Sound2D_FadeInLoopSound"), 1u);
}

// The repair ticks published on the bus, counted.
struct RepairTicks {
    int count = 0;
    void OnTick(FixableObjUpdateStateEvent& event) { count += event.State == 0 ? 1 : 0; }
    Event::BusSubscription<&RepairTicks::OnTick> subscription{this};
};

// The developer test keys: with the switch on, the digit of the step under
// way (1 to 4) repairs every broken pipe at once (no repair time left, and
// the tick that completes it); another digit, or any digit with the switch
// off, does nothing.
TEST_F(PipeSteps, TheStepsDigitRepairsEveryBrokenPipeOnlyWithTheDeveloperSwitch) {
    RepairTicks ticks;
    const ecs::EntityId pipe = Make<FixableObjComponent>();
    // One frame with `digit` pressed: whether it repaired the pipe.
    const auto press = [&](int digit, bool developer) {
        FixableObjComponent& fixable = Get<FixableObjComponent>(pipe);
        fixable.broken = true;
        fixable._remainingFixTime = 5.0f;
        ticks.count = 0;
        Tarnex::g_Settings.SetDeveloperTestKeys(developer);
        Tarnex::g_InputSystem.keyStates['0' + digit] = Tarnex::keyPressed;
        Frame();
        Tarnex::g_InputSystem.keyStates['0' + digit] = Tarnex::keyReleased;
        Tarnex::g_Settings.SetDeveloperTestKeys(false);
        const bool repaired = fixable._remainingFixTime == 0.0f && ticks.count == 1;
        EXPECT_EQ(repaired, fixable._remainingFixTime == 0.0f || ticks.count == 1) << "both or neither";
        return repaired;
    };
    const auto step = [&] { return StepsNow().empty() ? std::string() : StepsNow().front(); };
    struct Case {
        int digit;
        bool developer, repairs;
    };
    const auto check = [&](int own) {
        SCOPED_TRACE(own);
        for (const Case c : {Case{own, false, false}, Case{own % 4 + 1, true, false}, Case{own, true, true}})
            EXPECT_EQ(press(c.digit, c.developer), c.repairs) << c.digit << (c.developer ? " on" : " off");
    };

    Frames(50); // the first pipe breaks
    ASSERT_EQ(step(), "Fix Pipe 1 Component");
    check(1);
    Repair();
    Frame();
    ASSERT_EQ(step(), "Fix Pipe 2 Component");
    check(2);
    Frames(7); // its pipe breaks
    Repair();
    Frame();
    ASSERT_EQ(step(), "Fix Pipe 3 Component");
    check(3);
    Frames(3);
    ASSERT_EQ(step(), "Fix Pipe 4 Component");
    check(4);
}

// Without the developer switch the digit keys do nothing; nothing moves while
// the game is not active.
TEST_F(PipeSteps, NothingMovesWhileTheGameIsNotActive) {
    const float elapsed = Get<FixPipe1Component>(holder).elapsed;
    log.Clear();
    SetGameActive(false);
    Frames(80);
    SetGameActive(true);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(Get<FixPipe1Component>(holder).elapsed, elapsed);
}

} // namespace
