#pragma once

#include "components/ComponentRecord.h"

// Two engine components that carry setting-like values in scene files. They
// are independent of the settings record: nothing copies between them and
// Tarnex::Settings. Plain data, copied as bytes.

// A second set of brightness and volume values; only the generic component
// machinery reads and writes it.
struct SettingComponent {
    float AmbientLight = 0.0f;
    float gamma = 2.2f;
    float bloom = 1.0f;
    float SFX = 1.0f;
    float BGM = 1.0f;
    float Master = 1.0f;
};

// A gamma value edited by the settings scene's gamma slider.
struct GammaComponent {
    float gamma = 2.2f;
};

VEL_COMPONENT(SettingComponent, ecs::ComponentKind::Engine, 0x45E1B963E9F09178ull, "SettingComponent",
              components::InspectorForm::Reflected);
VEL_COMPONENT(GammaComponent, ecs::ComponentKind::Engine, 0x6C14995A49FF1B01ull, "GammaComponent",
              components::InspectorForm::Reflected);
