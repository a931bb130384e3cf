#include "StoryWorld.h"

#include "components/events/GameplayEvents.h"
#include "components/events/ShipEvents.h"
#include "components/scene/SceneFiles.h"
#include "game/ui/SceneTestWorld.h"
#include "game/ui/UiQuery.h"
#include "game/ui/scenes/Scenes.h"
#include "platform/Path.h"

#include <gmock/gmock.h>

namespace {

using storytest::StoryWorld;
using testing::ElementsAre;
using namespace Objectives;

class StepHandlers : public StoryWorld {
protected:
    void SetUp() override {
        StoryWorld::SetUp();
        log.Watch<ShipSetHealthEvent>(w);
        log.Watch<PlayerAsleepEvent>(w);
        log.Watch<SetMachineActiveEvent>(w);
        log.Watch<Sound2D_FadeInOneShotSound>(w);
        log.Watch<NarrationTriggerEvent>(w);
        BuildScene();
        Get<TransformComponent>(cubes[0]).Position.y = 1.0f;
        Get<TransformComponent>(cubes[1]).Position.y = 2.0f;
        Get<SwitchComponent>(cockpitSwitch).switchState = true;
    }
    // The scene's first update asks for the objective start; the first flush
    // of the next frame installs the first step.
    void StartTheGame() {
        sceneStartsObjective = true;
        Frames(2);
    }
    scenetest::EventLog log;
};

// The whole leg-1 chain as the steps end themselves from the last system of a
// frame: each swap prints the old step's end line and then the new step's
// start line, in the frame of the turn that ended the step.
TEST_F(StepHandlers, ConsoleLinesComeInOrderInTheFrameOfTheSwap) {
    StartTheGame();
    for (obj_t o : {START_OF_LEG_1, AI_BRIEF, FIX_PIPE_1, FIX_PIPE_2, FIX_PIPE_3, FIX_PIPE_4,
                    CREATE_FUEL_CUBE_FOR_HYPER_DRIVE, END_OF_LEG_1})
        EndInNextFrame(o);
    EXPECT_THAT(ConsoleWith("OBJECTIVE"),
                ElementsAre("frame 2: StartOfLeg1ObjectiveStart OBJECTIVE START",
                            "frame 3: StartOfLeg1ObjectiveEnd OBJECTIVE END",
                            "frame 3: AiBriefObjectiveStart OBJECTIVE START",
                            "frame 4: AiBriefObjectiveEnd OBJECTIVE END",
                            "frame 4: FixPipe1ObjectiveStart OBJECTIVE START",
                            "frame 5: FixPipeObjectiveEnd OBJECTIVE END",
                            "frame 5: FixPipe2ObjectiveStart OBJECTIVE START",
                            "frame 6: FixPipe2ObjectiveEnd OBJECTIVE END",
                            "frame 6: FixPipe3ObjectiveStart OBJECTIVE START",
                            "frame 7: FixPipe3ObjectiveEnd OBJECTIVE END",
                            "frame 7: FixPipe4ObjectiveStart OBJECTIVE START",
                            "frame 8: FixPipe4ObjectiveEnd OBJECTIVE END",
                            "frame 8: CreateFuelCubeForHyperDriveComponent OBJECTIVE START",
                            "frame 9: CreateFuelCubeForHyperDriveObjectiveEnd OBJECTIVE END",
                            "frame 9: EndOfLeg1ObjectiveStart OBJECTIVE START",
                            "frame 10: EndOfLeg1ObjectiveEnd OBJECTIVE END",
                            // Leg 2 begins in the same frame, with its objective.
                            "frame 10: OBJECTIVE: Survive the journeyMaintain the ship's health. "));
    EXPECT_THAT(ConsoleWith("Easter egg"), ElementsAre("frame 2: Easter egg: hidden 2 cubes."));
    EXPECT_EQ(Steps(holder), std::vector<std::string>{"Leg 2 Start Component"});
    ObjectiveComponent& o = Get<ObjectiveComponent>(player);
    EXPECT_EQ(o.currentObjective, L2_START);
    EXPECT_EQ(std::vector<int>(o.completedObjectives.begin(), o.completedObjectives.end()),
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(StepHandlers, StartHandlersSetTheirStepsUp) {
    StartTheGame();
    EXPECT_THAT(log.lines, ElementsAre("Ship Set Damage Event(" + std::to_string(ship) + ",50)",
                                       "Player Asleep Event()", "Set Machine Active Event(0)",
                                       "Sound2D Fade In One Shot Sound(Resources\\Sounds\\Milestone3\\"
                                       "Destruction_Panned.wav,1)",
                                       "NarrationTriggerEvent(1-PlayerTalksToAIForTheFirstTime,1)")) << "the last from the first update";
    EXPECT_FLOAT_EQ(Get<TransformComponent>(cubes[0]).Position.y, -9.0f);
    EXPECT_FLOAT_EQ(Get<TransformComponent>(cubes[1]).Position.y, -8.0f);
    EXPECT_TRUE(Get<TransformComponent>(cubes[0]).Dirty);
    EXPECT_FALSE(Get<GameplayUIDataComponent>(hud).showProgressBar);
    EXPECT_FALSE(Get<GameplayUIDataComponent>(hud).showHealth);

    // The AI brief turns the cockpit switches off and asks for its line; the
    // narration system, earlier in the frame, starts it on the next frame.
    log.Clear();
    EndInNextFrame(START_OF_LEG_1);
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_THAT(Get<PlayerComponent>(player)._narrationQueue, ElementsAre("1.2-PromptPlayerToDoTasks"));
    EXPECT_FALSE(Get<SwitchComponent>(cockpitSwitch).switchState);
    EXPECT_FALSE(Get<SwitchComponent>(cockpitSwitch).enabled);
    EXPECT_EQ(sounds->Count("Sound2D_PlayOneShot"), 0u);
    Frame();
    ASSERT_EQ(sounds->Count("Sound2D_PlayOneShot"), 1u);
    EXPECT_EQ(sounds->Paths("Sound2D_PlayOneShot")[0], "Resources\\Sounds\\Voice lines\\Fixture/prompt.wav");
    EXPECT_EQ(Get<GameplayUIDataComponent>(hud).subtitleString, "Get up.");

    // The pipe steps 2 to 4 start their timer at 0; the tutorial clears three
    // of its flags and turns the machines on.
    EndInNextFrame(AI_BRIEF);
    EndInNextFrame(FIX_PIPE_1);
    EXPECT_EQ(Get<FixPipe2Component>(holder).elapsed, 0.0f);
    EndInNextFrame(FIX_PIPE_2);
    EndInNextFrame(FIX_PIPE_3);
    log.Clear();
    EndInNextFrame(FIX_PIPE_4);
    EXPECT_THAT(log.lines, ElementsAre("Set Machine Active Event(1)"));
    const auto& tutorial = Get<CreateFuelCubeForHyperDriveComponent>(holder);
    EXPECT_EQ(tutorial.stage, -2);
    EXPECT_FALSE(tutorial.foodEaten || tutorial.batteryMade || tutorial.fuelCellMade || tutorial.soilMade);
}

// Another component added to the holder mid-step, and taken off again, moves
// it twice with the step kept: no start or end handler runs again.
TEST_F(StepHandlers, AnUnrelatedComponentAddedMidStepRepeatsNothing) {
    StartTheGame();
    log.Clear();
    console.clear();
    w.QueueAdd<FadeInTag>(holder);
    Frame();
    w.QueueRemove<FadeInTag>(holder);
    Frame();
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    EXPECT_TRUE(ConsoleWith("OBJECTIVE").empty());
    EXPECT_TRUE(ConsoleWith("Easter egg").empty());
    EXPECT_FLOAT_EQ(Get<TransformComponent>(cubes[0]).Position.y, -9.0f) << "the cubes are not sunk again";

    // Mid-step of a step with an end handler, too.
    EndInNextFrame(START_OF_LEG_1);
    console.clear();
    w.QueueAdd<FadeInTag>(holder);
    Frame();
    EXPECT_TRUE(ConsoleWith("OBJECTIVE").empty());
    EXPECT_EQ(Steps(holder), std::vector<std::string>{"Ai Brief Component"});
}

// Handlers act only for the objective holder.
TEST_F(StepHandlers, AStepComponentOnAnotherEntityRunsNoHandler) {
    const ecs::EntityId other = Make<TransformComponent>();
    w.QueueAdd<StartOfLeg1Component>(other);
    Frame();
    w.QueueRemove<StartOfLeg1Component>(other);
    Frame();
    EXPECT_TRUE(ConsoleWith("OBJECTIVE").empty());
    EXPECT_TRUE(log.lines.empty());
}

// In the ship the player is the objective holder: the scene's first update
// starts the first step, and the objective panel shows from then on.
using ShipScene = StoryWorld;
TEST_F(ShipScene, TheFirstStepStartsWithTheObjectivePanelShown) {
    testing::internal::CaptureStderr();
    LoadSceneFile(w, platform::NormalisePath(Tarnex::kGameSceneFile), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    sceneStartsObjective = true;
    ecs::EntityId holderId = ecs::kNoEntity, hudId = ecs::kNoEntity;
    Tarnex::ForEachActive<ObjectiveTag, PlayerComponent, ObjectiveComponent>(
        w, [&](ecs::EntityId id, ObjectiveTag&, PlayerComponent&, ObjectiveComponent&) { holderId = id; });
    Tarnex::ForEachActive<GameplayUIDataComponent>(w, [&](ecs::EntityId id, GameplayUIDataComponent&) { hudId = id; });
    ASSERT_NE(holderId, ecs::kNoEntity) << "the player carries ObjectiveTag";
    ASSERT_NE(hudId, ecs::kNoEntity);
    for (int f = 1; f <= 3; ++f) {
        Frame();
        const GameplayUIDataComponent& hudData = Get<GameplayUIDataComponent>(hudId);
        EXPECT_TRUE(hudData.showObjective) << "frame " << f;
        EXPECT_FALSE(hudData.objectiveTitle.empty()) << "frame " << f;
    }
    EXPECT_EQ(Steps(holderId), std::vector<std::string>{"Start Of Leg1 Component"});
    EXPECT_THAT(ConsoleWith("OBJECTIVE"), ElementsAre("frame 2: StartOfLeg1ObjectiveStart OBJECTIVE START"));
}

} // namespace
