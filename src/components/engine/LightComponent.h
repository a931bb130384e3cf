#pragma once

#include "components/ComponentRecord.h"
#include "core/math/Color.h"

#include <cstdint>

enum class LightType : std::int32_t {
    Directional = 0,
    Point = 1,
    Spot = 2,
    Rect = 3,
};

// A light, gathered by the renderer's lighting and shadow passes.
struct LightComponent {
    ::LightType LightType = ::LightType::Directional;
    ::Color Color{1.0f, 1.0f, 1.0f, 1.0f};
    float Intensity = 8.0f;
    float Range = 10.0f;
    float InnerAngle = 0.95f; // inner cone value of a spot light
    float OuterAngle = 0.9f;  // outer cone value of a spot light
    float RectWidth = 1.0f;   // not in files
    float RectHeight = 1.0f;  // not in files
    bool Active = true;
};

VEL_COMPONENT(LightComponent, ecs::ComponentKind::Engine, 0x1BF3BB95F7834472ull, "LightComponent",
              components::InspectorForm::Own);
