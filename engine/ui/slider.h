#pragma once

#include <cstddef>  // handle.h uses size_t without including it

#include "engine/core/handle.h"
#include "engine/ui/callback_chain.h"
#include "engine/ui/selectable.h"

namespace eng {

class RectTransform;

// A value between `minValue` and `maxValue`, set by code or by pressing and
// dragging along the slider. Every change of the value runs `onValueChanged`
// with the new value (setValueWithoutNotify does not). The fill and handle,
// when set, are moved along the track to show the value: the fill's far
// anchor and the handle's anchors follow the value along the slider's axis.
// The track is the handle's parent (or the fill's, or the slider itself).
class Slider : public Selectable {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Direction direction = Direction::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    CallbackChain<float> onValueChanged;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    bool wholeNumbers() const { return whole_; }
    // Changing the range or rounding keeps the value inside and rounded,
    // notifying when that moves it.
    void setMinValue(float v);
    void setMaxValue(float v);
    void setWholeNumbers(bool whole);

    float value() const { return value_; }
    void setValue(float v) { set(v, true); }
    void setValueWithoutNotify(float v) { set(v, false); }
    // 0 at the minimum, 1 at the maximum.
    float normalizedValue() const;
    void setNormalizedValue(float t);

    // Places the fill and the handle for the current value.
    void updateVisuals();

    void onEnable() override { updateVisuals(); }
    void lateUpdate() override { updateVisuals(); }
    void pointerDown(vec2 screenPoint) override { pointerDrag(screenPoint); }
    void pointerDrag(vec2 screenPoint) override;

  private:
    void set(float v, bool notify);
    float clampValue(float v) const;
    bool vertical() const {
        return direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    }
    bool reversed() const {
        return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    }

    float min_ = 0.0f;
    float max_ = 1.0f;
    bool whole_ = false;
    float value_ = 0.0f;
};

}  // namespace eng
