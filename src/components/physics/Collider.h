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

    // The box centre - size / 2 .. centre + size / 2 on every axis.
    static constexpr Aabb FromCentre(const Vector3& centre, const Vector3& size) {
        return {centre - size * 0.5f, centre + size * 0.5f};
    }
    // Multiplies both corners componentwise by v.
    constexpr void Scale(const Vector3& v) {
        mMin *= v;
        mMax *= v;
    }
};
