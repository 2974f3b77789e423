/*
 * Draws every number from one shared generator that starts from a fixed seed, so an unseeded run
 * repeats too.
 */
#include "engine/core/random.h"

namespace engine {

std::mt19937_64& Random::Generator() {
    static std::mt19937_64 generator{0x5eed};
    return generator;
}

void Random::Seed(uint64_t seed) { Generator().seed(seed); }

void Random::SeedFromDevice() {
    std::random_device device;
    Seed((uint64_t(device()) << 32) ^ device());
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends, hence the -1: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(Generator());
}

float Random::Range(float min, float max) {
    if (max <= min) return min;
    std::uniform_real_distribution<float> d(min, max);
    return d(Generator());
}

float Random::Value() { return Range(0.0f, 1.0f); }

}  // namespace engine
