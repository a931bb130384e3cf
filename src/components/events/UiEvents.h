#pragma once

#include "components/ui/InteractiveComponents.h"
#include "ecs/EcsEvent.h"
#include "ecs/Types.h"

// Interface, sprite-fade, loading-screen and health-glow events.
// Each event carries its payload in the order of its template arguments.

// Payload: entity of the pressed button
struct UIButtonPressEvent : ecs::EcsEvent<ecs::EntityId> {
    ECS_EVENT_RECORD(ecs::HashTypeName("UIButtonPressEvent"), "UI Button Press Event");
};
// Payload: entity
struct UIButtonHoverEvent : ecs::EcsEvent<ecs::EntityId> {
    ECS_EVENT_RECORD(ecs::HashTypeName("UIButtonHoverEvent"), "UI Button Hover Event");
};
// Payload: entity of the button that carries the PageChangeButton
struct UIPageChangeEvent : ecs::EcsEvent<ecs::EntityId> {
    ECS_EVENT_RECORD(ecs::HashTypeName("UIPageChangeEvent"), "UI Page Change Event");
};
// Payload: entity of the button that carries the ChangeSceneButton
struct UIChangeSceneEvent : ecs::EcsEvent<ecs::EntityId> {
    ECS_EVENT_RECORD(ecs::HashTypeName("UIChangeSceneEvent"), "UI Change Scene Event");
};
// Payload: page to show (page_details::page_t)
struct UIShowPageEvent : ecs::EcsEvent<page_details::page_t> {
    ECS_EVENT_RECORD(ecs::HashTypeName("UIShowPageEvent"), "UI Show Page Event");
};
// Payload: page to keep (page_details::page_t): every page entity of another page is hidden
struct UIHidPageEvent : ecs::EcsEvent<page_details::page_t> {
    ECS_EVENT_RECORD(ecs::HashTypeName("UIHidPageEvent"), "UI Hid Page Event");
};
// Payload: entity of the button that carries the OpenPopUpButton
struct UIOpenPopUpEvent : ecs::EcsEvent<ecs::EntityId> {
    ECS_EVENT_RECORD(ecs::HashTypeName("UIOpenPopUpEvent"), "UI Open Pop Up Event Event");
};
// Payload: entity of the button that carries the ClosePopUpButton
struct UIClosePopUpEvent : ecs::EcsEvent<ecs::EntityId> {
    ECS_EVENT_RECORD(ecs::HashTypeName("UIClosePopUpEvent"), "UI Close Pop Up Event");
};
// Payload: entity under controller focus (a slider gets the marker)
struct UIShowHoveredBoxEvent : ecs::EcsEvent<ecs::EntityId> {
    ECS_EVENT_RECORD(ecs::HashTypeName("UIShowHoveredBoxEvent"), "UI Show Hovered Box Event");
};
struct UIHideHoveredBoxEvent : ecs::EcsEvent<> {
    ECS_EVENT_RECORD(ecs::HashTypeName("UIHideHoveredBoxEvent"), "UI Hide Hovered Box Event");
};
// Payload: entity under controller focus (a check-box button gets the marker)
struct UIShowHoveredCheckBoxEvent : ecs::EcsEvent<ecs::EntityId> {
    ECS_EVENT_RECORD(ecs::HashTypeName("UIShowHoveredCheckBoxEvent"), "UI Show Hovered CheckBox Event");
};
struct UIHideHoveredCheckBoxEvent : ecs::EcsEvent<> {
    ECS_EVENT_RECORD(ecs::HashTypeName("UIHideHoveredCheckBoxEvent"), "UI Hide Hovered CheckBox Event");
};
// Payload: entity of the pressed check box
struct UICheckBoxChangeEvent : ecs::EcsEvent<ecs::EntityId> {
    ECS_EVENT_RECORD(ecs::HashTypeName("UICheckBoxChangeEvent"), "UI Check Box Change Event");
};
// Payload: entity
struct UIOnHoverEvent : ecs::EcsEvent<ecs::EntityId> {
    ECS_EVENT_RECORD(ecs::HashTypeName("UIOnHoverEvent"), "UI On Hover Event");
};
// Payload: entity
struct UIOffHoverEvent : ecs::EcsEvent<ecs::EntityId> {
    ECS_EVENT_RECORD(ecs::HashTypeName("UIOffHoverEvent"), "UI Off Hover Event");
};
struct SpriteRootFadeBegin : ecs::EcsEvent<> {
    ECS_EVENT_RECORD(ecs::HashTypeName("SpriteRootFadeBegin"), "Sprite Root Fade Begin");
};
// Payload: entity whose sprite fade has finished
struct SpriteFadeCompleted : ecs::EcsEvent<ecs::EntityId> {
    ECS_EVENT_RECORD(ecs::HashTypeName("SpriteFadeCompleted"), "Sprite Fade Completed");
};
// Payload: entity whose fade-in is to start
struct SpriteTriggerFadeInTransition : ecs::EcsEvent<ecs::EntityId> {
    ECS_EVENT_RECORD(ecs::HashTypeName("SpriteTriggerFadeInTransition"), "Sprite Trigger Fade In Transition");
};
// Payload: entity whose fade-out is to start
struct SpriteTriggerFadeOutTransition : ecs::EcsEvent<ecs::EntityId> {
    ECS_EVENT_RECORD(ecs::HashTypeName("SpriteTriggerFadeOutTransition"), "Sprite Trigger Fade Out Transition");
};
// Payload: time in seconds for which the loading overlay is shown (float)
struct LoadingScreenEvent : ecs::EcsEvent<float> {
    ECS_EVENT_RECORD(ecs::HashTypeName("LoadingScreenEvent"), "Loading Screen Event");
};
struct TriggerHealthGlowEvent : ecs::EcsEvent<> {
    ECS_EVENT_RECORD(ecs::HashTypeName("TriggerHealthGlowEvent"), "Trigger Health Glow Event");
};
struct OffHealthGlowEvent : ecs::EcsEvent<> {
    ECS_EVENT_RECORD(ecs::HashTypeName("OffHealthGlowEvent"), "Off Health Glow Event");
};
