/*
 * Tests the steps that close the story: game over, game completed and the ending scene. The
 * fixture builds the world and records chosen events as text lines in the order they are sent. A
 * test reaches its step either by an interruption sent in the middle of a frame, or by setting the
 * ending objective on the player before the first frame runs. It then advances frame by frame,
 * marks fades as done by hand, and checks the log, the components and the scene manager's next
 * scene. Clearing the log between stages lets an exact comparison see one stage alone.
 */
#include "StoryWorld.h"

#include "components/events/ShipEvents.h"
#include "components/events/SoundEvents.h"
#include "components/events/UiEvents.h"
#include "components/gameplay/ShipComponents.h"
#include "components/ui/AnimationComponents.h"
#include "components/ui/InteractiveComponents.h"
#include "components/ui/LayoutComponents.h"
#include "core/input/InputSystem.h"
#include "core/scene/SceneManager.h"
#include "game/ui/SceneTestWorld.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace {

using storytest::StoryWorld;
using testing::ElementsAre;
using namespace Objectives;

class EndingSteps : public StoryWorld {
protected:
    void SetUp() override {
        StoryWorld::SetUp();
        storytest::StubScenes({Tarnex::SceneManager::CreditRoll, Tarnex::SceneManager::Ending, Tarnex::SceneManager::Logo});
        log.Watch<Sound_FadeOutAllSound>(w);
        log.Watch<SpriteTriggerFadeInTransition>(w);
        log.Watch<SpriteTriggerFadeOutTransition>(w);
        log.Watch<Sound2D_FadeInOneShotSound>(w);
        log.Watch<Sound2D_PlayLoop>(w);
        log.Watch<Sound2D_PlayOneShot>(w);
        log.Watch<NarrationTriggerEvent>(w);
        log.Watch<ShipTriggerLightIntensityTransitionEvent>(w);
        BuildScene();
        // Makes the first frame start whatever objective the player holds by then, so a test may
        // still change it after SetUp.
        sceneStartsObjective = true;
    }
    // Jumps to `target` from inside the last system's turn of the next frame.
    void InterruptInNextFrame(obj_t target, std::function<void()> before = nullptr) {
        // Captured by value, so the stored request stays valid even if it is kept after this
        // function returns.
        ender->request = [this, target, before] {
            // Calling an empty std::function would throw, and most callers pass none.
            if (before)
                before();
            // Sent after `before`, so the new step starts with the state that `before` has just
            // set.
            w.Emit<SignalInterruption>(target);
        };
        Frame();
    }
    std::string Id(ecs::EntityId id) const { return std::to_string(id); }
    // Holds only the event types watched in SetUp; any other event leaves no line, and an exact
    // match will not notice it.
    scenetest::EventLog log;
};

// Game over silences the ship, fades the page in (its top sprite; a child
// follows its parent), shows its buttons, freezes the player, frees the
// cursor, and leaves no voice line or subtitle behind.
TEST_F(EndingSteps, GameOverShowsItsPageAndDropsTheNarration) {
    const ecs::EntityId page = Make<SpriteFadeInComponent, SpriteComponent, GameOverTag>();
    // Its id is in no expected line: a fade request for this child would be an extra entry and
    // fail the match below.
    Make<SpriteFadeInComponent, SpriteComponent, GameOverTag, ParentComponent>();
    const ecs::EntityId retry = Make<GameOverTag, UIComponent, ButtonComponent>();
    // Three frames run first, so the interruption lands on frame 4, the number the console line
    // carries.
    Frames(3);
    // Locked beforehand, so that finding it unlocked later proves the step released it.
    Tarnex::g_InputSystem.cursorLocked = true;
    log.Clear();
    InterruptInNextFrame(GAME_OVER, [this] {
        PlayerComponent& p = Get<PlayerComponent>(player);
        p._narrationQueue = {"even", "marked"};
        p._subtitleQueue.push_back(Subtitle{"One.", 2.0f});
        Get<GameplayUIDataComponent>(hud).showSubtitle = true;
    });
    EXPECT_THAT(ConsoleWith("GameOver"), ElementsAre("frame 4: GameOver OBJECTIVE START"));
    EXPECT_THAT(log.lines, ElementsAre("Sound Fade Out All Sound(3)", "Sprite Trigger Fade In Transition(" + Id(page) + ")",
                                       "Sound2D Fade In One Shot Sound(Resources\\Sounds\\Milestone3\\GameOver.wav,5)"));
    EXPECT_TRUE(Get<UIComponent>(retry).active);
    EXPECT_TRUE(Get<PlayerComponent>(player).MovementLocked);
    EXPECT_FALSE(Tarnex::g_InputSystem.cursorLocked);
    EXPECT_TRUE(Get<PlayerComponent>(player)._narrationQueue.empty());
    // The voice queue is already empty on the interrupting frame; the subtitle queue and its flag
    // are checked two frames later.
    Frames(2);
    EXPECT_TRUE(Get<PlayerComponent>(player)._subtitleQueue.empty());
    EXPECT_FALSE(Get<GameplayUIDataComponent>(hud).showSubtitle);
    // The whole list must match, so the interrupted step may not remain beside the new one.
    EXPECT_EQ(Steps(holder), std::vector<std::string>{"Game Over Component"});
}

// Game completed fades the closing picture in and asks for the ending scene
// once, on the first frame a picture has finished, however many finish.
TEST_F(EndingSteps, GameCompletedChangesSceneOnceThePictureIsIn) {
    const ecs::EntityId a = Make<SpriteFadeInComponent, SpriteComponent, GameCompleteTag>();
    const ecs::EntityId b = Make<SpriteFadeInComponent, SpriteComponent, GameCompleteTag>();
    Frames(3);
    log.Clear();
    InterruptInNextFrame(GAME_COMPLETED);
    EXPECT_THAT(log.lines, ElementsAre("Sprite Trigger Fade In Transition(" + Id(a) + ")",
                                       "Sprite Trigger Fade In Transition(" + Id(b) + ")"));
    EXPECT_TRUE(Get<PlayerComponent>(player).MovementLocked);
    // Neither picture is done yet, so the next scene must still be Logo.
    Frames(5);
    EXPECT_EQ(Tarnex::g_SceneManager.GetNext(), Tarnex::SceneManager::Logo);
    Get<SpriteFadeInComponent>(a).done = true;
    Get<SpriteFadeInComponent>(b).done = true;
    log.Clear();
    // Three frames but one sound line: a step that repeated its request each frame, or once per
    // picture, would log more.
    Frames(3);
    EXPECT_THAT(log.lines, ElementsAre("Sound Fade Out All Sound(1)"));
    EXPECT_EQ(Tarnex::g_SceneManager.GetNext(), Tarnex::SceneManager::Ending);
}

// With no picture to wait for, the step reports it on stderr and never asks for the ending, so the
// next scene stays Logo.
TEST_F(EndingSteps, AMissingClosingPictureIsNamedWhenTheStepStarts) {
    Frames(3);
    testing::internal::CaptureStderr();
    InterruptInNextFrame(GAME_COMPLETED);
    Frames(3);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("no game-complete picture"));
    EXPECT_EQ(Tarnex::g_SceneManager.GetNext(), Tarnex::SceneManager::Logo);
}

// The ending scene's sequence on the unscaled clock, with the fades finished
// by hand and no ship lights (their phase passes at once).
TEST_F(EndingSteps, TheEndingFadesSpeaksAndAsksForTheCreditRoll) {
    Get<ObjectiveComponent>(player).currentObjective = ENDING;
    const ecs::EntityId out = Make<SpriteComponent, SpriteFadeOutComponent, ParentComponent>();
    const ecs::EntityId in = Make<SpriteFadeInComponent, SpriteComponent>();
    Frames(2);
    EXPECT_THAT(log.lines, ElementsAre("Sound2D Play Loop(Resources\\Sounds\\Milestone3\\Cryopod.wav,0)",
                                       "Sound2D Play One Shot(Resources\\Sounds\\Milestone3\\CryoPod_Close_SFX.wav,0)"));
    log.Clear();
    // Returns how many frames passed until the line appeared, counting from 1, or -1 at the limit.
    // It searches the whole log, so a line left from earlier would match on the first frame; clear
    // the log first.
    const auto framesUntil = [&](const std::string& line, int limit) {
        for (int i = 1; i <= limit; ++i) {
            Frame();
            for (const std::string& l : log.lines)
                if (l == line)
                    return i;
        }
        return -1;
    };
    const int fadeOut = framesUntil("Sprite Trigger Fade Out Transition(" + Id(out) + ")", 80);
    // A frame is 0.1 s, so 5 s is about 50 frames, less what the two earlier frames already
    // counted. A timeout gives -1 and fails here too.
    EXPECT_TRUE(fadeOut == 49 || fadeOut == 50) << fadeOut << " frames: 5 s";
    EXPECT_FLOAT_EQ(Get<SpriteFadeOutComponent>(out).fadeOutDuration, 4.0f);
    // The fade is not marked done, so the step must neither move on nor send its request again.
    Frames(10);
    EXPECT_THAT(log.lines, ElementsAre("Sprite Trigger Fade Out Transition(" + Id(out) + ")")) << "waits for the fade";

    log.Clear();
    Get<SpriteFadeOutComponent>(out).done = true;
    Frames(2);
    EXPECT_THAT(log.lines, ElementsAre("NarrationTriggerEvent(15.1-EndingOpeningSpeech,1)",
                                       "Ship Trigger Light Intensity TransitionEvent(0,14)",
                                       "Sprite Trigger Fade In Transition(" + Id(in) + ")"));
    EXPECT_FLOAT_EQ(Get<SpriteFadeInComponent>(in).fadeInDuration, 4.0f);

    log.Clear();
    Get<SpriteFadeInComponent>(in).done = true;
    Frame();
    EXPECT_THAT(log.lines, ElementsAre("NarrationTriggerEvent(15.2-SeeYouSoon,1)"));
    EXPECT_EQ(Get<EndingComponent>(holder).clipIndex, 1);
    // 3.5 s for the line, then 2 s: the credit roll and the loop's end.
    int credits = 0;
    // The cap of 80 frames ends the loop if the credit roll is never asked for; the count check
    // then fails.
    while (Tarnex::g_SceneManager.GetNext() != Tarnex::SceneManager::CreditRoll && credits < 80) {
        Frame();
        ++credits;
    }
    // 3.5 s + 2 s = 5.5 s, or 55 frames, with up to two more allowed.
    EXPECT_TRUE(credits >= 55 && credits <= 57) << credits;
    const auto stopped = sounds->Paths("Sound_StopSound");
    EXPECT_EQ(std::count(stopped.begin(), stopped.end(), "Resources\\Sounds\\Milestone3\\Cryopod.wav"), 1);
    // Still 1: the index does not run on past the second clip once the farewell line is over.
    EXPECT_EQ(Get<EndingComponent>(holder).clipIndex, 1);
}

// While the window is in the background the ending waits.
TEST_F(EndingSteps, TheEndingWaitsWhileTheGameIsNotActive) {
    Get<ObjectiveComponent>(player).currentObjective = ENDING;
    Make<SpriteComponent, SpriteFadeOutComponent, ParentComponent>();
    Make<SpriteFadeInComponent, SpriteComponent>();
    Frames(2);
    SetGameActive(false);
    // 80 frames are 8 s, well past the 5 s at which the fade out would have started had the clock
    // kept running.
    Frames(80);
    SetGameActive(true);
    EXPECT_FALSE(Get<EndingComponent>(holder).fadeOutStarted);
    // Less than two frames' worth of time, so none of the 80 background frames were counted.
    EXPECT_LT(Get<EndingComponent>(holder).elapsed, 0.2f);
}

} // namespace
