#pragma once

#include "engine/core/math.h"

namespace eng {

// An axis-aligned rectangle of the interface, y up.
struct UiRect {
    vec2 min{0.0f};
    vec2 max{0.0f};

    vec2 size() const { return max - min; }
    vec2 center() const { return (min + max) * 0.5f; }
    // Edges count as inside, so two touching buttons both own their border line
    // and the later-drawn one wins it.
    bool contains(vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

// Scale then offset, per axis: how an element's layout space maps to its
// canvas once the scales of the element and its ancestors are applied.
struct UiAffine {
    vec2 scale{1.0f};
    vec2 offset{0.0f};

    vec2 apply(vec2 p) const { return p * scale + offset; }
    UiRect apply(const UiRect& r) const {
        const vec2 a = apply(r.min);
        const vec2 b = apply(r.max);
        return {glm::min(a, b), glm::max(a, b)};
    }
    // Undefined for a zero scale; callers test `invertible()` first.
    vec2 inverse(vec2 p) const { return (p - offset) / scale; }
    bool invertible() const { return scale.x != 0.0f && scale.y != 0.0f; }
    // This mapping after `inner`.
    UiAffine after(const UiAffine& inner) const {
        return {scale * inner.scale, scale * inner.offset + offset};
    }
    static UiAffine scaleAbout(vec2 point, vec2 s) { return {s, point - point * s}; }
};

// Nine reference points of a box, used for text alignment, text-mesh anchors
// and a layout group's child alignment.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// 0, 0.5 or 1 along x (left to right) and y (bottom to top).
inline vec2 anchorFraction(TextAnchor a) {
    const int i = static_cast<int>(a);
    return {(i % 3) * 0.5f, 1.0f - (i / 3) * 0.5f};
}

}  // namespace eng
