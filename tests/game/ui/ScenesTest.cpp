/*
 * Runs the game's scenes by calling Init, Load, Update and Unload on them directly, with hand-set
 * focus, keys and component state. What a scene did is read from the event log, from the next
 * scene its manager reports and, for the logo, from standard output. The world registers no
 * systems, so a test sets flags such as `done` or `Finished` itself where a running game would get
 * there by fading or scrolling.
 */
#include "game/ui/scenes/Scenes.h"

#include "SceneTestWorld.h"
#include "components/events/SoundEvents.h"
#include "components/events/StoryEvents.h"
#include "components/events/UiEvents.h"
#include "components/ui/AnimationComponents.h"
#include "components/ui/LayoutComponents.h"
#include "core/BusEvents.h"
#include "core/EventBus.h"
#include "core/transform/TransformComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;
using Tarnex::SceneManager;

// Scenes on a test world, with their own manager, bus and focus.
struct SceneWorld : scenetest::UiWorld {
    scenetest::EventLog log;
    SceneManager scenes{SceneManager::Logo};
    Event::EventBus bus;
    bool focused = true;
    Tarnex::SceneServices services;

    SceneWorld() {
        // The services point at members of this object, so a SceneWorld must not be copied or
        // moved once it is built.
        services.world = this;
        services.timer = &timer;
        services.input = &input;
        services.scenes = &scenes;
        services.bus = &bus;
        // Reads `focused` at each call, so a test can change the focus between two updates.
        services.isFocused = [this] { return focused; };
        services.preload = nullptr;
        Tarnex::InstallScenes(scenes, services);
        // Just the channels listed here reach the log. An exact comparison of its lines therefore
        // says nothing about other events; a test for a new one needs its Watch here.
        log.Watch<SpriteRootFadeBegin>(*this);
        log.Watch<SpriteTriggerFadeInTransition>(*this);
        log.Watch<SpriteTriggerFadeOutTransition>(*this);
        log.Watch<Sound_PauseAll>(*this);
        log.Watch<Sound_UnPauseAll>(*this);
        log.Watch<Sound_StopAllSound>(*this);
        log.Watch<Sound2D_FadeInLoopSound>(*this);
        log.Watch<Sound_FadeOutSound>(*this);
        log.Watch<Sound2D_PlayOneShot>(*this);
        log.Watch<SignalObjectiveStart>(*this);
    }

    // Fails on an id without an installed scene, since GetScene gives null for it, as it does for
    // Credits.
    Tarnex::IScene& Scene(SceneManager::Scene id) { return *scenes.GetScene(id); }
    // False means held down, not released. The state is written straight into the input system and
    // stays until the next call.
    void Key(bool pressed) { input.keyStates[Tarnex::KEY_A] = pressed ? Tarnex::keyPressed : Tarnex::KeyRepeated; }
};

TEST(LogoScene, LeavesWhenItsFadesAreDoneOrAKeyIsPressed) {
    SceneWorld w;
    Tarnex::IScene& logo = w.Scene(SceneManager::Logo);
    const ecs::EntityId sprite = w.Make<SpriteComponent, SpriteFadeComponent>();
    logo.Init();
    testing::internal::CaptureStdout();
    logo.Update(0.0f);
    // The second update shows that the root fade is not asked for again and that an unfinished
    // sprite keeps the scene in place without printing.
    logo.Update(0.0f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(w.log.lines, Lines{"Sprite Root Fade Begin()"}); // once per entry
    EXPECT_EQ(w.scenes.GetNext(), SceneManager::Logo);

    w.Get<SpriteFadeComponent>(sprite).done = true;
    testing::internal::CaptureStdout();
    logo.Update(0.0f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "LOGO SCENE DONE!\n");
    EXPECT_EQ(w.scenes.GetNext(), SceneManager::MainMenu);

    // A new entry: a held key does not cut it short, a new press does.
    w.scenes.SetNextScene(SceneManager::Logo);
    // Must be cleared before the new entry, or the finished sprite would end the scene before the
    // key is tried.
    w.Get<SpriteFadeComponent>(sprite).done = false;
    logo.Init();
    w.Key(false);
    // One capture spans both updates: a single printed line proves that the held key ended nothing
    // and the new press did.
    testing::internal::CaptureStdout();
    logo.Update(0.0f);
    EXPECT_EQ(w.scenes.GetNext(), SceneManager::Logo);
    w.Key(true);
    logo.Update(0.0f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "LOGO SCENE DONE!\n");
    EXPECT_EQ(w.scenes.GetNext(), SceneManager::MainMenu);
}

TEST(SettingsScene, ItsClickHandlerIsSubscribedOnceAndActsOnlyWhileItIsCurrent) {
    SceneWorld w;
    Tarnex::IScene& settings = w.Scene(SceneManager::SettingsScene);
    // Two visits: one handler.
    settings.Init();
    settings.Init();
    // Stops the test on null, because the next line dereferences the result.
    ASSERT_NE(w.bus.FindHandlers<Tarnex::MouseRayClick>(), nullptr);
    EXPECT_EQ(w.bus.FindHandlers<Tarnex::MouseRayClick>()->size(), 1u);

    // Another scene is current: a click on its entity 2 does nothing here.
    w.bus.Publish(Tarnex::MouseRayClick(2, 1.0f));
    EXPECT_TRUE(w.log.lines.empty());
    EXPECT_EQ(w.scenes.GetNext(), SceneManager::Logo);

    // A second manager that starts in the settings scene but shares the world and the bus. Both
    // managers' handlers now receive each click, and the first one must stay quiet because its
    // current scene is still the logo.
    SceneManager settingsFirst{SceneManager::SettingsScene};
    Tarnex::SceneServices services = w.services;
    // Has to be changed before InstallScenes, so that the new scenes work with the second manager
    // and not with the first.
    services.scenes = &settingsFirst;
    Tarnex::InstallScenes(settingsFirst, services);
    settingsFirst.GetScene(SceneManager::SettingsScene)->Init();
    // Entity 3 is not the button, so nothing is logged; the same click on entity 2 plays the sound
    // and asks for the main menu.
    w.bus.Publish(Tarnex::MouseRayClick(3, 1.0f));
    EXPECT_TRUE(w.log.lines.empty());
    w.bus.Publish(Tarnex::MouseRayClick(2, 1.0f));
    // Exactly one line: had the first manager's handler acted as well, the sound would appear
    // twice.
    EXPECT_EQ(w.log.lines, Lines{"Sound2D Play One Shot(Resources\\Sounds\\Milestone3\\MainMenuButtonClick.wav,0)"});
    EXPECT_EQ(settingsFirst.GetNext(), SceneManager::MainMenu);
}

TEST(StartScene, StartsTheMusicPausesWithoutFocusAndFadesOutOnLeaving) {
    SceneWorld w;
    Tarnex::IScene& menu = w.Scene(SceneManager::MainMenu);
    // Stopped time and a locked cursor are what Load has to undo; with the defaults the two checks
    // below could pass without it doing anything.
    w.timer.SetTimeScale(0.0f);
    w.input.SetCursorLock(true);
    menu.Load();
    EXPECT_FALSE(w.input.cursorLocked);
    EXPECT_EQ(w.timer.GetTimeScale(), 1.0f);
    EXPECT_EQ(w.log.lines, (Lines{"Sound Stop All Sound()", "Sound UnPause All()",
                                   "Sound2D Fade In Loop Sound(Resources\\Sounds\\Milestone3\\BGM_MainMenu.wav,1,5)"}));
    // Drops the lines from Load, so the next comparison covers the two updates alone.
    w.log.Clear();
    w.focused = false;
    menu.Update(0.0f);
    w.focused = true;
    menu.Update(0.0f);
    EXPECT_EQ(w.log.lines, (Lines{"Sound Pause All()", "Sound UnPause All()"}));
    w.log.Clear();
    menu.Unload();
    EXPECT_EQ(w.log.lines,
              Lines{"Sound Fade Out Sound(Resources\\Sounds\\Milestone3\\BGM_MainMenu.wav,1)"});
}

TEST(CreditRollScene, ScrollsThenFadesInItsClosingSpritesAndReturns) {
    SceneWorld w;
    Tarnex::IScene& roll = w.Scene(SceneManager::CreditRoll);
    const ecs::EntityId title = w.Make<SpriteComponent, SpriteFadeOutComponent>();
    // Differs from `title` by its parent. The exact log below names `title` alone, so a sprite
    // with a parent must not be sent a fade-out by the scene.
    const ecs::EntityId child = w.Make<SpriteComponent, SpriteFadeOutComponent, ParentComponent>();
    const ecs::EntityId scroll = w.Make<ScrollComponent>();
    const ecs::EntityId closing = w.Make<SpriteComponent, SpriteFadeInComponent>();
    (void)child;
    roll.Init();
    roll.Update(0.0f);
    EXPECT_EQ(w.log.lines, (Lines{"Sound UnPause All()",
                                   "Sprite Trigger Fade Out Transition(" + std::to_string(title) + ")"}));
    EXPECT_TRUE(w.Get<ScrollComponent>(scroll).Active);

    w.log.Clear();
    roll.Update(0.0f);
    // The fade-out belongs to the first update of an entry, while the unpause comes with each
    // focused update.
    EXPECT_EQ(w.log.lines, Lines{"Sound UnPause All()"});
    w.Get<ScrollComponent>(scroll).Finished = true;
    roll.Update(0.0f);
    roll.Update(0.0f); // the closing fade-in is asked for once
    // Counts one line instead of comparing the whole log, because each update also adds an unpause
    // line.
    EXPECT_EQ(std::count(w.log.lines.begin(), w.log.lines.end(),
                         "Sprite Trigger Fade In Transition(" + std::to_string(closing) + ")"),
              1);
    // The end of the scroll is not enough to leave: the scene waits until the closing sprite is
    // done.
    EXPECT_EQ(w.scenes.GetNext(), SceneManager::Logo);
    w.Get<SpriteFadeInComponent>(closing).done = true;
    roll.Update(0.0f);
    EXPECT_EQ(w.scenes.GetNext(), SceneManager::MainMenu);
}

TEST(CreditRollScene, AKeyReturnsAtOnceAndLostFocusFreezesTime) {
    SceneWorld w;
    Tarnex::IScene& roll = w.Scene(SceneManager::CreditRoll);
    roll.Init();
    w.focused = false;
    roll.Update(0.0f);
    EXPECT_FALSE(IsGameActive());
    EXPECT_EQ(w.log.lines.front(), "Sound Pause All()");
    w.focused = true;
    // Focus and key arrive in the same update, which must both set the game active again and ask
    // for the main menu.
    w.Key(true);
    roll.Update(0.0f);
    EXPECT_TRUE(IsGameActive());
    EXPECT_EQ(w.scenes.GetNext(), SceneManager::MainMenu);
}

TEST(EndingScene, StartsItsObjectivesOnTheFirstFrameOfEveryEntry) {
    SceneWorld w;
    Tarnex::IScene& ending = w.Scene(SceneManager::Ending);
    for (int entry = 0; entry < 2; ++entry) {
        ending.Init();
        ending.Update(0.0f);
        ending.Update(0.0f);
    }
    // Four updates but two entries: one start for each Init, so Init has to re-arm the first-frame
    // step.
    EXPECT_EQ(std::count(w.log.lines.begin(), w.log.lines.end(), "Signal Objective Start()"), 2);
}

TEST(RetryScene, AsksForTheGameScene) {
    SceneWorld w;
    w.Scene(SceneManager::Retry).Update(0.0f);
    EXPECT_EQ(w.scenes.GetNext(), SceneManager::GameScene);
    EXPECT_NE(w.scenes.GetScene(SceneManager::SceneDev), nullptr);
    // Credits has no scene of its own; the credits are shown by CreditRoll.
    EXPECT_EQ(w.scenes.GetScene(SceneManager::Credits), nullptr);
}

} // namespace
