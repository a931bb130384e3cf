#pragma once

#include "components/events/UiEvents.h"
#include "components/tags/Tags.h"
#include "components/ui/AnimationComponents.h"
#include "components/ui/LayoutComponents.h"
#include "ecs/System.h"

// The loading overlay of a page change: a full-screen backdrop and a wheel in
// the bottom-right corner that turns once per second until its time is up.
// It runs on raw frame time, so it also ends while the game is paused.

inline constexpr const char* kLoadingBackgroundTexture =
    "Resources\\Textures\\MenuItems\\LoadingScreen\\LoadingScreenBG2.png";
inline constexpr const char* kLoadingWheelTexture = "Resources\\Textures\\MenuItems\\LoadingScreen\\Wheel2.png";

// Makes one backdrop ("BlackBox") and one wheel ("Spinner") for the event's
// duration in seconds; the wheel knows its backdrop.
ECS_EVENT_HANDLER_SYSTEM(HandleLoadingScreen, "HandleLoadingScreen", LoadingScreenEvent, float duration);

// Turns each wheel while its time lasts, then destroys its own backdrop and
// the wheel. A wheel made without a backdrop (one a scene file holds) takes
// the backdrops that no other wheel owns.
struct LoadingScreenSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("LoadingScreenSystem"), "Loading Screen System");
    void Update();
};
