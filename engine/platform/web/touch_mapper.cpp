/*
 * Feeds browser touches and mouse buttons into one engine input, converting CSS positions to
 * drawable pixels on the way. Each finger yet to lift keeps an entry in fingers_, while a single
 * pointer is shared between one finger and the mouse button. pointerFromFinger_ and buttonHeld_
 * are never true together: whichever claims the pointer first keeps it until it is released or
 * everything is canceled.
 */
#include "engine/platform/web/touch_mapper.h"

#include <algorithm>

namespace eng {

// Sizes of at least 1 keep the bounds of the clamps in toScreen in order, even for a collapsed
// canvas.
void TouchMapper::setCanvas(double cssWidth, double cssHeight, double pixelRatio) {
    cssW_ = std::max(cssWidth, 1.0);
    cssH_ = std::max(cssHeight, 1.0);
    ratio_ = pixelRatio > 0.0 ? pixelRatio : 1.0;
}

vec2 TouchMapper::toScreen(double cssX, double cssY) const {
    const double x = std::clamp(cssX, 0.0, cssW_) * ratio_;
    // Flips the y axis after clamping: with a height of 400 and a ratio of 2, y = 100 gives 600,
    // and y = -5 counts as 0 and gives 800.
    const double y = (cssH_ - std::clamp(cssY, 0.0, cssH_)) * ratio_;
    return {static_cast<float>(x), static_cast<float>(y)};
}

TouchMapper::Finger* TouchMapper::find(long browserId) {
    for (Finger& f : fingers_) {
        if (f.browserId == browserId) return &f;
    }
    return nullptr;
}

void TouchMapper::touchStart(long identifier, double cssX, double cssY, Input& input) {
    const vec2 at = toScreen(cssX, cssY);
    Finger* f = find(identifier);
    if (!f) {
        // Takes the lowest id no finger holds: with 0 and 2 down, the new finger gets 1.
        int id = 0;
        while (std::any_of(fingers_.begin(), fingers_.end(),
                           [&](const Finger& g) { return g.id == id; })) {
            ++id;
        }
        fingers_.push_back({identifier, id, at});
        f = &fingers_.back();
    }
    f->position = at;
    input.pushTouch(f->id, at, TouchPhase::Began);
    // Only a new touch can claim the pointer; fingers already down do not inherit it when its
    // finger lifts.
    if (!pointerFromFinger_ && !buttonHeld_) {
        pointerFromFinger_ = true;
        pointerFinger_ = identifier;
        lastPointer_ = at;
        input.pushPointerDown(at);
    }
}

void TouchMapper::touchMove(long identifier, double cssX, double cssY, Input& input) {
    Finger* f = find(identifier);
    if (!f) return;
    f->position = toScreen(cssX, cssY);
    input.pushTouch(f->id, f->position, TouchPhase::Moved);
    if (pointerFromFinger_ && pointerFinger_ == identifier) {
        lastPointer_ = f->position;
        input.pushPointerMove(f->position);
    }
}

void TouchMapper::touchEnd(long identifier, double cssX, double cssY, bool canceled, Input& input) {
    Finger* f = find(identifier);
    if (!f) return;
    const vec2 at = toScreen(cssX, cssY);
    // Must come before the erase, which leaves f dangling.
    input.pushTouch(f->id, at, canceled ? TouchPhase::Canceled : TouchPhase::Ended);
    fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(),
                                  [&](const Finger& g) { return g.browserId == identifier; }),
                   fingers_.end());
    if (pointerFromFinger_ && pointerFinger_ == identifier) {
        pointerFromFinger_ = false;
        pointerFinger_ = -1;
        lastPointer_ = at;
        input.pushPointerUp(at);
    }
}

void TouchMapper::mouseDown(double cssX, double cssY, Input& input) {
    lastPointer_ = toScreen(cssX, cssY);
    if (pointerFromFinger_) return;  // a finger has the pointer
    if (!buttonHeld_) input.pushPointerDown(lastPointer_);
    buttonHeld_ = true;
}

void TouchMapper::mouseMove(double cssX, double cssY, Input& input) {
    if (pointerFromFinger_) return;
    lastPointer_ = toScreen(cssX, cssY);
    input.pushPointerMove(lastPointer_);
}

void TouchMapper::mouseUp(double cssX, double cssY, Input& input) {
    if (pointerFromFinger_ || !buttonHeld_) return;
    lastPointer_ = toScreen(cssX, cssY);
    input.pushPointerUp(lastPointer_);
    buttonHeld_ = false;
}

void TouchMapper::cancelAll(Input& input) {
    // No event supplies a position here, so each finger ends where it was last seen.
    for (const Finger& f : fingers_) input.pushTouch(f.id, f.position, TouchPhase::Canceled);
    fingers_.clear();
    if (buttonHeld_ || pointerFromFinger_) input.pushPointerUp(lastPointer_);
    buttonHeld_ = false;
    pointerFromFinger_ = false;
    pointerFinger_ = -1;
}

}  // namespace eng
