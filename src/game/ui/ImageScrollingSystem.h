#pragma once

#include "ecs/System.h"

class FrameTimer;
struct ScrollComponent;
struct SpriteComponent;
struct UIComponent;

namespace Tarnex {
class InputSystem;
}

// The credits scroll: a tall image slides from its starting to its ending
// height over its duration (real time) while the credits song plays. Any new
// key, mouse or controller press skips it; a start button (ScrollTag)
// restarts it; the back buttons (CreditBackButtonTag) hide while it moves.
struct ImageScrollingSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("ImageScrollingSystem"), "Image Scrolling System");

    ImageScrollingSystem();

    void Update();
    // One step of one scroll and of its buttons (not named UpdateEntity: the
    // system walks its own queries).
    void StepScroll(UIComponent& ui, SpriteComponent& sprite, ScrollComponent& scroll);

    static constexpr const char* kCreditsSong = "Resources\\Sounds\\Milestone3\\Credits\\S_P_A_C_E.ogg";
    static constexpr const char* kMenuMusic = "Resources\\Sounds\\Milestone3\\BGM_MainMenu.wav";

    // The clock and the input it reads (the program's by default).
    FrameTimer* timer;
    Tarnex::InputSystem* input;
};
