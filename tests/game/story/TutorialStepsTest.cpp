#include "StoryWorld.h"

#include "components/events/GameplayEvents.h"
#include "components/events/SoundEvents.h"
#include "components/gameplay/ResourceCubeComponents.h"
#include "components/physics/RigidBodyComponent.h"
#include "components/settings/Settings.h"
#include "core/BusEvents.h"
#include "core/EventBus.h"
#include "core/input/KeyButton.h"
#include "game/gameplay/PlayerSystems.h"
#include "game/story/TutorialSteps.h"
#include "game/ui/SceneTestWorld.h"

#include <gmock/gmock.h>

namespace {

using storytest::StoryWorld;
using testing::Contains;
using testing::ElementsAre;
using namespace Objectives;
using Tutorial = CreateFuelCubeForHyperDriveComponent;

// The tutorial from its first frame, with the real stamina system (the eating
// lock) and a walking body beside the player; the machines' products, the
// meal and the fuel insertion are injected as the gameplay sends them.
class TutorialSteps : public StoryWorld {
protected:
    void SetUp() override {
        StoryWorld::SetUp();
        stamina = w.systemMgr->RegisterSystem<StaminaSystem>();
        BuildScene();
        body = Make<PlayerComponent, RigidBodyComponent>();
        auto& objectives = Get<ObjectiveComponent>(player);
        objectives.currentObjective = CREATE_FUEL_CUBE_FOR_HYPER_DRIVE;
        objectives.pendingObjectives = {END_OF_LEG_1, L2_START, GAME_COMPLETED};
        for (ecs::EntityId cube : cubes)
            Get<TransformComponent>(cube).Position.y = -10.0f; // lowered by the opening
        log.Watch<NarrationTriggerEvent>(w);
        log.Watch<SignalObjectiveEnd>(w);
        log.Watch<SignalInterruption>(w);
        log.Watch<Sound_StopSound>(w);
        sceneStartsObjective = true;
        Frames(2); // the tutorial starts in the second frame's flush and runs its first stage at once
    }
    void TearDown() override {
        Tarnex::g_Settings.SetDeveloperTestKeys(false);
        GetFrameTimer().SetTimeScale(1.0f);
        uitest::ResetInput();
        StoryWorld::TearDown();
    }
    Tutorial& T() { return Get<Tutorial>(holder); }
    // Frames until the tutorial is at `stage` (at most `limit`); the frames taken.
    int FramesUntilStage(int stage, int limit = 200) {
        int n = 0;
        while (T().stage != stage && n < limit) {
            Frame();
            ++n;
        }
        EXPECT_EQ(T().stage, stage) << "not reached in " << limit << " frames";
        return n;
    }
    const GameplayUIDataComponent& Hud() { return Get<GameplayUIDataComponent>(hud); }
    void Spawn(ResourseCubeComponent::Cubetype type) { w.Emit<ResCubeMachineSpawnEvent>(type, 1.0f); }
    static void Eat() { Event::GetEventBus().Publish(Tarnex::StaminaEvent(Tarnex::StaminaEvent::FoodBoost, 0.0f)); }
    bool EatingBlocked() { return Get<PlayerComponent>(player)._isEatingBlocked; }
    int Count(const std::string& line) { return static_cast<int>(std::count(log.lines.begin(), log.lines.end(), line)); }
    // Goes straight to the choice window.
    void ToChoiceWindow() {
        T().stage = 6;
        T().stageTime = 0.0f;
        T().stageEntered = false;
        log.Clear();
    }
    void Walk(float speed) { Get<RigidBodyComponent>(body).Velocity = Vector3(speed, 0.0f, 0.0f); }

    StaminaSystem* stamina = nullptr;
    ecs::EntityId body = ecs::kNoEntity;
    scenetest::EventLog log;
};

TEST_F(TutorialSteps, TheStagesRunInOrderOnTheirTimersAndTheGameplayResults) {
    EXPECT_EQ(Count("NarrationTriggerEvent(3a-UseProcessor,1)"), 1);
    EXPECT_EQ(Get<ShipComponent>(ship).constantDmg, -5.0f);
    EXPECT_THAT(console, Contains("frame 2: CreateFuelCubeForHyperDriveComponent OBJECTIVE START"));

    // -2: 12 s, then the first order; -1 waits for Soil from the processor.
    EXPECT_THAT(FramesUntilStage(-1), testing::AllOf(testing::Ge(119), testing::Le(122)));
    EXPECT_EQ(Hud().objectiveTitle, "Make some Soil cubes");
    Spawn(ResourseCubeComponent::Battery); // kept for stage 5
    Frames(20);
    EXPECT_EQ(T().stage, -1);
    Spawn(ResourseCubeComponent::Soil);
    Frame();
    EXPECT_EQ(T().stage, 0);
    EXPECT_FALSE(Hud().showObjective);

    // 0: 3 s; 1 waits for a Soil cube that has begun to grow (two at once: one step on).
    Frame();
    EXPECT_EQ(Count("NarrationTriggerEvent(3b-ProcessorOut,1)"), 1);
    FramesUntilStage(1);
    EXPECT_EQ(Hud().objectiveTitle, "Move Soil cubes to the table in the UV Farm");
    const ecs::EntityId a = Make<ResourseCubeComponent>(), b = Make<ResourseCubeComponent>();
    Get<ResourseCubeComponent>(a) = {ResourseCubeComponent::Soil, 0.1f};
    Get<ResourseCubeComponent>(b) = {ResourseCubeComponent::Water, 1.0f};
    Frames(10);
    EXPECT_EQ(T().stage, 1) << "Soil at 0.1 has not begun to grow; Water does not count";
    Get<ResourseCubeComponent>(a).Value = 0.2f;
    Get<ResourseCubeComponent>(b) = {ResourseCubeComponent::Soil, 0.5f};
    Frames(2);
    EXPECT_EQ(T().stage, 2);
    EXPECT_EQ(Count("NarrationTriggerEvent(4-GettingTheFood,1)"), 1);

    // 2: 7 s, then eating is unlocked; 3 waits for the meal and locks it again.
    FramesUntilStage(3);
    EXPECT_EQ(Hud().objectiveTitle, "Eat some food");
    Frame();
    EXPECT_FALSE(EatingBlocked());
    Frames(10);
    EXPECT_EQ(T().stage, 3);
    Eat();
    Frame();
    EXPECT_EQ(T().stage, 4);
    EXPECT_TRUE(T().foodEaten);
    EXPECT_TRUE(stamina->_eatingLocked);

    // 4: 7 s; 5 passes at once on the Battery made back at stage -1.
    FramesUntilStage(5);
    EXPECT_EQ(Hud().objectiveTitle, "Create Battery cubes");
    Frame();
    EXPECT_EQ(T().stage, 6);
    EXPECT_FALSE(Hud().showObjective);

    // 6: walking one unit after the question answers it.
    Frames(3);
    EXPECT_EQ(Count("NarrationTriggerEvent(6.2-PlayerConvertsBatteryIntoFuelCell,1)"), 1);
    FramesUntilStage(6);
    Frames(205);
    EXPECT_EQ(Hud().objectiveTitle, "Do you want to head home?");
    console.clear();
    Walk(5.0f);
    FramesUntilStage(7, 5);
    Walk(0.0f);
    EXPECT_FALSE(Hud().showObjective);
    EXPECT_THAT(ConsoleWith("Movement distance"), testing::SizeIs(2));

    // 7: 8 s; 8: 6.5 s; 9 waits for a Fuel Cell; 10: 3 s; 11 waits for the insertion.
    FramesUntilStage(8);
    EXPECT_EQ(Count("NarrationTriggerEvent(7z-ContinueHome,1)"), 1);
    FramesUntilStage(9);
    EXPECT_EQ(Hud().objectiveTitle, "Make a Fuel Cell");
    EXPECT_EQ(Hud().objectiveSubtitle,
              "The Generator converts Battery cubes into Fuel Cell.\nFuel Cell cubes are used to propel the ship.");
    Frames(10);
    EXPECT_EQ(T().stage, 9);
    Spawn(ResourseCubeComponent::FuelCell);
    Frame();
    EXPECT_EQ(T().stage, 10);
    FramesUntilStage(11);
    EXPECT_EQ(Hud().objectiveTitle, "Insert Fuel Cell in the Engine Room");
    Get<ShipComponent>(ship).fuelCells = 2;
    Frame();
    EXPECT_EQ(T().stage, 12);
    EXPECT_EQ(Get<ShipComponent>(ship).fuelCells, 1) << "the tutorial's cell is spent";

    // 12: the hidden cubes come up, eating is free, and after 9.5 s the cockpit waits.
    Frame();
    EXPECT_EQ(Count("NarrationTriggerEvent(7c-ReadyToGo,1)"), 1);
    for (ecs::EntityId cube : cubes)
        EXPECT_EQ(Get<TransformComponent>(cube).Position.y, 0.0f);
    EXPECT_FALSE(stamina->_eatingLocked);
    FramesUntilStage(13);
    EXPECT_EQ(Hud().objectiveTitle, "Begin navigation");
    const SwitchComponent& cockpit = Get<SwitchComponent>(cockpitSwitch);
    EXPECT_TRUE(cockpit.enabled);
    EXPECT_EQ(cockpit.action, "Start navigation");
    EXPECT_TRUE(Hud().showProgressBar && Hud().showHealth);
    EXPECT_EQ(Hud().progressBarLevel, 1);

    // 13: the switch ends the tutorial; the end of leg 1, later in the run
    // order, runs and ends in the same frame, and leg 2 begins with its own
    // objective after the tutorial's is hidden.
    Frames(5);
    EXPECT_THAT(Steps(holder), ElementsAre("Create Fuel Cube For Hyper Drive Component"));
    Get<SwitchComponent>(cockpitSwitch).switchState = true;
    console.clear();
    Frame();
    EXPECT_FALSE(cockpit.switchState || cockpit.enabled);
    EXPECT_EQ(Hud().objectiveTitle, "Survive the journey");
    EXPECT_THAT(Steps(holder), ElementsAre("Leg 2 Start Component"));
    const std::string now = "frame " + std::to_string(frame) + ": ";
    EXPECT_THAT(ConsoleWith("OBJECTIVE"), ElementsAre(now + "OBJECTIVE: now hidden.",
                                                      now + "CreateFuelCubeForHyperDriveObjectiveEnd OBJECTIVE END",
                                                      now + "EndOfLeg1ObjectiveStart OBJECTIVE START",
                                                      now + "EndOfLeg1ObjectiveEnd OBJECTIVE END",
                                                      now + "OBJECTIVE: Survive the journeyMaintain the ship's health. "));
    EXPECT_EQ(Count("Signal Objective End(7)"), 1);
    EXPECT_EQ(Count("Signal Objective End(8)"), 1);
}

// The choice window, by when and how the player walks.
struct Choice {
    const char* name;
    float walkFrom, walkTo; // seconds into the window; equal: no walking
    float speed;
    int stageAfter; // 7: answered; 15: GAME_OVER
};

class ChoiceWindow : public TutorialSteps, public testing::WithParamInterface<Choice> {};

TEST_P(ChoiceWindow, WalkingBetweenTheQuestionAndTheEscapeAnswers) {
    const Choice c = GetParam();
    ToChoiceWindow();
    bool answered = false;
    for (int i = 0; i < 520 && !answered; ++i) {
        const float t = static_cast<float>(i) * 0.1f;
        Walk(t >= c.walkFrom && t < c.walkTo ? c.speed : 0.0f);
        Frame();
        const Tutorial* step = w.GetComponent<Tutorial>(holder);
        if (step == nullptr)
            break; // the run is over
        answered = step->stage == 7;
    }
    if (c.stageAfter == 7) {
        EXPECT_TRUE(answered);
        EXPECT_EQ(Count("Sound Stop Sound(" + std::string(R"(Resources\Sounds\Voice lines\Tutorial\7x-LastChance.wav)") + ")"), 1);
        EXPECT_EQ(Count("Signal Interruption(15)"), 0);
    } else {
        EXPECT_FALSE(answered);
        EXPECT_EQ(Count("Signal Interruption(15)"), 1);
        EXPECT_THAT(Steps(holder), ElementsAre("Game Over Component"));
        EXPECT_EQ(Count("NarrationTriggerEvent(7y-Escape,1)"), 1);
        EXPECT_FALSE(Hud().showObjective);
    }
    EXPECT_EQ(Count("NarrationTriggerEvent(6.2-PlayerConvertsBatteryIntoFuelCell,1)"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Tutorial, ChoiceWindow,
    testing::Values(Choice{"StandingStill", 0.0f, 0.0f, 0.0f, 15},
                    Choice{"WalkingBeforeTheQuestion", 2.0f, 19.5f, 5.0f, 15},
                    Choice{"WalkingAfterTheQuestion", 21.0f, 22.0f, 2.0f, 7},
                    Choice{"WalkingAfterTheLastChance", 30.0f, 31.0f, 2.0f, 7},
                    Choice{"TooLittleWalking", 21.0f, 22.0f, 0.5f, 15},
                    Choice{"WalkingAfterTheEscape", 40.5f, 45.0f, 5.0f, 15}),
    [](const testing::TestParamInfo<Choice>& info) { return std::string(info.param.name); });

// Standing still: GAME_OVER on the first frame after 50 s, once.
TEST_F(TutorialSteps, StandingStillEndsTheRunAtFiftySeconds) {
    ToChoiceWindow();
    Frames(499);
    EXPECT_EQ(Count("Signal Interruption(15)"), 0);
    EXPECT_EQ(Count("NarrationTriggerEvent(7x-LastChance,1)"), 1);
    Frames(3);
    EXPECT_EQ(Count("Signal Interruption(15)"), 1);
    EXPECT_EQ(Get<ObjectiveComponent>(player).currentObjective, GAME_OVER);
    EXPECT_THAT(ConsoleWith("GameOver OBJECTIVE START"), testing::SizeIs(1));
}

// A second play (Retry, or a new game) waits for its own meal: the start of
// the tutorial forgets the first play's.
TEST_F(TutorialSteps, ASecondPlayWaitsForFoodAgain) {
    Eat();
    T().stage = 3;
    Frame();
    EXPECT_EQ(T().stage, 4) << "the first play's meal";
    w.QueueRemove<Tutorial>(holder);
    w.Flush();
    w.QueueAdd<Tutorial>(holder);
    w.Flush(); // the tutorial starts again
    T().stage = 3;
    Frames(30);
    EXPECT_EQ(T().stage, 3);
    Eat();
    Frame();
    EXPECT_EQ(T().stage, 4);
}

// The entry of a timed stage runs once, also over paused frames (delta 0):
// at stage 12 the hidden cubes rise by 10 and the line is asked for once.
TEST_F(TutorialSteps, APausedEntryFrameDoesNotRepeatTheEntry) {
    T().stage = 11;
    Get<ShipComponent>(ship).fuelCells = 1;
    Frame();
    ASSERT_EQ(T().stage, 12);
    log.Clear();
    GetFrameTimer().SetTimeScale(0.0f);
    Frames(5);
    EXPECT_EQ(T().stageTime, 0.0f);
    GetFrameTimer().SetTimeScale(1.0f);
    Frames(5);
    EXPECT_EQ(Count("NarrationTriggerEvent(7c-ReadyToGo,1)"), 1);
    for (ecs::EntityId cube : cubes)
        EXPECT_EQ(Get<TransformComponent>(cube).Position.y, 0.0f);
    EXPECT_EQ(T().stage, 12);
}

// Products and meals count whenever they come; the stages wait while the game
// is not active, the test keys with them.
TEST_F(TutorialSteps, ProductsCountAtAnyTimeButNothingMovesWhileTheGameIsNotActive) {
    Tarnex::g_Settings.SetDeveloperTestKeys(true);
    SetGameActive(false);
    Spawn(ResourseCubeComponent::Soil);
    Spawn(ResourseCubeComponent::Water);
    uitest::Keys({{Tarnex::KEY_4, 1}});
    Frames(200);
    SetGameActive(true);
    EXPECT_EQ(T().stage, -2);
    EXPECT_TRUE(T().soilMade);
    EXPECT_FALSE(T().batteryMade || T().fuelCellMade);
}

// The developer keys: 4 skips a stage (a waiting one too), Left Shift with 4
// ends the tutorial; without the developer switch they do nothing.
TEST_F(TutorialSteps, KeyFourSkipsAStageAndWithShiftEndsTheTutorialOnlyForDevelopers) {
    const auto press = [&](std::vector<std::pair<std::int32_t, std::int32_t>> keys) {
        uitest::Keys(std::move(keys));
        Frame();
        uitest::Keys({{Tarnex::KEY_4, 0}, {Tarnex::LSHIFT, 0}});
        Frame();
    };
    press({{Tarnex::KEY_4, 1}});
    EXPECT_EQ(T().stage, -2) << "off by default";
    Tarnex::g_Settings.SetDeveloperTestKeys(true);
    press({{Tarnex::KEY_4, 1}});
    EXPECT_EQ(T().stage, -1);
    press({{Tarnex::KEY_4, 1}});
    EXPECT_EQ(T().stage, 0) << "the waiting stage is skipped";
    EXPECT_FALSE(Hud().showObjective);
    press({{Tarnex::LSHIFT, 1}, {Tarnex::KEY_4, 1}});
    EXPECT_THAT(ConsoleWith("CreateFuelCubeForHyperDriveUpdate UPDATE"), testing::SizeIs(1));
    EXPECT_THAT(Steps(holder), ElementsAre("Leg 2 Start Component"));
}

} // namespace
