/*
 * Runs the game scene's pause logic on a test world. Frame sets the Escape key and calls
 * GameScene::Update, which emits pause or unpause events from the key, the window focus and
 * pressed resume buttons. The two handlers answer by changing the time scale, the cursor lock and
 * the blocking of gameplay input, and by emitting page and sound events. An event log keeps what
 * was emitted, in order, and the tests compare its lines.
 */
#include "game/ui/PauseSystems.h"
#include "game/ui/scenes/Scenes.h"

#include "SceneTestWorld.h"
#include "components/events/SoundEvents.h"
#include "components/events/StoryEvents.h"
#include "components/events/UiEvents.h"
#include "components/gameplay/PlayerComponent.h"
#include "components/story/ObjectiveComponent.h"
#include "components/tags/Tags.h"
#include "components/ui/InteractiveComponents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The game scene on a test world, its pause handlers registered.
struct PauseWorld : scenetest::UiWorld {
    scenetest::EventLog log;
    Tarnex::SceneManager scenes{Tarnex::SceneManager::GameScene};
    // Read through the isFocused callback, so a test can take the focus away between frames. The
    // callback captures this, so a PauseWorld must stay where it was constructed.
    bool focused = true;
    // Declared last so that it is destroyed first, while the scene manager, timer and input it was
    // given still exist.
    std::unique_ptr<Tarnex::GameScene> game;

    PauseWorld() {
        // Watched before the handlers, so each event shows before what it causes.
        log.Watch<PauseGameEvent>(*this);
        log.Watch<UnpauseGameEvent>(*this);
        auto* pause = systemMgr->RegisterSystem<HandlePauseGame>();
        pause->timer = &timer;
        pause->input = &input;
        auto* resume = systemMgr->RegisterSystem<HandleUnpauseGame>();
        resume->timer = &timer;
        resume->input = &input;
        Tarnex::SceneServices services;
        services.world = this;
        services.timer = &timer;
        services.input = &input;
        services.scenes = &scenes;
        services.bus = nullptr;
        services.isFocused = [this] { return focused; };
        services.preload = nullptr;
        game = std::make_unique<Tarnex::GameScene>(services);
        log.Watch<UIShowPageEvent>(*this);
        log.Watch<UIHidPageEvent>(*this);
        log.Watch<Sound_PauseAll>(*this);
        log.Watch<Sound_UnPauseAll>(*this);
        log.Watch<SignalObjectiveStart>(*this);
    }

    // One game frame with Escape (or nothing) pressed in it.
    void Frame(bool escape = false) {
        // Written on each call, so an Escape press lasts for one frame and does not carry over
        // into the next.
        input.keyStates[Tarnex::ESCAPE] = escape ? Tarnex::keyPressed : Tarnex::keyReleased;
        game->Update(0.016f);
    }
};

TEST(Pause, EscapePausesAndResumesAndGameplayInputIsIgnoredWhilePaused) {
    PauseWorld w;
    w.game->Init();
    EXPECT_TRUE(w.input.cursorLocked);
    w.Frame();
    EXPECT_EQ(w.log.lines, Lines{"Signal Objective Start()"}); // the first frame starts the objectives
    w.log.Clear();

    w.input.keyStates[Tarnex::KEY_F] = Tarnex::keyPressed;
    // The baseline: KEY_F drives action 25 while the game runs, so the zeros read after pausing
    // come from the block and not from a missing key binding.
    EXPECT_EQ(w.input.IsActionPressed(25), 1.0f);
    w.Frame(true);
    EXPECT_EQ(w.log.lines, (Lines{"Pause Event()", "UI Show Page Event(3)", "Sound Pause All()"}));
    EXPECT_EQ(w.timer.GetTimeScale(), 0.0f);
    EXPECT_FALSE(w.input.cursorLocked);
    EXPECT_TRUE(Tarnex::IsGamePaused(w.timer));
    // Use, pick, release, map and the test keys read 0; menu actions still work.
    for (int action : {24, 25, 26, 27, 28, 31, 32})
        EXPECT_EQ(w.input.IsActionPressed(action), 0.0f) << action;
    EXPECT_EQ(w.input.IsActionDown(25), 0.0f);
    w.input.keyStates[Tarnex::ENTER] = Tarnex::keyPressed;
    EXPECT_EQ(w.input.IsActionPressed(29), 1.0f);

    w.log.Clear();
    w.Frame(true);
    EXPECT_EQ(w.log.lines, (Lines{"Unpause Event()", "Sound UnPause All()", "UI Hid Page Event(5)"}));
    EXPECT_EQ(w.timer.GetTimeScale(), 1.0f);
    EXPECT_TRUE(w.input.cursorLocked);
    // The key was never released, so this reads 1 again simply because the block is lifted.
    EXPECT_EQ(w.input.IsActionPressed(25), 1.0f);
}

TEST(Pause, FocusLossPausesEveryFrameAndTheEndOfTheGameBlocksTheKey) {
    PauseWorld w;
    w.game->Init();
    w.Frame();
    w.log.Clear();
    w.focused = false;
    w.Frame();
    w.Frame();
    // Losing the focus is checked as a state, not as a change, so two frames without it emit two
    // events.
    EXPECT_EQ(std::count(w.log.lines.begin(), w.log.lines.end(), "Pause Event()"), 2);
    w.focused = true;
    w.log.Clear();
    w.Frame(); // getting the focus back does not resume
    EXPECT_TRUE(w.log.lines.empty());

    // Until now no player existed, and Escape works without one. With the objective at GAME_OVER
    // the key is ignored, although the game is still paused from the focus loss.
    const ecs::EntityId player = w.Make<PlayerComponent, ObjectiveComponent>();
    w.Get<ObjectiveComponent>(player).currentObjective = Objectives::GAME_OVER;
    w.Frame(true);
    EXPECT_TRUE(w.log.lines.empty());
    w.Get<ObjectiveComponent>(player).currentObjective = Objectives::FIX_PIPE_1;
    w.Frame(true);
    // The pause from the focus loss is still in force, so the key now resumes.
    EXPECT_EQ(w.log.lines.front(), "Unpause Event()");
}

TEST(Pause, APressedResumeButtonResumesAndIsCleared) {
    PauseWorld w;
    w.game->Init();
    w.Frame();
    w.Frame(true);
    const ecs::EntityId a = w.Make<ResumeButtonTag, ButtonComponent>();
    const ecs::EntityId b = w.Make<ResumeButtonTag, ButtonComponent>();
    w.Get<ButtonComponent>(a).SetState(ButtonComponent::kPressed);
    // A second flag beside kPressed: the button must still count as pressed, and clearing must
    // remove both flags.
    w.Get<ButtonComponent>(b).SetState(ButtonComponent::kPressed | ButtonComponent::kHovered);
    w.log.Clear();
    w.Frame();
    // One event for each pressed button; the second finds the game already running and changes
    // nothing more.
    EXPECT_EQ(std::count(w.log.lines.begin(), w.log.lines.end(), "Unpause Event()"), 2);
    EXPECT_EQ(w.Get<ButtonComponent>(a).state, 0u);
    EXPECT_EQ(w.Get<ButtonComponent>(b).state, 0u);
    EXPECT_EQ(w.timer.GetTimeScale(), 1.0f);
}

TEST(Pause, EnteringTheGameAgainStartsUnpausedWithTheObjectivesStartedAgain) {
    PauseWorld w;
    w.game->Init();
    w.Frame();
    w.Frame(true);
    // Confirms that the scene is entered again from a paused state, so that the checks below show
    // a real reset.
    ASSERT_TRUE(w.input.AreGameplayActionsBlocked());
    w.game->Load(); // reads the ship
    w.game->Init();
    EXPECT_EQ(w.timer.GetTimeScale(), 1.0f);
    EXPECT_FALSE(w.input.AreGameplayActionsBlocked());
    w.log.Clear();
    w.Frame();
    EXPECT_EQ(w.log.lines, Lines{"Signal Objective Start()"});
}

} // namespace
