/*
 * Draws floats from one lazily created engine, so reseeding it restarts the sequence behind
 * RandomFloat.
 */
#include "core/math/Random.h"

#include <algorithm>

std::mt19937& GetRandomEngine() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

void SeedRandomEngine(std::uint32_t seed) { GetRandomEngine().seed(seed); }

float RandomFloat(float a, float b) {
    const float lo = std::min(a, b);
    const float hi = std::max(a, b);
    // Equal or NaN bounds leave here without advancing the engine.
    if (!(lo < hi))
        return a;
    const float value = std::uniform_real_distribution<float>(lo, hi)(GetRandomEngine());
    return value < hi ? value : lo; // the distribution may round up to hi
}
