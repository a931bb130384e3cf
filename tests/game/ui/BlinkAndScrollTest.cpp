/*
 * Checks sprite scrolling and the eyelid blink in a small UI world. Two tests advance a fixed
 * clock and then run a frame, so the registered systems find and change the entities themselves.
 * The other two call the static Step functions on plain local components, which lets them choose
 * the time step and starting state directly.
 */
#include "UiTestWorld.h"

#include "game/ui/BlinkAndScroll.h"

#include <gtest/gtest.h>

namespace {

class BlinkAndScroll : public uitest::UiWorld {
protected:
    void SetUp() override {
        UiWorld::SetUp();
        w.systemMgr->RegisterSystem<SpriteScrollSystem>();
        w.systemMgr->RegisterSystem<BlinkTransitionUpdateSystem>();
    }
};

TEST_F(BlinkAndScroll, ScrollMovesByDifferencesAndRestartsEachPeriod) {
    uitest::FixedStep step(0.5);
    const ecs::EntityId e = Make<SpriteComponent, SpriteScrollComponent, UIComponent>();
    SpriteScrollComponent& s = Get<SpriteScrollComponent>(e);
    s.duration = 2.0f;
    s.endingPos = Vector2(100.0f, 0.0f);
    Get<UIComponent>(e).Vector = Vector4(0.0f, 0.0f, 10.0f, 10.0f);
    // Each tick is a quarter of the 2 s duration, so x gains 25 of 100. The fourth tick completes
    // the period and gives 0 rather than 100, and the fifth starts the next pass.
    const float xs[] = {25.0f, 50.0f, 75.0f, 0.0f, 25.0f};
    for (float x : xs) {
        step.Tick();
        Frame();
        EXPECT_FLOAT_EQ(Get<UIComponent>(e).Vector.x, x);
    }
    EXPECT_EQ(Get<UIComponent>(e).Vector.z, 10.0f) << "only the position moves";
    SetGameActive(false);
    // The clock still advances here, so an active scroll would reach 50.
    step.Tick();
    Frame();
    EXPECT_FLOAT_EQ(Get<UIComponent>(e).Vector.x, 25.0f) << "nothing moves while the game is not active";
}

TEST_F(BlinkAndScroll, ScrollOfNoDurationSitsAtItsEnd) {
    SpriteScrollComponent s;
    s.duration = 0.0f;
    s.endingPos = Vector2(30.0f, -4.0f);
    Vector4 offset(1.0f, 2.0f, 3.0f, 4.0f);
    // The end position replaces the starting x and y instead of adding to them, and the second
    // call must not move it further.
    SpriteScrollSystem::Step(s, offset, 0.0f);
    SpriteScrollSystem::Step(s, offset, 0.016f);
    EXPECT_EQ(offset, Vector4(30.0f, -4.0f, 3.0f, 4.0f));
}

TEST_F(BlinkAndScroll, TwoBlinksThenAsleepAndDestroyed) {
    uitest::FixedStep step(0.1); // the eyelid moves 0.125 per frame
    const ecs::EntityId e = Make<SpriteComponent, UIComponent, BlinkTransitionComponent>();
    BlinkTransitionComponent& b = Get<BlinkTransitionComponent>(e);
    b.State = 1;
    b.TimesToBlink = 2;
    Get<SpriteComponent>(e).fillAmount = 1.0f;

    float lowest = 1.0f, highest = 0.0f;
    std::vector<std::int32_t> states;
    int frames = 0;
    // The frame cap turns a blink that never finishes into a failed check instead of an endless
    // loop.
    while (Alive(e) && frames < 400) {
        const BlinkTransitionComponent& now = Get<BlinkTransitionComponent>(e);
        if (states.empty() || states.back() != now.State)
            states.push_back(now.State);
        // Sampled before the frame runs, because that frame may destroy the entity.
        lowest = std::min(lowest, Get<SpriteComponent>(e).fillAmount);
        highest = std::max(highest, Get<SpriteComponent>(e).fillAmount);
        step.Tick();
        Frame();
        ++frames;
    }
    EXPECT_FALSE(Alive(e));
    // State 2 appears twice, once per requested blink, and the last spell in state 1 ends in
    // destruction.
    EXPECT_EQ(states, (std::vector<std::int32_t>{1, 2, 1, 2, 1}));
    EXPECT_LE(lowest, 0.1f);
    EXPECT_GE(highest, 1.1f);
}

TEST_F(BlinkAndScroll, BlinkCountersThatStartAtZero) {
    struct Case {
        std::int32_t state;
        bool destroyed;
    };
    // Idle stays idle; an opening with no blinks left closes for good
    // instead of wrapping the counter.
    for (const Case c : {Case{0, false}, Case{2, true}}) {
        SCOPED_TRACE(c.state);
        BlinkTransitionComponent b;
        b.State = c.state;
        b.TimesToBlink = 0;
        SpriteComponent sprite;
        sprite.fillAmount = 1.0f;
        bool gone = false;
        for (int i = 0; i < 200 && !gone; ++i)
            gone = BlinkTransitionUpdateSystem::Step(b, sprite, 0.04f);
        EXPECT_EQ(gone, c.destroyed);
        EXPECT_EQ(b.TimesToBlink, 0u);
    }
}

} // namespace
