/*
 * Keeps a value within a range and mirrors it in the fill's and handle's anchors. Code and pointer
 * input both end in set, which clamps, stores, moves the visuals and then notifies.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_layout.h"

namespace eng {

// Sorting the bounds first keeps std::clamp valid when the minimum is above the maximum.
float Slider::clampValue(float v) const {
    const float lo = std::min(min_, max_);
    const float hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    return whole_ ? std::round(v) : v;
}

// An unchanged value returns early, without a callback. Listeners run last, so they see the new
// value and visuals.
void Slider::set(float v, bool notify) {
    const float next = clampValue(v);
    if (next == value_) return;
    value_ = next;
    updateVisuals();
    if (notify) onValueChanged.invoke(value_);
}

// The bound is stored first so that set clamps against it. If the value stays put, the visuals
// wait for lateUpdate.
void Slider::setMinValue(float v) {
    min_ = v;
    set(value_, true);
}

void Slider::setMaxValue(float v) {
    max_ = v;
    set(value_, true);
}

void Slider::setWholeNumbers(bool whole) {
    whole_ = whole;
    set(value_, true);
}

float Slider::normalizedValue() const {
    if (max_ == min_) return 0.0f;
    return clamp01((value_ - min_) / (max_ - min_));
}

void Slider::setNormalizedValue(float t) {
    setValue(min_ + (max_ - min_) * clamp01(t));
}

void Slider::updateVisuals() {
    const float t = normalizedValue();
    const int axis = vertical() ? 1 : 0;
    if (RectTransform* fill = fillRect.get()) {
        if (reversed()) {
            fill->anchorMin[axis] = 1.0f - t;
            fill->anchorMax[axis] = 1.0f;
        } else {
            fill->anchorMin[axis] = 0.0f;
            fill->anchorMax[axis] = t;
        }
    }
    if (RectTransform* handle = handleRect.get()) {
        const float at = reversed() ? 1.0f - t : t;
        handle->anchorMin[axis] = at;
        handle->anchorMax[axis] = at;
    }
}

void Slider::pointerDrag(vec2 screenPoint) {
    const GameObject* track = &gameObject();
    if (RectTransform* h = handleRect.get(); h && h->gameObject().parentObject()) {
        track = h->gameObject().parentObject();
    } else if (RectTransform* f = fillRect.get(); f && f->gameObject().parentObject()) {
        track = f->gameObject().parentObject();
    }
    const Canvas* canvas = outermostCanvas(*track);
    const std::optional<UiNode> node = resolveNode(*track);
    if (!canvas || !node || !node->toCanvas.invertible()) return;
    // Dividing by the scale factor turns pixels into canvas units, and the inverse brings those
    // into the track's space. At 50 along a track of 200, t is 0.25, or 0.75 when reversed.
    const vec2 local = node->toCanvas.inverse(screenPoint / canvas->scaleFactor());
    const int axis = vertical() ? 1 : 0;
    const float length = node->rect.size()[axis];
    if (length <= 0.0f) return;
    float t = (local[axis] - node->rect.min[axis]) / length;
    if (reversed()) t = 1.0f - t;
    setNormalizedValue(t);
}

}  // namespace eng
