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
ECS_EVENT_HANDLER_SYSTEM(UIButtonPressDispatcher, "UI Button Press Dispatcher", UIButtonPressEvent,
                         ecs::EntityId button);

// Hides every other page, covers the switch with a quarter-second loading
// screen and shows the button's page.
ECS_EVENT_HANDLER_SYSTEM(UIHandlePageChange, "UI Handle Page Change", UIPageChangeEvent, ecs::EntityId button);

// A gameplay change-scene button switches at once; any other fades the screen
// to black over its delay first (the overlay entity that FadeOutChangeScene
// watches).
struct UIHandleChangeScene : ecs::SystemBase {
    ECS_EVENT_HANDLER(UIHandleChangeScene, "UI Handle Game Start", UIChangeSceneEvent, ecs::EntityId button);
    Tarnex::SceneManager* scenes = &Tarnex::g_SceneManager;
};

ECS_EVENT_HANDLER_SYSTEM(UIHandleOpenPopUp, "UI Handle Open Pop Up", UIOpenPopUpEvent, ecs::EntityId button);

ECS_EVENT_HANDLER_SYSTEM(UIHandleClosePopUp, "UI Handle Close Pop Up", UIClosePopUpEvent, ecs::EntityId button);

// Hides every page but those of the given type.
ECS_EVENT_HANDLER_SYSTEM(UIHandleHidPage, "UI Handle Hid Page", UIHidPageEvent, page_details::page_t page);

// Shows the pages of the given type (not their pop-ups or markers).
ECS_EVENT_HANDLER_SYSTEM(UIHandleShowPage, "UI Handle Show Page", UIShowPageEvent, page_details::page_t page);

// The box marker moves onto a slider.
ECS_EVENT_HANDLER_SYSTEM(UIHandleShowHoveredBox, "UI Handle Show Hovered Box", UIShowHoveredBoxEvent,
                         ecs::EntityId target);

ECS_EVENT_HANDLER_SYSTEM(UIHandleHideHoveredBox, "UI Handle Hide Hovered Box", UIHideHoveredBoxEvent);

// The check-box marker moves 60 reference units left of a button.
ECS_EVENT_HANDLER_SYSTEM(UIHandleShowHoveredCheckBox, "UI Handle Show Hovered CheckBox", UIShowHoveredCheckBoxEvent,
                         ecs::EntityId target);

ECS_EVENT_HANDLER_SYSTEM(UIHandleHideHoveredCheckBox, "UI Handle Hide Hovered CheckBox", UIHideHoveredCheckBoxEvent);

// Toggles the camera inversion a check box stands for and swaps its picture.
ECS_EVENT_HANDLER_SYSTEM(UIHandleCheckBoxChange, "UI Handle CheckBox Change", UICheckBoxChangeEvent,
                         ecs::EntityId checkBox);

// The hover notifications have listeners that do nothing.
ECS_EVENT_HANDLER_SYSTEM(UIHandleOnHover, "UI Handle On Hover", UIOnHoverEvent, ecs::EntityId);
ECS_EVENT_HANDLER_SYSTEM(UIHandleOffHover, "UI Handle Off Hover", UIOffHoverEvent, ecs::EntityId);

// Asks for the scene of every change-scene overlay whose fade has completed.
struct FadeOutChangeScene : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("FadeOutChangeScene"), "Fade Out Change Scene");
    using Excluded = ecs::ComponentList<GameplayTag>;
    void UpdateEntity(SpriteComponent& sprite, UIComponent& ui, SpriteFadeInComponent& fade,
                      ChangeSceneButton& change);
    Tarnex::SceneManager* scenes = &Tarnex::g_SceneManager;
};
