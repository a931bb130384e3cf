/*
 * Drives the loading overlay through its event: a LoadingScreenEvent builds a backdrop and a wheel
 * at once, and the frames that follow turn the wheel until its duration is used up, then remove
 * both. The tests watch these entities come and go with All, and set the frame time with a
 * FixedStep that is ticked before a Frame.
 */
#include "UiTestWorld.h"

#include "core/math/Quaternion.h"
#include "game/ui/LoadingScreen.h"

#include <gtest/gtest.h>

namespace {

class LoadingScreen : public uitest::UiWorld {
protected:
    void SetUp() override {
        UiWorld::SetUp();
        w.systemMgr->RegisterSystem<HandleLoadingScreen>();
        w.systemMgr->RegisterSystem<LoadingScreenSystem>();
    }
    // Walks the archetypes for one kind of entity, wheels by LoadingScreenComponent or backdrops
    // by LoadingScreenTag, and keeps those still alive. The last test relies on the list following
    // creation order when it takes entry 1 as the later wheel.
    std::vector<ecs::EntityId> All(bool wheels) {
        std::vector<ecs::EntityId> ids;
        for (auto& a : w.archetypeMgr->archetypes) {
            const bool isWheel = a->componentArray.Pool<LoadingScreenComponent>() != nullptr;
            const bool isBox = a->componentArray.Pool<LoadingScreenTag>() != nullptr;
            if (wheels ? isWheel : isBox)
                for (ecs::EntityId id : a->entities)
                    if (Alive(id))
                        ids.push_back(id);
        }
        return ids;
    }
};

TEST_F(LoadingScreen, QuarterSecondOverlayTurnsTheWheelAndEndsOnRawTime) {
    uitest::FixedStep step(0.0625);
    w.Emit<LoadingScreenEvent>(0.25f);
    const auto boxes = All(false);
    const auto wheels = All(true);
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_EQ(wheels.size(), 1u);
    const UIComponent& box = Get<UIComponent>(boxes[0]);
    EXPECT_EQ(box.Anchor, AnchorPresets::StretchStretch);
    EXPECT_EQ(box.Vector, Vector4(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(box.SortOrder, 100.0f);
    const UIComponent& wheel = Get<UIComponent>(wheels[0]);
    EXPECT_EQ(wheel.Anchor, AnchorPresets::BottomRight);
    EXPECT_EQ(wheel.Vector, Vector4(-235.0f, 140.0f, 200.0f, 200.0f));
    EXPECT_EQ(wheel.SortOrder, 101.0f);
    EXPECT_EQ(Get<LoadingScreenComponent>(wheels[0]).duration, 0.25f);

    SetGameActive(false); // paused: the overlay still runs
    int frames = 0;
    // The cap of 20 turns a wheel that is never removed into a failed count instead of an endless
    // loop.
    while (Alive(wheels[0]) && frames < 20) {
        step.Tick();
        Frame();
        ++frames;
        if (frames == 2) {
            // Two frames of 1/16 s make 0.125 s, and 45 degrees in that time is one full turn a
            // second.
            EXPECT_NEAR(Quaternion::ToEulerAngles(Get<UIComponent>(wheels[0]).rotation).z, 45.0f, 0.01f);
        }
    }
    EXPECT_EQ(frames, 5) << "four frames of 1/16 s turn it, the fifth removes it";
    EXPECT_FALSE(Alive(boxes[0]));
}

TEST_F(LoadingScreen, ZeroDurationEndsOnTheFirstUpdate) {
    w.Emit<LoadingScreenEvent>(0.0f);
    Frame();
    EXPECT_TRUE(All(true).empty());
    EXPECT_TRUE(All(false).empty());
}

TEST_F(LoadingScreen, EachWheelRemovesOnlyItsOwnBackground) {
    uitest::FixedStep step(0.1);
    w.Emit<LoadingScreenEvent>(0.1f);
    w.Emit<LoadingScreenEvent>(0.5f);
    ASSERT_EQ(All(false).size(), 2u);
    const ecs::EntityId lateWheel = All(true)[1];
    const ecs::EntityId lateBox = Get<LoadingScreenComponent>(lateWheel).background;
    step.Tick();
    Frame();
    step.Tick();
    Frame(); // the first wheel has expired
    EXPECT_EQ(All(true), std::vector<ecs::EntityId>{lateWheel});
    EXPECT_EQ(All(false), std::vector<ecs::EntityId>{lateBox}) << "the other overlay keeps its backdrop";
    // Five more frames bring the total to 0.7 s, past the second overlay's 0.5 s.
    for (int i = 0; i < 5; ++i) {
        step.Tick();
        Frame();
    }
    EXPECT_TRUE(All(true).empty());
    EXPECT_TRUE(All(false).empty());
}

} // namespace
