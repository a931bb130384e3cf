#pragma once

// Three flags, one byte each, in the order x, y, z.
struct Bool3 {
    bool x = false;
    bool y = false;
    bool z = false;

    constexpr Bool3() = default;
    constexpr Bool3(bool x_, bool y_, bool z_) : x(x_), y(y_), z(z_) {}

    constexpr bool operator==(const Bool3& o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr bool operator!=(const Bool3& o) const { return !(*this == o); }
};
