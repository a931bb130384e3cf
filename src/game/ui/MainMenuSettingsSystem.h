#pragma once

#include "ecs/System.h"

// Binds the settings sliders to the player's settings: before the frame's
// systems each slider shows its setting; the frame's turn and the post-update
// write the settings from the sliders (gamma 1..3 on the slider's 0..1, the
// other six pass the value through). Nothing happens while the game is not
// active. Before the frame's systems the inversion check boxes show their
// settings too.
struct MainMenuSettingsSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("MainMenuSettingsSystem"),
                      "MainMenuSettingsSystem");
    void Update() { ApplySlidersToSettings(); }
    void PreUpdate() { LoadSlidersFromSettings(); }
    void PostUpdate() { ApplySlidersToSettings(); }

    void LoadSlidersFromSettings();
    void ApplySlidersToSettings();

    static float GammaFromSlider(float value) { return 2.0f * value + 1.0f; }
    static float SliderFromGamma(float gamma) { return (gamma - 1.0f) * 0.5f; }
};
