#pragma once

// Reflected classes that are not component types: they have no type record
// and no pool, and nothing constructs them.

struct RenderingComponent {
    bool render = false;
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

struct Sound3DRotationComponent {
    bool Active = false;
    float Distance = 0.0f;
    float RotateAngle = 0.0f;
    float Duration = 0.0f;
};
