#pragma once
#include <cstdint>
#include <random>

namespace engine {

// The game's one source of randomness; seeded once so a run can be repeated (--seed).
class Random {
public:
    static void Seed(uint64_t seed);
    static void SeedFromDevice();
    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform float in [min, max].
    static float Range(float min, float max);
    static float Value();  // [0, 1]
    static std::mt19937_64& Generator();
};

}  // namespace engine
