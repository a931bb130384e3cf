#pragma once

#include "components/ui/AnimationComponents.h"
#include "components/ui/LayoutComponents.h"
#include "ecs/System.h"

// Moves a UI element's offset back and forth between two positions, period
// after period, by differences (other changes to the offset survive). Runs on
// raw frame time while the game is active.
struct SpriteScrollSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("SpriteScrollSystem"), "Sprite Scroll System");
    void UpdateEntity(SpriteComponent& sprite, SpriteScrollComponent& scroll, UIComponent& ui);
    // One step of dt seconds on the element's offset.
    static void Step(SpriteScrollComponent& scroll, Vector4& offset, float dt);
};

// The eyelid blink: closes (fillAmount down to 0.5) and opens (up to 1.1),
// waits, and blinks again until no blink is left; then closes to 0.1 and the
// entity is destroyed. Runs on game time.
struct BlinkTransitionUpdateSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("BlinkTransitionUpdateSystem"),
                      "BlinkTransitionUpdateSystem");
    void Update();
    // One step of dt seconds; true when the blink is over and the entity is to go.
    static bool Step(BlinkTransitionComponent& blink, SpriteComponent& sprite, float dt);
};
