/*
 * A scrolling roll is stepped frame by frame while a log records the sound and page events it
 * sends. Setting Active starts the slide; the system then moves the roll from its start to its end
 * height, or ends early on a new press. Each test sets the state or input, runs frames, and
 * compares position, flags and the order of logged events.
 */
#include "game/ui/ImageScrollingSystem.h"

#include "SceneTestWorld.h"
#include "components/events/SoundEvents.h"
#include "components/events/UiEvents.h"
#include "components/tags/Tags.h"
#include "components/ui/AnimationComponents.h"
#include "components/ui/InteractiveComponents.h"
#include "components/ui/LayoutComponents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

struct ScrollWorld : scenetest::UiWorld {
    scenetest::EventLog log;
    ImageScrollingSystem* scrolling = nullptr;
    ecs::EntityId roll = ecs::kNoEntity;
    ecs::EntityId back = ecs::kNoEntity;
    ecs::EntityId start = ecs::kNoEntity;

    // The roll travels 6000 units, so the default of 10 seconds moves it 600 units a second.
    explicit ScrollWorld(float duration = 10.0f) {
        scrolling = systemMgr->RegisterSystem<ImageScrollingSystem>();
        scrolling->timer = &timer;
        scrolling->input = &input;
        roll = Make<ScrollComponent, UIComponent, SpriteComponent>(
            [&](ScrollComponent& s, UIComponent& ui, SpriteComponent&) {
                s.Duration = duration;
                s.StartingY = -3000.0f;
                s.EndingY = 3000.0f;
                ui.Vector.y = -3000.0f;
            });
        back = Make<CreditBackButtonTag, UIComponent, SpriteComponent, ButtonComponent, PageChangeButton>();
        start = Make<ScrollTag, UIComponent, SpriteComponent, ButtonComponent>();
        log.Watch<Sound_StopAllSound>(*this);
        log.Watch<Sound2D_PlayOneShot>(*this);
        log.Watch<Sound_StopSound>(*this);
        log.Watch<Sound2D_FadeInLoopSound>(*this);
        log.Watch<UIPageChangeEvent>(*this);
    }

    // Key states are cleared after the update, so a key set by a test is seen for one frame. Pad
    // states are not cleared here.
    void Frame(double seconds) {
        Step(seconds);
        scrolling->Update();
        input.keyStates.clear();
    }
    float PosY() { return Get<UIComponent>(roll).Vector.y; }
    ScrollComponent& Scroll() { return Get<ScrollComponent>(roll); }
};

// Fifty frames of 0.1 s cover 3000 units, from -3000 to 0. With a time scale of 0, scaled time
// would never move the roll.
TEST(ImageScrolling, SlidesLinearlyOnRealTimeAndShowsTheBackButtonAtTheEnd) {
    ScrollWorld w;
    w.Scroll().Active = true;
    w.timer.SetTimeScale(0.0f); // the slide runs on the raw frame time
    for (int i = 0; i < 50; ++i)
        w.Frame(0.1);
    EXPECT_NEAR(w.PosY(), 0.0f, 0.5f); // moved by 3000 after 5 s
    EXPECT_FALSE(w.Get<UIComponent>(w.back).active);
    // The whole log is compared, so the song must start once and not on each of the fifty frames.
    EXPECT_EQ(w.log.lines, (Lines{"Sound Stop All Sound()",
                                   "Sound2D Play One Shot(Resources\\Sounds\\Milestone3\\Credits\\S_P_A_C_E.ogg,1)"}));
    // The loop ends only when the system clears Active itself. The last step must land exactly on
    // the end height, whatever the frame time adds up to.
    while (w.Scroll().Active)
        w.Frame(0.1);
    EXPECT_EQ(w.PosY(), 3000.0f);
    EXPECT_TRUE(w.Scroll().Finished);
    EXPECT_TRUE(w.Get<UIComponent>(w.back).active);
    EXPECT_EQ(w.log.lines.back(), "Sound Stop Sound(Resources\\Sounds\\Milestone3\\Credits\\S_P_A_C_E.ogg)");
}

TEST(ImageScrolling, ANewPressSkipsAndAHeldKeyDoesNot) {
    ScrollWorld w;
    w.Scroll().Active = true;
    w.Frame(0.1);
    w.input.keyStates[Tarnex::KEY_A] = Tarnex::KeyRepeated;
    w.Frame(0.1);
    EXPECT_TRUE(w.Scroll().Active);
    // Drops the sounds of the start, so the comparison below holds only what the skip sends.
    // Unlike a natural end, a skip also fades in the menu music and changes the page, in that
    // order.
    w.log.Clear();
    w.input.padStates[0x1000] = Tarnex::keyPressed;
    w.Frame(0.1);
    EXPECT_FALSE(w.Scroll().Active);
    EXPECT_TRUE(w.Scroll().Finished);
    EXPECT_EQ(w.log.lines,
              (Lines{"Sound Stop Sound(Resources\\Sounds\\Milestone3\\Credits\\S_P_A_C_E.ogg)",
                     "Sound2D Fade In Loop Sound(Resources\\Sounds\\Milestone3\\BGM_MainMenu.wav,1,5)",
                     "UI Page Change Event(" + std::to_string(w.back) + ")"}));
    EXPECT_FALSE(w.Get<UIComponent>(w.back).active); // stays hidden; the page change takes over
}

// After 3 seconds the roll is near -1200, so a return to -3000 shows a real restart.
TEST(ImageScrolling, TheStartButtonRestartsFromTheTop) {
    ScrollWorld w;
    w.Scroll().Active = true;
    for (int i = 0; i < 30; ++i)
        w.Frame(0.1);
    w.Get<ButtonComponent>(w.start).SetState(ButtonComponent::kPressed);
    w.Frame(0.1);
    EXPECT_EQ(w.PosY(), -3000.0f);
    // The press is used up; if it stayed, the next frame would restart the roll again.
    EXPECT_EQ(w.Get<ButtonComponent>(w.start).state, 0u);
    w.log.Clear();
    w.Frame(0.1);
    EXPECT_EQ(w.log.lines.front(), "Sound Stop All Sound()"); // the song starts again
}

// No time passes and the duration is zero, so a plain division would be 0 / 0 and leave the
// position not a number.
TEST(ImageScrolling, AZeroDurationEndsAtOnceWithoutDividingByZero) {
    ScrollWorld w(0.0f);
    w.Scroll().Active = true;
    w.Frame(0.0);
    EXPECT_FALSE(w.Scroll().Active);
    EXPECT_TRUE(w.Scroll().Finished);
    EXPECT_EQ(w.PosY(), 3000.0f);
}

TEST(ImageScrolling, AnInactiveGameFreezesTheSlide) {
    ScrollWorld w;
    w.Scroll().Active = true;
    w.Frame(0.1);
    const float y = w.PosY();
    SetGameActive(false);
    // A full second would move the roll 600 units if the slide were not frozen.
    w.Frame(1.0);
    EXPECT_EQ(w.PosY(), y);
}

} // namespace
