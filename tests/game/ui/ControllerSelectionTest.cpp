/*
 * Simulated pad presses drive the controller selection, and the tests read back its entity list,
 * index, pictures, sounds and presses. The fixture registers the selection system with its hover,
 * pop-up, game-over and clearing handlers, then builds a small page of widgets. A first idle frame
 * must build the list before a press can move through it. Events and queued components replace or
 * empty that list between frames, while presses act on it during a frame.
 */
#include "UiTestWorld.h"

#include "game/ui/ControllerSelection.h"
#include "game/ui/MenuHandlers.h"
#include "game/ui/UIEventSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

const std::string kHover = std::string(kHoverSound) + "|0";

// A page of three hoverable buttons (y 300, 200, 100) and a slider (y 0),
// with a controller selection on its own entity.
class Selection : public uitest::UiWorld {
protected:
    // The system keeps a pointer to this object, so it has to outlive the frames that are run. The
    // right-stick test swaps the pointer for a main-menu one.
    Tarnex::SceneManager scenes{Tarnex::SceneManager::GameScene};
    ControllerSelectionSystem* system = nullptr;
    ecs::EntityId holder{}, top{}, middle{}, bottom{}, slider{}, box{};

    void SetUp() override {
        UiWorld::SetUp();
        w.systemMgr->RegisterSystem<UIHandleShowHoveredBox>();
        w.systemMgr->RegisterSystem<UIHandleHideHoveredBox>();
        w.systemMgr->RegisterSystem<UIHandleShowHoveredCheckBox>();
        w.systemMgr->RegisterSystem<UIHandleHideHoveredCheckBox>();
        w.systemMgr->RegisterSystem<ControllerSelectionHandleOpenPopUp>();
        w.systemMgr->RegisterSystem<ControllerSelectionHandleClosePopUp>();
        w.systemMgr->RegisterSystem<ControllerSelectionHandleGameOver>();
        system = w.systemMgr->RegisterSystem<ControllerSelectionSystem>();
        system->scenes = &scenes;
        w.systemMgr->RegisterSystem<ControllerSelectionClearHandler>();
        holder = Make<ControllerSelectionComponent>();
        top = Button(300);
        middle = Button(200);
        bottom = Button(100);
        slider = Make<UIComponent, SliderComponent, ButtonComponent>();
        Get<UIComponent>(slider).Vector.y = 0;
        Get<SliderComponent>(slider).value = 0.5f;
        box = Make<UIComponent, SpriteComponent, HoveredBoxTag>();
        // Hidden at the start, so a visible box later can only come from selecting the slider.
        Get<UIComponent>(box).active = false;
    }
    ecs::EntityId Button(float y) {
        const ecs::EntityId e = Make<UIComponent, SpriteComponent, ButtonComponent, SpriteHoverComponent>();
        Get<UIComponent>(e).Vector.y = y;
        // The two pictures differ only in their first number, 1 for normal and 2 for hovered, and
        // Highlighted() tells them apart by it.
        Get<SpriteComponent>(e).spriteHandle = QEL::_GUID{1, 0, 0, {}};
        Get<SpriteHoverComponent>(e).normal_sprite_handler = QEL::_GUID{1, 0, 0, {}};
        Get<SpriteHoverComponent>(e).onHover_sprite_handler = QEL::_GUID{2, 0, 0, {}};
        return e;
    }
    ControllerSelectionComponent& K() { return Get<ControllerSelectionComponent>(holder); }
    // A frame in which the pad button of `action` went down.
    void Pad(std::int32_t action) {
        Keys({});
        // The button is looked up in the binding table, as the second half of the action's pair,
        // so the tests name actions and not button codes.
        Tarnex::g_InputSystem.padStates[Tarnex::g_InputSystem.Bindings().at(action).second] = 1;
        Frame();
    }
    void Idle() {
        Keys({});
        Frame();
    }
    // A negative index means that nothing is selected; otherwise the index must lie within the
    // current list.
    ecs::EntityId Selected() { return K().selectedIndex < 0 ? ecs::kNoEntity : K().entities[K().selectedIndex]; }
    bool Highlighted(ecs::EntityId e) { return Get<SpriteComponent>(e).spriteHandle.Data1 == 2; }
};

// The order comes from the heights 300, 200, 100 and 0, largest first. The box marker is no button
// or slider and stays out, and building the list selects nothing.
TEST_F(Selection, FirstFrameBuildsTheListTopFirst) {
    Idle();
    EXPECT_EQ(K().entities, (std::vector<ecs::EntityId>{top, middle, bottom, slider}));
    EXPECT_EQ(K().selectedIndex, -1);
}

// Action 2 moves down and 29 confirms. From index -1, down lands on 0, the top button, and the
// next one on 1. Two moves and two confirms must leave two sounds in total.
TEST_F(Selection, DownSelectsTheTopWithTheHoverSoundAndConfirmPresses) {
    Idle();
    Pad(2);
    EXPECT_EQ(Selected(), top);
    EXPECT_TRUE(Highlighted(top));
    EXPECT_EQ(sounds, std::vector<std::string>{kHover});
    Pad(29);
    EXPECT_EQ(presses, std::vector<ecs::EntityId>{top});
    EXPECT_TRUE(Get<ButtonComponent>(top).IsPressed()) << "pressed as the mouse leaves it (the save button reads it)";
    Pad(2);
    EXPECT_EQ(Selected(), middle);
    EXPECT_FALSE(Highlighted(top));
    EXPECT_TRUE(Highlighted(middle));
    Pad(29);
    EXPECT_EQ(presses, (std::vector<ecs::EntityId>{top, middle}));
    EXPECT_EQ(sounds.size(), 2u) << "a confirm plays no hover sound";
}

// Action 3 moves up: from -1 it goes to the last index, 3, which is the slider. Down from 3 wraps
// to 0, and action 30 goes straight back to 3.
TEST_F(Selection, UpFromNothingSelectsTheBottomAndBJumpsToTheLast) {
    Idle();
    Pad(3);
    EXPECT_EQ(Selected(), slider);
    EXPECT_TRUE(Active(box)) << "a slider gets the box marker";
    Pad(2);
    EXPECT_EQ(Selected(), top) << "the list wraps";
    EXPECT_FALSE(Active(box));
    Pad(30);
    EXPECT_EQ(Selected(), slider);
}

// Right (5) takes the value from 0.5 to 0.6. Eight steps of the same size to the left (4) would
// end at -0.2, so the value has to stop at 0.
TEST_F(Selection, LeftAndRightChangeASelectedSlider) {
    Idle();
    Pad(3);
    ASSERT_EQ(Selected(), slider);
    Pad(5);
    EXPECT_FLOAT_EQ(Get<SliderComponent>(slider).value, 0.6f);
    for (int i = 0; i < 8; ++i)
        Pad(4);
    EXPECT_FLOAT_EQ(Get<SliderComponent>(slider).value, 0.0f);
    EXPECT_EQ(Selected(), slider) << "no move while a slider is changed";
    Pad(13); // the left stick moves instead
    EXPECT_EQ(Selected(), top);
}

// The list is not rebuilt when an entry dies or is hidden, so each move and confirm has to check
// the entry it meets. With middle destroyed and bottom hidden, down from index 0 passes 1 and 2
// and stops at 3, and up comes back the same way.
TEST_F(Selection, DestroyedAndHiddenEntriesAreSkippedNeverTouched) {
    Idle();
    Pad(2);
    ASSERT_EQ(Selected(), top);
    w.DestroyEntity(middle);
    w.Flush();
    Get<UIComponent>(bottom).active = false;
    Pad(2);
    EXPECT_EQ(Selected(), slider) << "the destroyed and the hidden entry are passed over";
    Pad(3);
    EXPECT_EQ(Selected(), top);
    w.DestroyEntity(top);
    w.Flush();
    Pad(29);
    EXPECT_TRUE(presses.empty()) << "a destroyed selection is not pressed";
    // The page change empties the list at once, and the next frame builds a new one. Only the
    // slider is both alive and visible by then.
    w.Emit<UIPageChangeEvent>(ecs::kNoEntity);
    EXPECT_TRUE(K().entities.empty());
    Idle();
    EXPECT_EQ(K().entities, std::vector<ecs::EntityId>{slider});
}

TEST_F(Selection, RightStickMovesOutsideTheMainMenuOnly) {
    Idle();
    Pad(6);
    EXPECT_EQ(Selected(), top);
    Tarnex::SceneManager menu{Tarnex::SceneManager::MainMenu};
    system->scenes = &menu;
    // Had this press counted, the selection would have gone on from top to middle.
    Pad(6);
    EXPECT_EQ(Selected(), top);
}

// The pop-up is found through the opener's children, and its own children become the list. Heights
// 50, 50 and 20 give yes and back, as the second button at 50 is dropped. The list stays top
// first; only the direction is reversed, so down from no selection takes the last entry, back.
TEST_F(Selection, PopUpListsItsButtonsReversedUntilClosed) {
    const ecs::EntityId opener = Make<UIComponent, SpriteComponent, ButtonComponent, ChildrenComponent>();
    const ecs::EntityId popUp = Make<UIComponent, SpriteComponent, PopUpMenu, ChildrenComponent>();
    const ecs::EntityId yes = Button(50);
    const ecs::EntityId no = Button(50); // same height: not reachable
    const ecs::EntityId back = Button(20);
    Link(opener, {popUp});
    Link(popUp, {yes, no, back});
    Idle();
    Pad(2);
    w.Emit<UIOpenPopUpEvent>(opener);
    EXPECT_EQ(K().entities, (std::vector<ecs::EntityId>{yes, back}));
    EXPECT_TRUE(K().reverseOrder);
    EXPECT_FALSE(Highlighted(top)) << "the reset restores the normal picture";
    Pad(2);
    EXPECT_EQ(Selected(), back) << "down runs from the bottom while a pop-up is open";
    w.Emit<UIClosePopUpEvent>(ecs::kNoEntity);
    // Closing empties the list without restoring the page's buttons; that is left to a later
    // frame.
    EXPECT_FALSE(K().reverseOrder);
    EXPECT_TRUE(K().entities.empty());
}

TEST_F(Selection, GameOverSwitchesToTheGameOverButtons) {
    const ecs::EntityId retry = Make<UIComponent, SpriteComponent, ButtonComponent, GameOverTag>();
    const ecs::EntityId objective = Make<ObjectiveTag>();
    Idle();
    // A game-over button is kept out of the ordinary list even while it is visible.
    EXPECT_THAT(K().entities, testing::Not(testing::Contains(retry)));
    // No event is emitted here: the component's arrival during the flush is what switches the
    // list.
    w.QueueAdd<GameOverComponent>(objective);
    w.Flush();
    EXPECT_EQ(K().entities, std::vector<ecs::EntityId>{retry});
}

// The game-over buttons are still hidden when the move reaches this handler
// (the game-over step, a later listener, shows them): Down then selects the
// top one, Retry.
TEST_F(Selection, GameOverListsItsButtonsBeforeTheyAreShown) {
    const ecs::EntityId retry = Make<UIComponent, SpriteComponent, ButtonComponent, GameOverTag>();
    const ecs::EntityId menu = Make<UIComponent, SpriteComponent, ButtonComponent, GameOverTag>();
    Get<UIComponent>(retry).Vector.y = -40;
    Get<UIComponent>(menu).Vector.y = -170;
    // Hidden entries are left out of an ordinary list, so this one must take the buttons without
    // looking at their visibility. Heights -40 and -170 put retry first.
    Get<UIComponent>(retry).active = false;
    Get<UIComponent>(menu).active = false;
    const ecs::EntityId objective = Make<ObjectiveTag>();
    Idle();
    w.QueueAdd<GameOverComponent>(objective);
    w.Flush();
    Get<UIComponent>(retry).active = true;
    Get<UIComponent>(menu).active = true;
    EXPECT_EQ(K().entities, (std::vector<ecs::EntityId>{retry, menu}));
    Pad(2);
    EXPECT_EQ(Selected(), retry);
}

TEST_F(Selection, NothingMovesWhileTheGameIsNotActive) {
    // The list is built while the game is active, so the unchanged index below is due to the
    // inactive game and not to an empty list.
    Idle();
    SetGameActive(false);
    Pad(2);
    EXPECT_EQ(K().selectedIndex, -1);
    EXPECT_TRUE(sounds.empty());
}

} // namespace
