/*
 * Advances two UI animations whose whole state is kept in their components, so each static Step
 * needs only the component, the value it drives and a delta. The scroll moves an offset along a
 * path and starts the path again when its period ends. The blink is a two-state machine on the
 * sprite's fill, and Update removes the entity once Step reports the end.
 */
#include "game/ui/BlinkAndScroll.h"

#include "core/FrameTimer.h"
#include "core/math/MathUtils.h"
#include "game/ui/UiQueries.h"

#include <utility>

namespace {

constexpr float kEyelidSpeed = 1.25f;    // fill per second
constexpr float kBlurFalloff = 0.50000006f;
constexpr float kClosedFill = 0.5f;      // a blink closes down to here
constexpr float kOpenFill = 1.1f;        // and opens up to here
constexpr float kAsleepFill = 0.1f;      // the last closing ends here
constexpr float kOpenWait = 0.1f;        // seconds open before the next blink

} // namespace

void SpriteScrollSystem::Step(SpriteScrollComponent& scroll, Vector4& offset, float dt) {
    // The first period runs from spriteStartingPos. The swap puts it in startingPos, and the
    // second swap, at the end of that period, restores the regular start for later ones.
    if (scroll.firstUpdate) {
        std::swap(scroll.spriteStartingPos, scroll.startingPos);
        scroll.firstUpdate = false;
    }
    // Written as a negation so that a NaN duration is caught too; past this point the division is
    // by a positive number.
    if (!(scroll.duration > 0.0f)) {
        // A period of no length is over at once, at its end.
        offset.x = scroll.endingPos.x;
        offset.y = scroll.endingPos.y;
        scroll.previousPos = scroll.endingPos;
        scroll.elapsed = 0.0f;
        return;
    }
    scroll.elapsed += dt;
    const float ratio = scroll.elapsed / scroll.duration;
    if (scroll.elapsed >= scroll.duration) {
        if (!scroll.firstCycleDone) {
            std::swap(scroll.spriteStartingPos, scroll.startingPos);
            scroll.firstCycleDone = true;
        }
        // Set outright rather than by difference, which drops the overshoot and any drift gathered
        // during the period.
        offset.x = scroll.startingPos.x;
        offset.y = scroll.startingPos.y;
        scroll.elapsed = 0.0f;
        scroll.previousPos = scroll.startingPos;
        return;
    }
    const Vector2 v(Interpolate(scroll.startingPos.x, ratio, scroll.endingPos.x),
                    Interpolate(scroll.startingPos.y, ratio, scroll.endingPos.y));
    offset.x += v.x - scroll.previousPos.x;
    offset.y += v.y - scroll.previousPos.y;
    scroll.previousPos = v;
}

void SpriteScrollSystem::UpdateEntity(SpriteComponent&, SpriteScrollComponent& scroll, UIComponent& ui) {
    if (IsGameActive())
        Step(scroll, ui.Vector, static_cast<float>(GetFrameTimer().GetDelta()));
}

bool BlinkTransitionUpdateSystem::Step(BlinkTransitionComponent& blink, SpriteComponent& sprite, float dt) {
    // State 1 closes and state 2 opens. From 1.1 at 1.25 per second, closing to 0.5 takes about
    // 0.48 s, and the last closing to 0.1 about 0.8 s.
    if (blink.State == 1 && blink.TimesToBlink > 0) {
        sprite.blurAmount = 0.6f - dt * kBlurFalloff;
        if (sprite.fillAmount <= kClosedFill)
            blink.State = 2;
        else
            sprite.fillAmount -= dt * kEyelidSpeed;
    } else if (blink.State == 1) {
        if (sprite.fillAmount <= kAsleepFill)
            return true;
        sprite.fillAmount -= dt * kEyelidSpeed;
    } else if (blink.State == 2) {
        if (sprite.fillAmount < kOpenFill)
            sprite.fillAmount += dt * kEyelidSpeed;
        else if (blink.HoldTime >= 0.0f)
            blink.HoldTime -= dt;
        // The first opening waits for the component's own HoldTime, later ones for kOpenWait.
        if (blink.HoldTime < 0.0f) {
            // A counter made at 0 stays at 0 (it would wrap and blink for ever).
            if (blink.TimesToBlink > 0)
                --blink.TimesToBlink;
            blink.State = 1;
            blink.HoldTime = kOpenWait;
        }
    }
    return false;
}

void BlinkTransitionUpdateSystem::Update() {
    if (!IsGameActive())
        return;
    const float dt = static_cast<float>(GetFrameTimer().GetScaledDelta());
    // Destroyed after the walk, so the storage is not changed under it. If two end together, the
    // other stays closed and is reported again next frame.
    ecs::EntityId finished = ecs::kNoEntity;
    ui::ForEach<BlinkTransitionComponent, SpriteComponent>(
        *this, ui::Types<SpriteComponent, UIComponent, BlinkTransitionComponent>{}, ui::Types<>{},
        [&](ecs::EntityId id, BlinkTransitionComponent& blink, SpriteComponent& sprite) {
            if (Step(blink, sprite, dt))
                finished = id;
        });
    if (finished != ecs::kNoEntity)
        world->DestroyEntity(finished);
}
