#pragma once

#include "components/events/UiEvents.h"
#include "components/tags/Tags.h"
#include "components/ui/AnimationComponents.h"
#include "components/ui/LayoutComponents.h"
#include "ecs/System.h"

// Sprite fades: the alpha of a sprite's colour follows a fade component while
// the entity carries SpriteBeginFadeTag. Every step adds the change of the
// fade curve to the alpha (alpha += value - last value), so other writers'
// changes survive. The fades run on raw frame time and stand still while the
// game is not active; the tag fades (FadeInTag, FadeOutTag) run on game time.

// Lowers the alpha of FadeOutTag sprites by a third per second of game time
// and destroys each once its alpha is 0 or less.
struct FadeOutSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("FadeOutSystem"), "Fade Out System");
    void Update();
};

// Raises the alpha of FadeInTag sprites by a third per second of game time and
// destroys each once its alpha is 1 or more.
struct FadeInSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("FadeInSystem"), "Fade In System");
    void Update();
};

// Starts the fades of the root sprites (no parent) that carry a SpriteFadeComponent.
ECS_EVENT_HANDLER_SYSTEM(SpriteHandleRootFadeBegin, "Sprite Handle Root Fade Begin", SpriteRootFadeBegin);

// Ends a finished fade (unless the sprite flashes) and starts the fades of its
// children that have a fade component.
ECS_EVENT_HANDLER_SYSTEM(SpriteHandleFadeComplete, "Sprite Handle Fade Complete", SpriteFadeCompleted,
                         ecs::EntityId entity);

// Re-arms the fade of a flashing sprite, so it cycles while FlashingTag stays.
ECS_EVENT_HANDLER_SYSTEM(HandleFlashingSpriteComplete, "Sprite Handle Fade Complete", SpriteFadeCompleted,
                         ecs::EntityId entity);

// Arming a one-way transition: timer 0, the last value the sprite's alpha, not
// done, the fade and its hold to run again (as authored), and the begin tag
// queued. Ignored for entities without the transition and a sprite.
ECS_EVENT_HANDLER_SYSTEM(SpriteHandleFadeInTransition, "Sprite Handle Fade In Transition",
                         SpriteTriggerFadeInTransition, ecs::EntityId entity);

ECS_EVENT_HANDLER_SYSTEM(SpriteHandleFadeOutTransition, "Sprite Handle Fade Out Transition",
                         SpriteTriggerFadeOutTransition, ecs::EntityId entity);

// The health-bar glow: its sprites flash (0 -> 1 -> 0, looping) until the
// glow is switched off, which lets the current cycle finish.
struct HandleHealthGlowTriggered : ecs::SystemBase {
    ECS_EVENT_HANDLER(HandleHealthGlowTriggered, "Handle Health Glow Triggered", TriggerHealthGlowEvent);
    // Queues the begin and flashing tags on every active entity of the glow's
    // query and sets its fade to a fresh 0 -> 1 cycle (the timer is kept).
    static void StartGlow(ecs::SystemBase& system);
};

ECS_EVENT_HANDLER_SYSTEM(HandleOffHealthGlow, "Handle Off Health Glow", OffHealthGlowEvent);

// Fade in, hold, fade out, then SpriteFadeCompleted.
struct SpriteFadeSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("SpriteFadeSystem"), "Sprite Fade System");
    using Required = ecs::ComponentList<SpriteBeginFadeTag>;
    void UpdateEntity(ecs::EntityId id, SpriteComponent& sprite, SpriteFadeComponent& fade);
    // One step of dt seconds; true when the fade has just completed.
    static bool Step(SpriteFadeComponent& fade, Color& color, float dt);
};

// A one-way fade, its optional hold, then SpriteFadeCompleted one frame later.
struct SpriteFadeInTransition : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("SpriteFadeInTransition"),
                      "Sprite Fade In Transition");
    using Required = ecs::ComponentList<SpriteBeginFadeTag>;
    void UpdateEntity(ecs::EntityId id, SpriteFadeInComponent& fade, SpriteComponent& sprite);
};

struct SpriteFadeOutTransition : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("SpriteFadeOutTransition"),
                      "Sprite Fade Out Transition");
    using Required = ecs::ComponentList<SpriteBeginFadeTag>;
    void UpdateEntity(ecs::EntityId id, SpriteFadeOutComponent& fade, SpriteComponent& sprite);
};

// One step of a one-way transition; true when it has just completed.
bool StepTransition(SpriteFadeInComponent& fade, Color& color, float dt);
bool StepTransition(SpriteFadeOutComponent& fade, Color& color, float dt);
