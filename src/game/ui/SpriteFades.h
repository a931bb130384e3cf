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
struct SpriteHandleRootFadeBegin : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("SpriteHandleRootFadeBegin"),
                      "Sprite Handle Root Fade Begin");
    using Trigger = SpriteRootFadeBegin;
    void OnSpriteRootFadeBegin();
    static constexpr auto Handler = &SpriteHandleRootFadeBegin::OnSpriteRootFadeBegin;
};

// Ends a finished fade (unless the sprite flashes) and starts the fades of its
// children that have a fade component.
struct SpriteHandleFadeComplete : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("SpriteHandleFadeComplete"),
                      "Sprite Handle Fade Complete");
    using Trigger = SpriteFadeCompleted;
    void OnSpriteFadeCompleted(ecs::EntityId entity);
    static constexpr auto Handler = &SpriteHandleFadeComplete::OnSpriteFadeCompleted;
};

// Re-arms the fade of a flashing sprite, so it cycles while FlashingTag stays.
struct HandleFlashingSpriteComplete : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("HandleFlashingSpriteComplete"),
                      "Sprite Handle Fade Complete");
    using Trigger = SpriteFadeCompleted;
    void OnSpriteFadeCompleted(ecs::EntityId entity);
    static constexpr auto Handler = &HandleFlashingSpriteComplete::OnSpriteFadeCompleted;
};

// Arming a one-way transition: timer 0, the last value the sprite's alpha, not
// done, the fade and its hold to run again (as authored), and the begin tag
// queued. Ignored for entities without the transition and a sprite.
struct SpriteHandleFadeInTransition : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("SpriteHandleFadeInTransition"),
                      "Sprite Handle Fade In Transition");
    using Trigger = SpriteTriggerFadeInTransition;
    void OnSpriteTriggerFadeInTransition(ecs::EntityId entity);
    static constexpr auto Handler = &SpriteHandleFadeInTransition::OnSpriteTriggerFadeInTransition;
};

struct SpriteHandleFadeOutTransition : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("SpriteHandleFadeOutTransition"),
                      "Sprite Handle Fade Out Transition");
    using Trigger = SpriteTriggerFadeOutTransition;
    void OnSpriteTriggerFadeOutTransition(ecs::EntityId entity);
    static constexpr auto Handler = &SpriteHandleFadeOutTransition::OnSpriteTriggerFadeOutTransition;
};

// The health-bar glow: its sprites flash (0 -> 1 -> 0, looping) until the
// glow is switched off, which lets the current cycle finish.
struct HandleHealthGlowTriggered : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("HandleHealthGlowTriggered"),
                      "Handle Health Glow Triggered");
    using Trigger = TriggerHealthGlowEvent;
    void OnTriggerHealthGlowEvent();
    static constexpr auto Handler = &HandleHealthGlowTriggered::OnTriggerHealthGlowEvent;
    // Queues the begin and flashing tags on every active entity of the glow's
    // query and sets its fade to a fresh 0 -> 1 cycle (the timer is kept).
    static void StartGlow(ecs::SystemBase& system);
};

struct HandleOffHealthGlow : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("HandleOffHealthGlow"),
                      "Handle Off Health Glow");
    using Trigger = OffHealthGlowEvent;
    void OnOffHealthGlowEvent();
    static constexpr auto Handler = &HandleOffHealthGlow::OnOffHealthGlowEvent;
};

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
