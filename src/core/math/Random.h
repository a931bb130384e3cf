#pragma once

#include <cstdint>
#include <random>

// The program's one random engine for gameplay and particles. It is seeded
// once from the system's random device on first use; tests seed it with a
// fixed value to get the same numbers every run.
std::mt19937& GetRandomEngine();
void SeedRandomEngine(std::uint32_t seed);

// A value drawn uniformly from [min(a, b), max(a, b)); a when a == b.
float RandomFloat(float a, float b);
