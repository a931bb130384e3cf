/*
 * Moves sprite alpha over time and reports when a fade is over. Events arm a fade by resetting its
 * component and queueing SpriteBeginFadeTag; the per-frame systems then step it and emit
 * SpriteFadeCompleted once it is done. Two handlers share that event and split it by FlashingTag:
 * without the tag the fade ends and the children's fades begin, with it the fade is set up for
 * another cycle. The tag fades stand apart: they need no arming and end by destroying the entity.
 */
#include "game/ui/SpriteFades.h"

#include "core/FrameTimer.h"
#include "core/math/MathUtils.h"
#include "core/transform/TransformComponent.h"
#include "game/ui/UiQueries.h"

#include <utility>

namespace {

constexpr float kTagFadePerSecond = 0.33333334f; // a full tag fade takes three seconds of game time

float RawDelta() { return static_cast<float>(GetFrameTimer().GetDelta()); }

// alpha += v - last; last = v.
void StepAlpha(Color& color, float& last, float v) {
    // With last = 0.2, v = 0.3 and an alpha of 0.5 set by another writer, the result is 0.6, not
    // 0.3.
    color.a += v - last;
    last = v;
}

// The overloads hide the different field names, so one template can step both transition types.
float DurationOf(const SpriteFadeInComponent& f) { return f.fadeInDuration; }
float DurationOf(const SpriteFadeOutComponent& f) { return f.fadeOutDuration; }

template <class Transition>
bool StepTransitionOf(Transition& fade, Color& color, float dt) {
    // A finished transition stays idle until ArmTransition clears `done`, so completion is
    // reported once per arming.
    if (fade.done)
        return false;
    fade.elapsed += dt;
    if (fade.holding) {
        // With a hold of 1 second, the frame in which `elapsed` reaches 1 sets holdPassed and the
        // next frame completes. Without a hold, completion comes in the frame after the fade's
        // end.
        if (fade.hold && !fade.holdPassed) {
            if (fade.elapsed >= fade.holdDuration)
                fade.holdPassed = true;
            return false;
        }
        fade.done = true;
        return true;
    }
    const float duration = DurationOf(fade);
    // Tested before the division below, so a duration of 0 ends at once instead of dividing by
    // zero.
    if (fade.elapsed >= duration) {
        color.a = fade.endingAlpha;
        fade.holding = true;
        // The timer now counts the hold; any time past the fade's end is dropped.
        fade.elapsed = 0.0f;
        return false;
    }
    // For a 2 second fade, 0.5 seconds in gives the fraction 0.25.
    StepAlpha(color, fade.lastAlpha, Interpolate(fade.startingAlpha, fade.elapsed / duration, fade.endingAlpha));
    return false;
}

template <class Transition>
void ArmTransition(ecs::SystemBase& system, ecs::EntityId entity) {
    if (!system.HasComponents<Transition, SpriteComponent>(entity))
        return;
    Transition& fade = *system.GetComponent<Transition>(entity);
    fade.elapsed = 0.0f;
    // Starting from the current alpha makes the first step land on the curve: at alpha 0.4 with a
    // curve value of 0.1, 0.4 + (0.1 - 0.4) = 0.1. A stale value would leave the whole fade
    // offset.
    fade.lastAlpha = system.GetComponent<SpriteComponent>(entity)->color.a;
    fade.done = false;
    // A second arming replays the fade and the authored hold.
    fade.holding = false;
    fade.holdPassed = false;
    system.world->QueueAdd<SpriteBeginFadeTag>(entity);
}

} // namespace

// A tag fade: the alpha moves by a third per second of game time (up or
// down by `direction`) until `ended`; in the frame after, the entity goes.
template <class Tag>
void RunTagFade(ecs::SystemBase& system, float direction, bool (*ended)(float alpha)) {
    if (!IsGameActive())
        return;
    // A scaled delta of 0.3 seconds moves the alpha by about 0.1, down when `direction` is -1.
    const float step = static_cast<float>(GetFrameTimer().GetScaledDelta()) * kTagFadePerSecond * direction;
    ui::ForEach<SpriteComponent>(system, ui::Types<Tag, SpriteComponent>{}, ui::Types<>{},
                                 [&](ecs::EntityId id, SpriteComponent& sprite) {
                                     // The test precedes the step, so the sprite keeps its final
                                     // alpha for one frame, and that alpha may lie slightly past 0
                                     // or 1.
                                     if (ended(sprite.color.a))
                                         system.world->DestroyEntity(id);
                                     else
                                         sprite.color.a += step;
                                 });
}

void FadeOutSystem::Update() {
    RunTagFade<FadeOutTag>(*this, -1.0f, [](float alpha) { return alpha <= 0.0f; });
}

void FadeInSystem::Update() {
    RunTagFade<FadeInTag>(*this, 1.0f, [](float alpha) { return alpha >= 1.0f; });
}

void SpriteHandleRootFadeBegin::OnSpriteRootFadeBegin() {
    // Sprites with a parent are excluded because their fades are started by
    // SpriteHandleFadeComplete when the parent's fade ends.
    ui::ForEach<>(*this, ui::Types<SpriteComponent, SpriteFadeComponent>{}, ui::Types<ParentComponent>{},
                  [&](ecs::EntityId id) { world->QueueAdd<SpriteBeginFadeTag>(id); });
}

void SpriteHandleFadeComplete::OnSpriteFadeCompleted(ecs::EntityId entity) {
    // A flashing sprite must keep its begin tag, or the cycle that HandleFlashingSpriteComplete
    // sets up would not be stepped.
    if (HasComponent<FlashingTag>(entity))
        return;
    world->QueueRemove<SpriteBeginFadeTag>(entity);
    const ChildrenComponent* children = GetComponent<ChildrenComponent>(entity);
    if (children == nullptr)
        return;
    // Loops over a copy of the list, so the loop does not depend on the component staying in
    // place.
    for (ecs::EntityId child : std::vector<ecs::EntityId>(children->m_ChildrenID)) {
        // A child without a sprite is skipped, and the chain is not carried on to its own
        // children.
        if (!HasComponent<SpriteComponent>(child))
            continue;
        if (HasComponent<SpriteFadeComponent>(child) || HasComponent<SpriteFadeInComponent>(child) ||
            HasComponent<SpriteFadeOutComponent>(child))
            world->QueueAdd<SpriteBeginFadeTag>(child);
    }
}

void HandleFlashingSpriteComplete::OnSpriteFadeCompleted(ecs::EntityId entity) {
    if (!HasComponents<FlashingTag, SpriteFadeComponent>(entity))
        return;
    SpriteFadeComponent& fade = *GetComponent<SpriteFadeComponent>(entity);
    fade.fadingIn = true;
    fade.holdPending = true;
    fade.done = false;
    fade.elapsed = 0.0f;
    // Step swapped the two alphas when the fade-in ended, so 0 -> 1 became 1 -> 0. This second
    // swap restores 0 -> 1; without it the next cycle would run backwards.
    std::swap(fade.startingAlpha, fade.endingAlpha);
}

void SpriteHandleFadeInTransition::OnSpriteTriggerFadeInTransition(ecs::EntityId entity) {
    ArmTransition<SpriteFadeInComponent>(*this, entity);
}

void SpriteHandleFadeOutTransition::OnSpriteTriggerFadeOutTransition(ecs::EntityId entity) {
    ArmTransition<SpriteFadeOutComponent>(*this, entity);
}

void HandleHealthGlowTriggered::StartGlow(ecs::SystemBase& system) {
    ui::ForEach<SpriteFadeComponent>(system, ui::Types<SpriteComponent, SpriteFadeComponent, ShipHealthSliderTag>{},
                                     ui::Types<>{}, [&](ecs::EntityId id, SpriteFadeComponent& fade) {
                                         system.world->QueueAdd<SpriteBeginFadeTag, FlashingTag>(id);
                                         fade.fadingIn = true;
                                         fade.holdPending = true;
                                         fade.done = false;
                                         // Set outright, not swapped: a glow triggered during the
                                         // fade-out half finds the pair already reversed.
                                         fade.startingAlpha = 0.0f;
                                         fade.endingAlpha = 1.0f;
                                     });
}

void HandleHealthGlowTriggered::OnTriggerHealthGlowEvent() { StartGlow(*this); }

// Leaves the begin tag in place, so the fade keeps stepping to its end. SpriteHandleFadeComplete
// then no longer sees FlashingTag and removes the begin tag.
void HandleOffHealthGlow::OnOffHealthGlowEvent() {
    ui::ForEach<>(*this, ui::Types<SpriteComponent, SpriteFadeComponent, ShipHealthSliderTag>{}, ui::Types<>{},
                  [&](ecs::EntityId id) { world->QueueRemove<FlashingTag>(id); });
}

// Runs three phases on one timer: fade in while `fadingIn`, hold while `holdPending`, then fade
// out. With 1 second in, 2 hold and 1 out, it returns true after about 4 seconds, a little later
// in practice because each phase change drops the time left over in its frame.
bool SpriteFadeSystem::Step(SpriteFadeComponent& fade, Color& color, float dt) {
    if (fade.done)
        return false;
    const float duration = fade.fadingIn ? fade.fadeInDuration : fade.fadeOutDuration;
    fade.elapsed += dt;
    // holdPending is already set during the fade-in, so the hold must also wait for `fadingIn` to
    // clear. When it is not set, the fade-out follows directly.
    if (fade.holdPending && !fade.fadingIn) {
        if (fade.elapsed >= fade.holdDuration) {
            fade.holdPending = false;
            fade.elapsed = 0.0f;
        }
        return false;
    }
    if (fade.elapsed >= duration) {
        color.a = fade.endingAlpha;
        if (fade.fadingIn) {
            fade.elapsed = 0.0f;
            // Reversing the pair lets the fade-out use the same curve code below, now from the
            // high alpha to the low one.
            std::swap(fade.startingAlpha, fade.endingAlpha);
            fade.fadingIn = false;
            return false;
        }
        fade.done = true;
        return true;
    }
    StepAlpha(color, fade.lastAlpha, Interpolate(fade.startingAlpha, fade.elapsed / duration, fade.endingAlpha));
    return false;
}

void SpriteFadeSystem::UpdateEntity(ecs::EntityId id, SpriteComponent& sprite, SpriteFadeComponent& fade) {
    // The activity test comes first, so an inactive game does not advance the timer.
    if (IsGameActive() && Step(fade, sprite.color, RawDelta()))
        Emit<SpriteFadeCompleted>(id);
}

bool StepTransition(SpriteFadeInComponent& fade, Color& color, float dt) { return StepTransitionOf(fade, color, dt); }
bool StepTransition(SpriteFadeOutComponent& fade, Color& color, float dt) { return StepTransitionOf(fade, color, dt); }

// Needs the begin tag to be matched; after completion SpriteHandleFadeComplete queues that tag's
// removal, unless the sprite flashes.
void SpriteFadeInTransition::UpdateEntity(ecs::EntityId id, SpriteFadeInComponent& fade, SpriteComponent& sprite) {
    if (IsGameActive() && StepTransition(fade, sprite.color, RawDelta()))
        Emit<SpriteFadeCompleted>(id);
}

void SpriteFadeOutTransition::UpdateEntity(ecs::EntityId id, SpriteFadeOutComponent& fade, SpriteComponent& sprite) {
    if (IsGameActive() && StepTransition(fade, sprite.color, RawDelta()))
        Emit<SpriteFadeCompleted>(id);
}
