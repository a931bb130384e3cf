/*
 * Checks how objective changes reach the player: as HUD panel text sent through the world's event,
 * and as pending and completed lists changed by the objective system's handlers. The panel test
 * emits to the world, then reads each HUD record and the console lines. The list tests keep an
 * ObjectiveComponent on the stack and pass its address in the event, so the handlers edit it in
 * place; one test calls them directly, the other goes through the process's bus.
 */
#include "StoryWorld.h"

#include <gmock/gmock.h>

namespace {

using storytest::StoryWorld;
using testing::ElementsAre;
using namespace Objectives;

using ObjectivePanel = StoryWorld;

TEST_F(ObjectivePanel, TheTitleDecidesWhetherThePanelShows) {
    const ecs::EntityId a = Make<GameplayUIDataComponent>();
    const ecs::EntityId b = Make<GameplayUIDataComponent>();
    w.Emit<UpdateObjectiveEvent>(std::string("Respond to K.E.S.T."), std::string("Accept the task in the Cockpit."));
    // Two HUD records exist so that an update reaching just one of them fails here.
    for (ecs::EntityId id : {a, b}) {
        EXPECT_TRUE(Get<GameplayUIDataComponent>(id).showObjective);
        EXPECT_EQ(Get<GameplayUIDataComponent>(id).objectiveTitle, "Respond to K.E.S.T.");
        EXPECT_EQ(Get<GameplayUIDataComponent>(id).objectiveSubtitle, "Accept the task in the Cockpit.");
    }
    // An empty subtitle is stored as it is and the panel stays up; the "None" text below comes
    // with an empty title.
    w.Emit<UpdateObjectiveEvent>(std::string("Title only"), std::string());
    EXPECT_TRUE(Get<GameplayUIDataComponent>(a).showObjective);
    EXPECT_EQ(Get<GameplayUIDataComponent>(a).objectiveSubtitle, "");
    // The subtitle given here is dropped: without a title, both texts become "None".
    w.Emit<UpdateObjectiveEvent>(std::string(), std::string("text without a title"));
    EXPECT_FALSE(Get<GameplayUIDataComponent>(a).showObjective);
    EXPECT_EQ(Get<GameplayUIDataComponent>(a).objectiveTitle, "None");
    EXPECT_EQ(Get<GameplayUIDataComponent>(a).objectiveSubtitle, "None");
    // Three emits on two records give six lines, all marked frame 0 because no frame has run.
    Collect();
    // One line per HUD record and event.
    EXPECT_THAT(console, ElementsAre("frame 0: OBJECTIVE: Respond to K.E.S.T.Accept the task in the Cockpit.",
                                     "frame 0: OBJECTIVE: Respond to K.E.S.T.Accept the task in the Cockpit.",
                                     "frame 0: OBJECTIVE: Title only", "frame 0: OBJECTIVE: Title only",
                                     "frame 0: OBJECTIVE: now hidden.", "frame 0: OBJECTIVE: now hidden."));
}

TEST_F(ObjectivePanel, TheBusHandlersKeepThePendingListSortedWithTheFirstCurrent) {
    ObjectiveSystem* system = w.systemMgr->GetSystem<ObjectiveSystem>();
    ASSERT_NE(system, nullptr);
    ObjectiveComponent o;
    o.pendingObjectives = {FIX_PIPE_1, L2_START};
    o.currentObjective = FIX_PIPE_1;
    AddObjectiveEvent add(&o, AI_BRIEF);
    system->OnAddObjectiveEvent(add);
    EXPECT_EQ(o.currentObjective, AI_BRIEF) << "a smaller value becomes current after the sort";
    system->OnAddObjectiveEvent(add); // already pending: nothing
    EXPECT_EQ(o.pendingObjectives.size(), 3u);
    // L2_START goes first although AI_BRIEF is current, so completing a value that isn't current
    // is covered too. The completed list still reads AI_BRIEF, FIX_PIPE_1, L2_START, not the order
    // of completion.
    for (obj_t v : {L2_START, AI_BRIEF, FIX_PIPE_1}) {
        CompleteObjectiveEvent done(&o, v);
        system->OnCompleteObjectiveEvent(done);
    }
    EXPECT_EQ(o.currentObjective, NONE) << "the last pending value completed";
    EXPECT_EQ(std::vector<int>(o.completedObjectives.begin(), o.completedObjectives.end()),
              (std::vector<int>{AI_BRIEF, FIX_PIPE_1, L2_START}));
    CompleteObjectiveEvent again(&o, L2_START); // not pending: nothing, no sound
    system->OnCompleteObjectiveEvent(again);
    // One addition and three completions make four sounds; the repeated add and the repeated
    // completion are silent.
    EXPECT_EQ(sounds->Paths("Sound2D_PlayOneShot"),
              std::vector<std::string>(4, "Resources\\Sounds\\Milestone3\\NextLevel.wav"));
}

// The handlers are reached through the process's bus; earlier worlds' systems
// (every test makes one) are gone and must not be called.
TEST_F(ObjectivePanel, OnlyTheLiveSystemHearsTheBus) {
    ObjectiveComponent o;
    o.pendingObjectives = {FIX_PIPE_1};
    o.currentObjective = FIX_PIPE_1;
    {
        ecs::World earlier; // made and destroyed: its system leaves the bus
        earlier.Init();
        registration::RegisterAllComponents(*earlier.componentMgr);
        registration::RegisterAllEvents(*earlier.eventMgr);
        earlier.systemMgr->RegisterSystem<ObjectiveSystem>();
    }
    // Publish runs the handler before it returns, so the sizes can be checked at once: one pending
    // value grows to two, then falls back to one.
    Event::GetEventBus().Publish(AddObjectiveEvent(&o, AI_BRIEF));
    EXPECT_EQ(o.pendingObjectives.size(), 2u);
    Event::GetEventBus().Publish(CompleteObjectiveEvent(&o, AI_BRIEF));
    EXPECT_EQ(o.pendingObjectives.size(), 1u);
    // One sound for the addition, one for the completion.
    EXPECT_EQ(sounds->Paths("Sound2D_PlayOneShot"),
              std::vector<std::string>(2, "Resources\\Sounds\\Milestone3\\NextLevel.wav"));
}

} // namespace
