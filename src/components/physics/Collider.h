#pragma once

#include "core/math/Vector3.h"

#include <cstdint>

// The shape of a collider. NONE takes part in no collision test.
enum class ColliderType : std::int32_t {
    NONE = 0,
    PLANE = 1,
    SPHERE = 2,
    CUBOID = 3,
    MESH = 4,
    CONCAVEMESH = 5,
};

// An axis-aligned box: lower and upper corner.
struct Aabb {
    Vector3 mMin;
    Vector3 mMax;
};
