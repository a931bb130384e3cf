#pragma once

#include "components/events/UiEvents.h"
#include "components/tags/Tags.h"
#include "components/ui/AnimationComponents.h"
#include "components/ui/ChangeSceneButton.h"
#include "components/ui/InteractiveComponents.h"
#include "components/ui/LayoutComponents.h"
#include "core/scene/SceneManager.h"
#include "ecs/System.h"

// What a pressed button does, decided by the components it carries: page
// changes, pop-ups, scene changes and check boxes; and the page show/hide and
// highlight-marker handlers they use. Showing and hiding sets UIComponent
// "active" over a subtree (ChildrenComponent links).

namespace ui {
// Clears (Hide) or sets (Show) "active" of the entity and everything below it.
void HideUIHierarchy(ecs::World& world, ecs::EntityId entity);
void ShowUIHierarchy(ecs::World& world, ecs::EntityId entity);
// Like ShowUIHierarchy, but pop-ups and check-box markers, with everything
// below them, stay as they are.
void ShowPageHierarchy(ecs::World& world, ecs::EntityId entity);
// A check box's picture: the filled one while its setting is on.
inline void ShowCheckBoxPicture(SpriteComponent& sprite, const UICheckBoxComponent& pictures, bool on) {
    sprite.spriteHandle = on ? pictures.fillSprite : pictures.normalSprite;
    sprite.spriteFileName = on ? pictures.fillSpriteFileName : pictures.normalSpriteFileName;
}
} // namespace ui

// Re-emits a press as one event per button component, in the order check box,
// page change, open pop-up, close pop-up, change scene.
struct UIButtonPressDispatcher : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("UIButtonPressDispatcher"),
                      "UI Button Press Dispatcher");
    using Trigger = UIButtonPressEvent;
    void OnUIButtonPressEvent(ecs::EntityId button);
    static constexpr auto Handler = &UIButtonPressDispatcher::OnUIButtonPressEvent;
};

// Hides every other page, covers the switch with a quarter-second loading
// screen and shows the button's page.
struct UIHandlePageChange : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("UIHandlePageChange"), "UI Handle Page Change");
    using Trigger = UIPageChangeEvent;
    void OnUIPageChangeEvent(ecs::EntityId button);
    static constexpr auto Handler = &UIHandlePageChange::OnUIPageChangeEvent;
};

// A gameplay change-scene button switches at once; any other fades the screen
// to black over its delay first (the overlay entity that FadeOutChangeScene
// watches).
struct UIHandleChangeScene : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("UIHandleChangeScene"), "UI Handle Game Start");
    using Trigger = UIChangeSceneEvent;
    void OnUIChangeSceneEvent(ecs::EntityId button);
    static constexpr auto Handler = &UIHandleChangeScene::OnUIChangeSceneEvent;
    Tarnex::SceneManager* scenes = &Tarnex::g_SceneManager;
};

struct UIHandleOpenPopUp : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("UIHandleOpenPopUp"), "UI Handle Open Pop Up");
    using Trigger = UIOpenPopUpEvent;
    void OnUIOpenPopUpEvent(ecs::EntityId button);
    static constexpr auto Handler = &UIHandleOpenPopUp::OnUIOpenPopUpEvent;
};

struct UIHandleClosePopUp : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("UIHandleClosePopUp"), "UI Handle Close Pop Up");
    using Trigger = UIClosePopUpEvent;
    void OnUIClosePopUpEvent(ecs::EntityId button);
    static constexpr auto Handler = &UIHandleClosePopUp::OnUIClosePopUpEvent;
};

// Hides every page but those of the given type.
struct UIHandleHidPage : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("UIHandleHidPage"), "UI Handle Hid Page");
    using Trigger = UIHidPageEvent;
    void OnUIHidPageEvent(page_details::page_t page);
    static constexpr auto Handler = &UIHandleHidPage::OnUIHidPageEvent;
};

// Shows the pages of the given type (not their pop-ups or markers).
struct UIHandleShowPage : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("UIHandleShowPage"), "UI Handle Show Page");
    using Trigger = UIShowPageEvent;
    void OnUIShowPageEvent(page_details::page_t page);
    static constexpr auto Handler = &UIHandleShowPage::OnUIShowPageEvent;
};

// The box marker moves onto a slider.
struct UIHandleShowHoveredBox : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("UIHandleShowHoveredBox"),
                      "UI Handle Show Hovered Box");
    using Trigger = UIShowHoveredBoxEvent;
    void OnUIShowHoveredBoxEvent(ecs::EntityId target);
    static constexpr auto Handler = &UIHandleShowHoveredBox::OnUIShowHoveredBoxEvent;
};

struct UIHandleHideHoveredBox : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("UIHandleHideHoveredBox"),
                      "UI Handle Hide Hovered Box");
    using Trigger = UIHideHoveredBoxEvent;
    void OnUIHideHoveredBoxEvent();
    static constexpr auto Handler = &UIHandleHideHoveredBox::OnUIHideHoveredBoxEvent;
};

// The check-box marker moves 60 reference units left of a button.
struct UIHandleShowHoveredCheckBox : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("UIHandleShowHoveredCheckBox"),
                      "UI Handle Show Hovered CheckBox");
    using Trigger = UIShowHoveredCheckBoxEvent;
    void OnUIShowHoveredCheckBoxEvent(ecs::EntityId target);
    static constexpr auto Handler = &UIHandleShowHoveredCheckBox::OnUIShowHoveredCheckBoxEvent;
};

struct UIHandleHideHoveredCheckBox : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("UIHandleHideHoveredCheckBox"),
                      "UI Handle Hide Hovered CheckBox");
    using Trigger = UIHideHoveredCheckBoxEvent;
    void OnUIHideHoveredCheckBoxEvent();
    static constexpr auto Handler = &UIHandleHideHoveredCheckBox::OnUIHideHoveredCheckBoxEvent;
};

// Toggles the camera inversion a check box stands for and swaps its picture.
struct UIHandleCheckBoxChange : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("UIHandleCheckBoxChange"),
                      "UI Handle CheckBox Change");
    using Trigger = UICheckBoxChangeEvent;
    void OnUICheckBoxChangeEvent(ecs::EntityId checkBox);
    static constexpr auto Handler = &UIHandleCheckBoxChange::OnUICheckBoxChangeEvent;
};

// The hover notifications have listeners that do nothing.
struct UIHandleOnHover : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("UIHandleOnHover"), "UI Handle On Hover");
    using Trigger = UIOnHoverEvent;
    void OnUIOnHoverEvent(ecs::EntityId) {}
    static constexpr auto Handler = &UIHandleOnHover::OnUIOnHoverEvent;
};

struct UIHandleOffHover : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("UIHandleOffHover"), "UI Handle Off Hover");
    using Trigger = UIOffHoverEvent;
    void OnUIOffHoverEvent(ecs::EntityId) {}
    static constexpr auto Handler = &UIHandleOffHover::OnUIOffHoverEvent;
};

// Asks for the scene of every change-scene overlay whose fade has completed.
struct FadeOutChangeScene : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("FadeOutChangeScene"), "Fade Out Change Scene");
    using Excluded = ecs::ComponentList<GameplayTag>;
    void UpdateEntity(SpriteComponent& sprite, UIComponent& ui, SpriteFadeInComponent& fade,
                      ChangeSceneButton& change);
    Tarnex::SceneManager* scenes = &Tarnex::g_SceneManager;
};
