/*
 * Turns SDL mouse and finger events into pointer and touch calls on an Input, in drawable pixels
 * with y growing upwards. Positions depend on the sizes last given to setSizes, so those must be
 * current before events are handled. The held button and the list of fingers down persist between
 * events, which lets cancelAll end whatever is still in progress.
 */
#include "engine/platform/input_mapper.h"

#include <algorithm>

namespace eng {

void InputMapper::setSizes(int windowWidth, int windowHeight, int drawableWidth,
                           int drawableHeight) {
    // At least 1, so toScreen never divides by zero.
    windowW_ = std::max(windowWidth, 1);
    windowH_ = std::max(windowHeight, 1);
    drawableW_ = std::max(drawableWidth, 1);
    drawableH_ = std::max(drawableHeight, 1);
}

// With an 800x600 window and a 1600x1200 drawable, the point (0, 0) maps to (1, 1199).
vec2 InputMapper::toScreen(int windowX, int windowY) const {
    const float sx = static_cast<float>(drawableW_) / static_cast<float>(windowW_);
    const float sy = static_cast<float>(drawableH_) / static_cast<float>(windowH_);
    // Pixel centres: the top-left point (0, 0) is the pixel whose centre sits
    // half a pixel in from the corner.
    return {(static_cast<float>(windowX) + 0.5f) * sx,
            static_cast<float>(drawableH_) - (static_cast<float>(windowY) + 0.5f) * sy};
}

vec2 InputMapper::fingerToScreen(float nx, float ny) const {
    return {std::clamp(nx, 0.0f, 1.0f) * static_cast<float>(drawableW_),
            (1.0f - std::clamp(ny, 0.0f, 1.0f)) * static_cast<float>(drawableH_)};
}

// A new finger takes the lowest free id: with 0 and 2 in use it gets 1. The returned pointer goes
// stale once fingers_ grows or shrinks.
InputMapper::Finger* InputMapper::finger(SDL_FingerID sdl, bool create) {
    for (Finger& f : fingers_) {
        if (f.sdl == sdl) return &f;
    }
    if (!create) return nullptr;
    int id = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(),
                       [&](const Finger& f) { return f.id == id; })) {
        ++id;
    }
    fingers_.push_back({sdl, id, vec2(0.0f)});
    return &fingers_.back();
}

bool InputMapper::handle(const SDL_Event& event, Input& input) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button != SDL_BUTTON_LEFT) return false;
            lastPointer_ = toScreen(event.button.x, event.button.y);
            // A repeated press while held sends no second down, and a release without a press
            // sends no up.
            if (!buttonHeld_) input.pushPointerDown(lastPointer_);
            buttonHeld_ = true;
            return true;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT) return false;
            lastPointer_ = toScreen(event.button.x, event.button.y);
            if (buttonHeld_) input.pushPointerUp(lastPointer_);
            buttonHeld_ = false;
            return true;
        case SDL_MOUSEMOTION:
            lastPointer_ = toScreen(event.motion.x, event.motion.y);
            input.pushPointerMove(lastPointer_);
            return true;
        case SDL_FINGERDOWN: {
            Finger* f = finger(event.tfinger.fingerId, true);
            f->position = fingerToScreen(event.tfinger.x, event.tfinger.y);
            input.pushTouch(f->id, f->position, TouchPhase::Began);
            return true;
        }
        case SDL_FINGERMOTION: {
            Finger* f = finger(event.tfinger.fingerId, false);
            // A finger not in the list, such as one dropped by cancelAll, is ignored until it goes
            // down again.
            if (!f) return false;
            f->position = fingerToScreen(event.tfinger.x, event.tfinger.y);
            input.pushTouch(f->id, f->position, TouchPhase::Moved);
            return true;
        }
        case SDL_FINGERUP: {
            Finger* f = finger(event.tfinger.fingerId, false);
            if (!f) return false;
            input.pushTouch(f->id, fingerToScreen(event.tfinger.x, event.tfinger.y),
                            TouchPhase::Ended);
            // Copied first because f points into fingers_, whose elements remove_if moves while it
            // compares.
            const SDL_FingerID gone = f->sdl;
            fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(),
                                          [&](const Finger& g) { return g.sdl == gone; }),
                           fingers_.end());
            return true;
        }
        default:
            return false;
    }
}

// No event supplies a position here, so the last known ones are sent. Clearing the state keeps a
// late release from ending the same press or touch twice.
void InputMapper::cancelAll(Input& input) {
    if (buttonHeld_) input.pushPointerUp(lastPointer_);
    buttonHeld_ = false;
    for (const Finger& f : fingers_) input.pushTouch(f.id, f.position, TouchPhase::Canceled);
    fingers_.clear();
}

}  // namespace eng
