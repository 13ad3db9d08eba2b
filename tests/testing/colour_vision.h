#pragma once

// How colours read under the common red-green colour-vision deficiencies:
// full-strength protanopia and deuteranopia after Machado, Oliveira and
// Fernandes (2009), applied in linear RGB, and two measures of how far apart
// two colours stay: the CIE76 difference in CIELAB and the luminance contrast
// ratio of the web's accessibility rules.

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/math.h"

namespace colour_vision {

enum class Vision { Normal, Protanopia, Deuteranopia };

inline const char* name(Vision v) {
    switch (v) {
        case Vision::Normal:
            return "normal";
        case Vision::Protanopia:
            return "protanopia";
        case Vision::Deuteranopia:
            return "deuteranopia";
    }
    return "?";
}

inline float toLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
inline float toSrgb(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

// An sRGB colour (0..1) as a person with that vision sees it, in sRGB.
inline eng::vec3 simulate(eng::vec3 srgb, Vision v) {
    using M = std::array<std::array<float, 3>, 3>;
    static constexpr M kProtan{{{0.152286f, 1.052583f, -0.204868f},
                                {0.114503f, 0.786281f, 0.099216f},
                                {-0.003882f, -0.048116f, 1.051998f}}};
    static constexpr M kDeutan{{{0.367322f, 0.860646f, -0.227968f},
                                {0.280085f, 0.672501f, 0.047413f},
                                {-0.011820f, 0.042940f, 0.968881f}}};
    if (v == Vision::Normal) return srgb;
    const M& m = v == Vision::Protanopia ? kProtan : kDeutan;
    const eng::vec3 l(toLinear(srgb.r), toLinear(srgb.g), toLinear(srgb.b));
    eng::vec3 out;
    for (int i = 0; i < 3; ++i) out[i] = toSrgb(m[i][0] * l.r + m[i][1] * l.g + m[i][2] * l.b);
    return out;
}

inline float luminance(eng::vec3 srgb) {
    return 0.2126f * toLinear(srgb.r) + 0.7152f * toLinear(srgb.g) + 0.0722f * toLinear(srgb.b);
}

// 1 (the same) to 21 (black on white).
inline float contrastRatio(eng::vec3 a, eng::vec3 b) {
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

inline eng::vec3 toLab(eng::vec3 srgb) {
    const float r = toLinear(srgb.r), g = toLinear(srgb.g), b = toLinear(srgb.b);
    const float x = (0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.95047f;
    const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    const float z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.08883f;
    auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
    return {116.0f * f(y) - 16.0f, 500.0f * (f(x) - f(y)), 200.0f * (f(y) - f(z))};
}

// CIE76: about 2 is just noticeable, above 30 two colours are plainly different.
inline float deltaE(eng::vec3 a, eng::vec3 b) {
    return glm::distance(toLab(a), toLab(b));
}

}  // namespace colour_vision
