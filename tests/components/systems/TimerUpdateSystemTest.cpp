/*
 * Checks how timers turn frame time into whole fixed steps, first on UpdateTimerSystem::Advance
 * alone and then through the system in a small world. Advance adds the step to CurrentTime, stores
 * the number of whole FixedDT in UpdateCount and keeps the remainder for the next call. The
 * fixture tests run the system by emitting OnUpdate, and its result depends on the shared frame
 * timer and the shared game-active flag.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "components/systems/TimerUpdateSystem.h"
#include "core/FrameTimer.h"
#include "ecs/SystemMgr.h"
#include "ecs/World.h"

namespace {

TEST(UpdateTimerSystem, FixedStepsOfOneFrame) {
    struct Case {
        float fixedDt, current, step;
        float expectedCurrent;
        std::uint32_t expectedCount;
        bool steps;
    };
    // First row: 0.4 + 0.7 = 1.1 holds two steps of 0.5 and leaves 0.1. A time equal to FixedDT
    // counts as a full step, as 0.25 shows. The last three rows make Advance return false: time
    // still adds up, but the count is 0. With 1e-12 the quotient would be about 1e11, more than a
    // 32-bit count can hold.
    const Case cases[] = {
        {0.5f, 0.4f, 0.7f, 0.1f, 2, true},
        {1.0f / 60.0f, 0.0f, 0.008f, 0.008f, 0, true},
        {1.0f / 60.0f, 0.01f, 0.1f, 0.11f - 6.0f / 60.0f, 6, true},
        {0.25f, 0.0f, 0.25f, 0.0f, 1, true},
        {0.0f, 0.3f, 0.1f, 0.4f, 0, false},
        {-1.0f, 0.0f, 0.1f, 0.1f, 0, false},
        {1e-12f, 0.0f, 0.1f, 0.1f, 0, false},
    };
    for (const Case& c : cases) {
        TimerComponent t;
        t.FixedDT = c.fixedDt;
        t.CurrentTime = c.current;
        // A stale count shows that Advance overwrites UpdateCount rather than adding to it, even
        // when it returns false.
        t.UpdateCount = 9;
        EXPECT_EQ(UpdateTimerSystem::Advance(t, c.step), c.steps) << c.fixedDt;
        EXPECT_NEAR(t.CurrentTime, c.expectedCurrent, 1e-5f) << c.fixedDt;
        EXPECT_EQ(t.UpdateCount, c.expectedCount) << c.fixedDt;
    }
}

// Many steps in one frame are counted at once, with the count the step-by-step
// subtraction gives and the remainder below FixedDT.
TEST(UpdateTimerSystem, ManyStepsAreCountedByDivision) {
    struct Case {
        float fixedDt, step;
    };
    const Case cases[] = {{1e-6f, 0.1f}, {1e-7f, 0.05f}, {3e-5f, 0.016f}, {0.001f, 1.0f}, {1.0f / 60.0f, 0.1f}};
    for (const Case& c : cases) {
        TimerComponent t;
        t.FixedDT = c.fixedDt;
        ASSERT_TRUE(UpdateTimerSystem::Advance(t, c.step)) << c.fixedDt;
        const double exact = static_cast<double>(c.step) / static_cast<double>(c.fixedDt);
        // The count may be off by one because float rounding can tip a quotient that is close to a
        // whole number, such as 0.1 / 1e-6, near 100000. The checks below still require a
        // remainder within [0, FixedDT) and a total that matches the step.
        EXPECT_NEAR(static_cast<double>(t.UpdateCount), std::floor(exact), 1.0) << c.fixedDt;
        EXPECT_GE(t.CurrentTime, 0.0f) << c.fixedDt;
        EXPECT_LT(t.CurrentTime, c.fixedDt) << c.fixedDt;
        EXPECT_NEAR(static_cast<double>(t.UpdateCount) * c.fixedDt + t.CurrentTime, c.step, 1e-6) << c.fixedDt;
    }
    // Where the subtraction loop is short, division gives its very result.
    for (float fixed : {0.5f, 0.1f, 1.0f / 60.0f, 0.03f}) {
        for (float step : {0.7f, 0.25f, 0.1f, 0.333f}) {
            float current = 0.013f + step;
            std::uint32_t count = 0;
            // Reference result by plain subtraction: with fixed 0.5 and step 0.7, 0.713 gives one
            // step and leaves 0.213. The counts must match exactly; only the remainder has a
            // tolerance.
            while (current >= fixed) {
                current -= fixed;
                ++count;
            }
            TimerComponent t;
            t.FixedDT = fixed;
            t.CurrentTime = 0.013f;
            UpdateTimerSystem::Advance(t, step);
            EXPECT_EQ(t.UpdateCount, count) << fixed << " " << step;
            EXPECT_NEAR(t.CurrentTime, current, 1e-6f) << fixed << " " << step;
        }
    }
}

// A world with three timers: one that runs, one switched off with an old count of 4, and one whose
// FixedDT of 0 the system has to report.
class TimerSystemFixture : public testing::Test {
protected:
    ecs::World w;
    ecs::EntityId active = 0, paused = 0, broken = 0;
    void SetUp() override {
        w.Init();
        w.componentMgr->RegisterComponent<TimerComponent>();
        w.systemMgr->RegisterSystem<UpdateTimerSystem>();
        auto* a = w.archetypeMgr->GetOrCreateArchetype<TimerComponent>();
        active = a->CreateEntity()->id;
        paused = a->CreateEntity()->id;
        broken = a->CreateEntity()->id;
        Timer(paused).IsActive = false;
        Timer(paused).UpdateCount = 4;
        Timer(broken).FixedDT = 0.0f;
        // The broken timer is left out so that its FixedDT stays 0.
        for (ecs::EntityId id : {active, paused})
            Timer(id).FixedDT = 1000.0f; // no whole step within the test
    }
    // The flag outlives the world, so it is set back here for whichever test runs next.
    void TearDown() override { SetGameActive(true); }
    // Looks the row up again on each call, so the tests hold no reference across an update. The id
    // must belong to a living entity that has a TimerComponent.
    TimerComponent& Timer(ecs::EntityId id) { return *w.GetComponent<TimerComponent>(id); }
};

TEST_F(TimerSystemFixture, ActiveTimersAdvanceByTheScaledStepOthersFreeze) {
    // One Tick serves both emits, so both add the same scaled delta and the active timer ends at
    // twice that step.
    GetFrameTimer().Tick();
    const float step = static_cast<float>(GetFrameTimer().GetScaledDelta());
    testing::internal::CaptureStderr();
    w.systemMgr->OnUpdate.Emit();
    w.systemMgr->OnUpdate.Emit();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FLOAT_EQ(Timer(active).CurrentTime, step + step);
    EXPECT_EQ(Timer(paused).CurrentTime, 0.0f);
    EXPECT_EQ(Timer(paused).UpdateCount, 4u) << "an inactive timer keeps its last count";
    // Reports are counted by line ends: two updates over the broken timer must print a single
    // line.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_THAT(err, testing::HasSubstr("Fixed DT of 0"));

    SetGameActive(false);
    // With FixedDT at 1000, an update that did run would put the count back to 0, so a surviving 3
    // shows the row was not touched.
    Timer(active).UpdateCount = 3;
    const float before = Timer(active).CurrentTime;
    w.systemMgr->OnUpdate.Emit();
    EXPECT_EQ(Timer(active).CurrentTime, before) << "timers freeze while the game is not active";
    EXPECT_EQ(Timer(active).UpdateCount, 3u);
}

TEST_F(TimerSystemFixture, ABadFixedDtIsReportedOncePerEntityLifetime) {
    GetFrameTimer().Tick();
    testing::internal::CaptureStderr();
    w.systemMgr->OnUpdate.Emit();
    w.systemMgr->OnUpdate.Emit();
    // Once the entity is destroyed and flushed, its id goes to the next one created. The new owner
    // must get its own report, so the memory of reported ids may not outlast the entity.
    w.DestroyEntity(broken);
    w.Flush();
    auto* a = w.archetypeMgr->GetOrCreateArchetype<TimerComponent>();
    ASSERT_EQ(a->CreateEntity()->id, broken) << "the id is handed out again";
    Timer(broken).FixedDT = -1.0f;
    w.systemMgr->OnUpdate.Emit();
    w.systemMgr->OnUpdate.Emit();
    const std::string err = testing::internal::GetCapturedStderr();
    // Four updates give two lines, one for the old entity's 0 and one for the new entity's -1.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    EXPECT_THAT(err, testing::HasSubstr("Fixed DT of -1"));
}

} // namespace
