/*
 * Checks sprite fades frame by frame, with the fade systems and their event handlers registered in
 * a test world. A test makes sprites, starts them with the begin tag or a trigger event, then
 * pairs step.Tick() with Frame() and compares alpha, tags and completion events. Emitted events
 * are followed by Flush before their effect is checked. The full cycle fades in, holds and fades
 * out, completing in the frame its fade-out ends; the one-way transitions complete one frame after
 * their fade or hold.
 */
#include "UiTestWorld.h"

#include "game/ui/SpriteFades.h"

#include <gtest/gtest.h>

namespace {

class SpriteFades : public uitest::UiWorld {
protected:
    // Ids in the order their completion events arrived. It starts empty for each test, because the
    // framework builds a new fixture; a test with several rounds clears it itself.
    std::vector<ecs::EntityId> completed;
    void SetUp() override {
        // Comes first because the lines below need the base fixture's world `w`.
        UiWorld::SetUp();
        w.systemMgr->RegisterSystem<FadeOutSystem>();
        w.systemMgr->RegisterSystem<FadeInSystem>();
        w.systemMgr->RegisterSystem<SpriteHandleRootFadeBegin>();
        w.systemMgr->RegisterSystem<SpriteHandleFadeComplete>();
        w.systemMgr->RegisterSystem<HandleFlashingSpriteComplete>();
        w.systemMgr->RegisterSystem<SpriteHandleFadeInTransition>();
        w.systemMgr->RegisterSystem<SpriteHandleFadeOutTransition>();
        w.systemMgr->RegisterSystem<HandleHealthGlowTriggered>();
        w.systemMgr->RegisterSystem<HandleOffHealthGlow>();
        w.systemMgr->RegisterSystem<SpriteFadeSystem>();
        w.systemMgr->RegisterSystem<SpriteFadeInTransition>();
        w.systemMgr->RegisterSystem<SpriteFadeOutTransition>();
        // Passes the fixture as `self`, since a plain function pointer cannot capture it.
        w.eventMgr->GetChannel<SpriteFadeCompleted>()->Attach(
            +[](void* self, ecs::EntityId id) { static_cast<SpriteFades*>(self)->completed.push_back(id); }, this);
    }
    float Alpha(ecs::EntityId id) { return Get<SpriteComponent>(id).color.a; }
    // Tests for the begin tag, not for a moving alpha, so a sprite in its hold counts as fading
    // too.
    bool Fading(ecs::EntityId id) { return w.HasComponents<SpriteBeginFadeTag>(id); }
    // Runs one frame per row; each row gives the alpha after the frame and
    // whether the completion event has been emitted by then.
    template <std::size_t N>
    void RunTable(uitest::FixedStep& step, ecs::EntityId e, const std::pair<float, bool> (&table)[N]) {
        int frame = 0;
        for (const auto& [alpha, completes] : table) {
            // Time has to move before the frame runs, or the frame would repeat the previous row's
            // time.
            step.Tick();
            Frame();
            ++frame;
            EXPECT_FLOAT_EQ(Alpha(e), alpha) << "frame " << frame;
            // Counts from the start of the test, so `completed` must be empty when a table begins.
            // Comparing with exactly 1 also catches a second completion.
            EXPECT_EQ(completed.size(), completes ? 1u : 0u) << "frame " << frame;
        }
    }
};

using Row = std::pair<float, bool>;

TEST_F(SpriteFades, FullCycleFadesInHoldsAndFadesOutThenCompletes) {
    uitest::FixedStep step(0.25);
    // Made with the begin tag already on it, so the cycle starts in the first frame without an
    // event.
    const ecs::EntityId e = Make<SpriteComponent, SpriteFadeComponent, SpriteBeginFadeTag>();
    Get<SpriteComponent>(e).color.a = 0.0f;
    // The fade-out starts from the last fade-in value (0.75), so its first
    // step changes nothing: the curve moves by differences.
    const Row table[] = {
        {0.25f, false}, {0.5f, false}, {0.75f, false}, {1.0f, false},                // fade in
        {1.0f, false},  {1.0f, false}, {1.0f, false},  {1.0f, false},                // hold
        {1.0f, false},  {0.75f, false}, {0.5f, false}, {0.0f, true},                 // fade out
    };
    // With 0.25 s steps each phase takes four frames. In the fade-out, differences alone would
    // take the alpha 1, 0.75, 0.5, 0.25; the last row expects 0, so the end of the fade must land
    // on the final value.
    RunTable(step, e, table);
    EXPECT_FALSE(Fading(e)) << "the begin tag goes with the completion";
    // One frame more, to show that a finished sprite does not complete again.
    step.Tick();
    Frame();
    EXPECT_EQ(completed.size(), 1u);
}

TEST_F(SpriteFades, FadeInTransitionHoldsThenCompletesOneFrameLater) {
    uitest::FixedStep step(0.25);
    const ecs::EntityId e = Make<SpriteComponent, SpriteFadeInComponent>();
    // An alpha off the curve. Adding the first step to it would give 0.55, but the table expects
    // 0.25.
    Get<SpriteComponent>(e).color.a = 0.3f;
    w.Emit<SpriteTriggerFadeInTransition>(e);
    w.Flush();
    ASSERT_TRUE(Fading(e));
    // Armed on alpha 0.3: the first step moves the alpha onto the curve.
    const Row table[] = {
        {0.25f, false}, {0.5f, false}, {0.75f, false}, {1.0f, false}, // fade
        {1.0f, false},  {1.0f, false}, {1.0f, false},  {1.0f, false}, // hold of 1 s
        {1.0f, true},                                                  // one frame after the hold
    };
    // Nine rows of 0.25 s: four for the fade, four for the hold, and the completion in the ninth.
    RunTable(step, e, table);
    EXPECT_FALSE(Fading(e));
}

TEST_F(SpriteFades, ReArmedTransitionFadesAndHoldsAgain) {
    uitest::FixedStep step(0.5);
    const ecs::EntityId e = Make<SpriteComponent, SpriteFadeOutComponent>();
    // The second round shows that arming renews the fade and the hold after the first round has
    // used them up.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Get<SpriteComponent>(e).color.a = 1.0f;
        completed.clear();
        w.Emit<SpriteTriggerFadeOutTransition>(e);
        w.Flush();
        // 1 s fade, 1 s hold, completion in the frame after: five frames at 0.5 s.
        for (int frame = 1; frame <= 5; ++frame) {
            step.Tick();
            Frame();
            EXPECT_EQ(completed.size(), frame == 5 ? 1u : 0u) << "frame " << frame;
        }
        EXPECT_FLOAT_EQ(Alpha(e), 0.0f);
        // A run may use up its hold but must not clear this setting, or the next trigger would
        // skip the hold.
        EXPECT_TRUE(Get<SpriteFadeOutComponent>(e).hold) << "the authored hold stays";
    }
}

TEST_F(SpriteFades, TransitionWithoutHoldCompletesTheFrameAfterItsFade) {
    uitest::FixedStep step(0.5);
    const ecs::EntityId e = Make<SpriteComponent, SpriteFadeInComponent>();
    Get<SpriteFadeInComponent>(e).hold = false;
    w.Emit<SpriteTriggerFadeInTransition>(e);
    w.Flush();
    // The 1 s fade takes two frames of 0.5 s and the completion comes in the third, against the
    // fifth when there is a hold.
    for (int frame = 1; frame <= 3; ++frame) {
        step.Tick();
        Frame();
        EXPECT_EQ(completed.size(), frame == 3 ? 1u : 0u) << "frame " << frame;
    }
}

TEST_F(SpriteFades, CompletedParentStartsItsFadingChildrenOnly) {
    uitest::FixedStep step(1.0);
    const ecs::EntityId parent = Make<SpriteComponent, SpriteFadeInComponent, ChildrenComponent, SpriteBeginFadeTag>();
    const ecs::EntityId a = Make<SpriteComponent, SpriteFadeComponent, ParentComponent>();
    const ecs::EntityId b = Make<SpriteComponent, SpriteFadeOutComponent, ParentComponent>();
    const ecs::EntityId plain = Make<SpriteComponent, UIComponent, ParentComponent>();
    // The last entry is an empty child slot, which the completion handler has to pass over.
    // `plain` has no fade component and so must not get the tag.
    Link(parent, {a, b, plain, ecs::kNoEntity});
    // Without the hold, a 1 s step ends the fade in one frame and completes in the next.
    Get<SpriteFadeInComponent>(parent).hold = false;
    step.Tick();
    Frame(); // fade ends
    step.Tick();
    Frame(); // completes
    // Just the parent: its children have been started by its completion but have not completed
    // themselves.
    ASSERT_EQ(completed, std::vector<ecs::EntityId>{parent});
    EXPECT_FALSE(Fading(parent));
    EXPECT_TRUE(Fading(a));
    EXPECT_TRUE(Fading(b));
    EXPECT_FALSE(Fading(plain));
}

TEST_F(SpriteFades, FlashingSpriteKeepsItsTagAndLoops) {
    uitest::FixedStep step(1.0);
    const ecs::EntityId e = Make<SpriteComponent, SpriteFadeComponent, SpriteBeginFadeTag, FlashingTag>();
    Get<SpriteComponent>(e).color.a = 0.0f;
    // Each phase lasts 1 s, so three frames make one whole cycle.
    for (int i = 0; i < 3; ++i) { // in, hold, out
        step.Tick();
        Frame();
    }
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_TRUE(Fading(e));
    const SpriteFadeComponent& f = Get<SpriteFadeComponent>(e);
    // Completion has to put the component back to its starting state. With `done` left set or the
    // fade direction unchanged, the kept tag would not give another full cycle.
    EXPECT_TRUE(f.fadingIn && f.holdPending && !f.done);
    EXPECT_EQ(f.startingAlpha, 0.0f) << "the next cycle runs 0 -> 1 again";
    EXPECT_EQ(f.endingAlpha, 1.0f);
    step.Tick();
    Frame();
    EXPECT_FLOAT_EQ(Alpha(e), 1.0f);
}

TEST_F(SpriteFades, HealthGlowFlashesUntilSwitchedOff) {
    const ecs::EntityId bar = Make<SpriteComponent, SpriteFadeComponent, ShipHealthSliderTag>();
    const ecs::EntityId other = Make<SpriteComponent, SpriteFadeComponent>();
    // Set so that the trigger has to clear it; a sprite still marked done could not start
    // flashing.
    Get<SpriteFadeComponent>(bar).done = true;
    w.Emit<TriggerHealthGlowEvent>();
    w.Flush();
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument.
    EXPECT_TRUE((w.HasComponents<SpriteBeginFadeTag, FlashingTag>(bar)));
    EXPECT_FALSE(Get<SpriteFadeComponent>(bar).done);
    EXPECT_FALSE(Fading(other));
    w.Emit<OffHealthGlowEvent>();
    w.Flush();
    // Switching off removes the flashing tag alone. The begin tag stays, so the glow ends with its
    // cycle instead of stopping at some alpha halfway.
    EXPECT_FALSE(w.HasComponents<FlashingTag>(bar));
    EXPECT_TRUE(Fading(bar)) << "the current cycle runs to its end";
}

TEST_F(SpriteFades, RootFadeBeginStartsSpritesWithoutParent) {
    const ecs::EntityId root = Make<SpriteComponent, SpriteFadeComponent>();
    const ecs::EntityId child = Make<SpriteComponent, SpriteFadeComponent, ParentComponent>();
    w.Emit<SpriteRootFadeBegin>();
    w.Flush();
    EXPECT_TRUE(Fading(root));
    // A child is left for its parent's completion to start, so the root event must not reach it.
    EXPECT_FALSE(Fading(child));
}

TEST_F(SpriteFades, TagFadesRunOnGameTimeAndEndByDestroying) {
    uitest::FixedStep step(0.1);
    const ecs::EntityId in = Make<SpriteComponent, FadeInTag>();
    const ecs::EntityId out = Make<SpriteComponent, FadeOutTag>();
    const ecs::EntityId fade = Make<SpriteComponent, SpriteFadeComponent, SpriteBeginFadeTag>();
    // Both alphas start a hundredth from their ends, so a single active frame is enough to reach
    // them.
    Get<SpriteComponent>(in).color.a = 0.99f;
    Get<SpriteComponent>(out).color.a = 0.01f;
    Get<SpriteComponent>(fade).color.a = 0.0f;

    SetGameActive(false);
    // The clock moves on even here, so an unchanged alpha is due to the flag and not to a frame of
    // no length.
    step.Tick();
    Frame();
    EXPECT_FLOAT_EQ(Get<SpriteComponent>(in).color.a, 0.99f) << "nothing moves while the game is not active";
    EXPECT_FLOAT_EQ(Get<SpriteComponent>(fade).color.a, 0.0f);
    SetGameActive(true);

    step.Tick();
    Frame(); // reaches 1 (and 0)
    // Reaching the end and being destroyed are separate frames: the sprites must survive the frame
    // in which the fade gets there.
    EXPECT_TRUE(Alive(in) && Alive(out));
    // At least 1 rather than equal to it, so a last step that overshoots is accepted.
    EXPECT_GE(Get<SpriteComponent>(in).color.a, 1.0f);
    step.Tick();
    Frame(); // destroyed the frame after
    EXPECT_FALSE(Alive(in));
    EXPECT_FALSE(Alive(out));
}

} // namespace
