#pragma once

#include <cstdint>
#include <random>

#include "engine/core/math.h"

namespace eng {

// The scene's one seedable generator. Whole-number ranges exclude the upper end,
// real ranges include both ends.
class Random {
public:
    explicit Random(uint64_t seed = 1) : engine_(seed) {}

    void seed(uint64_t s) { engine_.seed(s); }

    // [min, max) for whole numbers; min when the range is empty.
    int range(int min, int max);
    // [min, max] for reals (either order).
    float range(float min, float max);
    float value() { return range(0.0f, 1.0f); }
    vec3 insideUnitSphere();
    vec2 insideUnitCircle();
    vec3 onUnitSphere();

    std::mt19937_64& engine() { return engine_; }

private:
    std::mt19937_64 engine_;
};

}  // namespace eng
