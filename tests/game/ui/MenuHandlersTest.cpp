/*
 * Tests the menu handlers by emitting their events straight into a small world, without a mouse or
 * a renderer. A press event passes through the dispatcher to the handler that fits the button's
 * components, which shows or hides a subtree, toggles a setting or asks the SceneManager for
 * another scene. The results are there as soon as Emit returns, except for the faded scene change,
 * which needs frames to pass.
 */
#include "UiTestWorld.h"

#include "components/settings/Settings.h"
#include "core/scene/IScene.h"
#include "game/ui/LoadingScreen.h"
#include "game/ui/MenuHandlers.h"
#include "game/ui/SpriteFades.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A scene whose methods do nothing. It gives the SceneManager an object to hold for GameScene, so
// a scene change can be requested without loading a real one.
struct StubScene : Tarnex::IScene {
    void Load() override {}
    void Init() override {}
    void Update(float) override {}
    void Draw() override {}
    void Free() override {}
};

// A menu of two pages. The main page holds a page-change button (to the
// settings page) and an open-pop-up button whose pop-up holds a close button;
// the settings page holds a check box, a check-box marker and a nested panel.
class Menu : public uitest::UiWorld {
protected:
    // Starts at MainMenu, so GetNext answers MainMenu until a handler asks for another scene. The
    // two scene-changing systems get a pointer to this object in SetUp.
    Tarnex::SceneManager scenes{Tarnex::SceneManager::MainMenu};
    // The check-box test toggles the global settings, so a copy is kept here and restored in
    // TearDown.
    Tarnex::Settings savedSettings = Tarnex::g_Settings;
    ecs::EntityId mainPage{}, settingsPage{}, toSettings{}, opener{}, popUp{}, closer{}, checkBox{}, marker{},
        panel{}, label{};

    void SetUp() override {
        UiWorld::SetUp();
        w.systemMgr->RegisterSystem<SpriteFadeInTransition>();
        // RegisterSystem returns the new system, and the pointer is set at once so that it is in
        // place before any event is emitted.
        w.systemMgr->RegisterSystem<FadeOutChangeScene>()->scenes = &scenes;
        w.systemMgr->RegisterSystem<HandleLoadingScreen>();
        w.systemMgr->RegisterSystem<UIButtonPressDispatcher>();
        w.systemMgr->RegisterSystem<UIHandlePageChange>();
        w.systemMgr->RegisterSystem<UIHandleChangeScene>()->scenes = &scenes;
        w.systemMgr->RegisterSystem<UIHandleOpenPopUp>();
        w.systemMgr->RegisterSystem<UIHandleClosePopUp>();
        w.systemMgr->RegisterSystem<UIHandleHidPage>();
        w.systemMgr->RegisterSystem<UIHandleShowPage>();
        w.systemMgr->RegisterSystem<UIHandleShowHoveredBox>();
        w.systemMgr->RegisterSystem<UIHandleHideHoveredBox>();
        w.systemMgr->RegisterSystem<UIHandleShowHoveredCheckBox>();
        w.systemMgr->RegisterSystem<UIHandleHideHoveredCheckBox>();
        w.systemMgr->RegisterSystem<UIHandleCheckBoxChange>();
        w.systemMgr->RegisterSystem<UIHandleOnHover>();
        w.systemMgr->RegisterSystem<UIHandleOffHover>();
        scenes.SetSceneObject(Tarnex::SceneManager::GameScene, std::make_unique<StubScene>());

        mainPage = Make<PageComponent, SpriteComponent, UIComponent, ChildrenComponent>();
        settingsPage = Make<PageComponent, SpriteComponent, UIComponent, ChildrenComponent>();
        Get<PageComponent>(mainPage).page = page_details::MAIN_MENU;
        Get<PageComponent>(settingsPage).page = page_details::SETTINGS;
        toSettings = Make<UIComponent, SpriteComponent, ButtonComponent, PageChangeButton, ParentComponent>();
        Get<PageChangeButton>(toSettings).page = page_details::SETTINGS;
        opener = Make<UIComponent, SpriteComponent, ButtonComponent, OpenPopUpButton, ParentComponent,
                      ChildrenComponent>();
        popUp = Make<UIComponent, SpriteComponent, PopUpMenu, ParentComponent, ChildrenComponent>();
        closer = Make<UIComponent, SpriteComponent, ButtonComponent, ClosePopUpButton, ParentComponent>();
        checkBox = Make<UIComponent, SpriteComponent, ButtonComponent, UICheckBoxComponent, InvertXTag,
                        ParentComponent>();
        marker = Make<UIComponent, SpriteComponent, HoveredCheckBoxTag, ParentComponent>();
        panel = Make<UIComponent, SpriteComponent, ParentComponent, ChildrenComponent>();
        label = Make<UIComponent, TextComponent, ParentComponent>();
        // Link ties children to a parent that already exists, so it comes after the entities are
        // made. The tree is main page, opener, pop-up, close button on one side and settings page,
        // panel, label on the other.
        Link(mainPage, {toSettings, opener});
        Link(opener, {popUp});
        Link(popUp, {closer});
        Link(settingsPage, {checkBox, marker, panel});
        Link(panel, {label});
        // Start as a player would find the menu: the settings page and the pop-up are hidden with
        // everything below them, while the main page and its two buttons are left as made.
        for (ecs::EntityId e : {settingsPage, checkBox, marker, panel, label, popUp, closer})
            Get<UIComponent>(e).active = false;
    }
    void TearDown() override {
        Tarnex::g_Settings = savedSettings;
        UiWorld::TearDown();
    }
    // Stands in for a click by emitting the event itself, so neither the cursor nor the button's
    // state matters to these tests.
    void Press(ecs::EntityId button) { w.Emit<UIButtonPressEvent>(button); }
    // Counts backdrops only, one for each overlay; the wheel carries another component and is not
    // included.
    std::size_t LoadingScreens() {
        std::size_t n = 0;
        for (auto& a : w.archetypeMgr->archetypes)
            if (a->componentArray.Pool<LoadingScreenTag>() != nullptr)
                n += a->entities.size();
        return n;
    }
};

TEST_F(Menu, PageChangeHidesTheOtherPagesAndShowsTheTargetWithoutItsMarkers) {
    Press(toSettings);
    EXPECT_FALSE(Active(mainPage));
    EXPECT_FALSE(Active(toSettings));
    EXPECT_FALSE(Active(opener));
    EXPECT_TRUE(Active(settingsPage));
    EXPECT_TRUE(Active(checkBox));
    EXPECT_TRUE(Active(panel));
    // The label is two levels below the page, under the panel, so this fails if only direct
    // children are shown.
    EXPECT_TRUE(Active(label)) << "the whole subtree is shown";
    EXPECT_FALSE(Active(marker)) << "check-box markers stay hidden";
    EXPECT_EQ(LoadingScreens(), 1u) << "the switch is covered by the loading screen";
}

TEST_F(Menu, PopUpsOpenByTheirButtonOnlyAndCloseWithTheirCloseButton) {
    Get<UIComponent>(popUp).active = false;
    // The pop-up hangs below the opener in the main page's own tree, so the walk that shows the
    // page has to stop at it.
    w.Emit<UIShowPageEvent>(page_details::MAIN_MENU);
    EXPECT_FALSE(Active(popUp)) << "showing a page never shows its pop-ups";
    Press(opener);
    EXPECT_TRUE(Active(popUp));
    EXPECT_TRUE(Active(closer));
    Press(closer);
    EXPECT_FALSE(Active(popUp));
    EXPECT_FALSE(Active(closer)) << "the close button goes with its pop-up";
    EXPECT_TRUE(Active(opener));
}

TEST_F(Menu, HierarchyWithALoopEnds) {
    // Makes the settings page a child of its own panel, so following children leads from page to
    // panel and back to the page. A walk that did not notice would never finish.
    Link(panel, {label, settingsPage});
    w.Emit<UIShowPageEvent>(page_details::SETTINGS);
    EXPECT_TRUE(Active(label));
    // Hiding walks the same loop and must end as well.
    ui::HideUIHierarchy(w, settingsPage);
    EXPECT_FALSE(Active(panel));
}

TEST_F(Menu, CheckBoxTogglesItsSettingAndPicture) {
    UICheckBoxComponent& pictures = Get<UICheckBoxComponent>(checkBox);
    pictures.normalSprite = QEL::_GUID{10, 0, 0, {}};
    pictures.normalSpriteFileName = "Off.png";
    pictures.fillSprite = QEL::_GUID{11, 0, 0, {}};
    pictures.fillSpriteFileName = "On.png";
    // The starting value is whatever the global settings hold, so the expectations below depend on
    // it. From false, the first press gives true and On.png, and the second gives false and sprite
    // 10; from true it is Off.png and then sprite 11.
    const bool before = Tarnex::g_Settings.GetInvertXAxis();
    Press(checkBox);
    EXPECT_NE(Tarnex::g_Settings.GetInvertXAxis(), before);
    EXPECT_EQ(Get<SpriteComponent>(checkBox).spriteFileName, before ? "Off.png" : "On.png");
    Press(checkBox);
    EXPECT_EQ(Tarnex::g_Settings.GetInvertXAxis(), before);
    EXPECT_EQ(Get<SpriteComponent>(checkBox).spriteHandle.Data1, before ? 11u : 10u);
    // The box carries InvertXTag, so the other axis must stay as it was.
    EXPECT_EQ(Tarnex::g_Settings.GetInvertYAxis(), savedSettings.GetInvertYAxis());
}

TEST_F(Menu, ChangeSceneFadesToBlackThenAsksForTheScene) {
    uitest::FixedStep step(0.25);
    const ecs::EntityId start = Make<UIComponent, SpriteComponent, ButtonComponent, ChangeSceneButton>();
    Get<ChangeSceneButton>(start).scene = Tarnex::SceneManager::GameScene;
    // With frames of 0.25 s, a delay of 0.5 s takes two frames to fade. The hold and the
    // completion add one each, which makes the four counted below.
    Get<ChangeSceneButton>(start).delay = 0.5f;
    Press(start);
    w.Flush();
    EXPECT_EQ(scenes.GetNext(), Tarnex::SceneManager::MainMenu) << "not before the fade";
    int frames = 0;
    // The limit of ten frames keeps a fade that never completes from hanging the test.
    while (scenes.GetNext() == Tarnex::SceneManager::MainMenu && frames < 10) {
        step.Tick();
        Frame();
        ++frames;
    }
    EXPECT_EQ(scenes.GetNext(), Tarnex::SceneManager::GameScene);
    EXPECT_EQ(frames, 4) << "two frames of fade, one of the zero hold, completion the frame after";
}

TEST_F(Menu, GameplayChangeSceneSwitchesAtOnce) {
    const ecs::EntityId start = Make<UIComponent, SpriteComponent, ButtonComponent, ChangeSceneButton, GameplayTag>();
    Get<ChangeSceneButton>(start).scene = Tarnex::SceneManager::GameScene;
    // An overlay entity would bring a new set of components and with it a new archetype, so an
    // unchanged count shows that none was made.
    const std::size_t archetypes = w.archetypeMgr->archetypes.size();
    Press(start);
    // No Frame has run: a button with GameplayTag skips the fade and sets the next scene while the
    // press is handled.
    EXPECT_EQ(scenes.GetNext(), Tarnex::SceneManager::GameScene);
    EXPECT_EQ(w.archetypeMgr->archetypes.size(), archetypes) << "no overlay";
}

TEST_F(Menu, MarkersFollowTheirTargets) {
    const ecs::EntityId box = Make<UIComponent, SpriteComponent, HoveredBoxTag>();
    const ecs::EntityId slider = Make<UIComponent, SliderComponent, ButtonComponent>();
    Get<UIComponent>(slider).Vector = Vector4(300, 40, 400, 30);
    Get<UIComponent>(checkBox).Vector = Vector4(-20, 75, 50, 50);
    w.Emit<UIShowHoveredBoxEvent>(slider);
    w.Emit<UIShowHoveredCheckBoxEvent>(checkBox);
    EXPECT_TRUE(Active(box));
    // The marker takes the slider's position but not its size of 400 by 30; it measures 100 by
    // 100.
    EXPECT_EQ(Get<UIComponent>(box).Vector, Vector4(300, 40, 100, 100));
    EXPECT_TRUE(Active(marker));
    // The check-box marker sits 60 units to the left of its box, at -20 - 60 = -80, on the same
    // height.
    EXPECT_EQ(Get<UIComponent>(marker).Vector, Vector4(-80, 75, 100, 100));
    w.Emit<UIHideHoveredBoxEvent>();
    w.Emit<UIHideHoveredCheckBoxEvent>();
    EXPECT_FALSE(Active(box));
    EXPECT_FALSE(Active(marker));
}

} // namespace
