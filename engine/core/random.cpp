/*
 * Draws numbers and points from one generator. The shape functions build on the real-valued range
 * and redraw until a point fits, so the number of draws per call varies.
 */
#include "engine/core/random.h"

namespace eng {

int Random::range(int min, int max) {
    if (max <= min) return min;
    // The distribution includes both bounds, hence max - 1: range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(engine_);
}

float Random::range(float min, float max) {
    if (max < min) std::swap(min, max);
    // Closed interval: draw on [0, 1] inclusive by scaling a 24-bit integer.
    std::uniform_int_distribution<uint32_t> d(0, 1u << 24);
    const float t = static_cast<float>(d(engine_)) / static_cast<float>(1u << 24);
    return min + (max - min) * t;
}

vec3 Random::insideUnitSphere() {
    for (;;) {
        const vec3 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

vec2 Random::insideUnitCircle() {
    for (;;) {
        const vec2 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

vec3 Random::onUnitSphere() {
    for (;;) {
        const vec3 p = insideUnitSphere();
        const float l = glm::length(p);
        // Very short vectors are redrawn because their direction is poorly defined and zero has
        // none.
        if (l > 1e-3f) return p / l;
    }
}

}  // namespace eng
