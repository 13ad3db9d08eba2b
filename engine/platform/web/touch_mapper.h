#pragma once

#include <vector>

#include "engine/core/input.h"

namespace eng {

// Turns a page's touch and mouse events into the engine's pointer and touches,
// the way the desktop platform does on a touch screen:
//
// - Each finger is a touch with a small id (the lowest free one, from 0).
// - The first finger down also drives the pointer, so a tap on a phone is a
//   pointer press as well; the page suppresses the browser's own mouse copy of
//   a touch, so it is counted once.
// - The mouse (desktop browsers) is the pointer and never makes a touch.
// - The page measures in CSS pixels from the canvas' top-left; the engine in
//   drawable pixels from the bottom-left, `pixelRatio` drawable pixels a CSS
//   pixel.
class TouchMapper {
  public:
    // The canvas' size in CSS pixels and the drawable pixels per CSS pixel.
    void setCanvas(double cssWidth, double cssHeight, double pixelRatio);

    vec2 toScreen(double cssX, double cssY) const;

    // `identifier` is the browser's id of the finger (any integer).
    void touchStart(long identifier, double cssX, double cssY, Input& input);
    void touchMove(long identifier, double cssX, double cssY, Input& input);
    void touchEnd(long identifier, double cssX, double cssY, bool canceled, Input& input);

    void mouseDown(double cssX, double cssY, Input& input);
    void mouseMove(double cssX, double cssY, Input& input);
    void mouseUp(double cssX, double cssY, Input& input);

    // Lifts every finger and the button (the page lost focus or was hidden).
    void cancelAll(Input& input);

    int fingersDown() const { return static_cast<int>(fingers_.size()); }

  private:
    struct Finger {
        long browserId;
        int id;
        vec2 position;
    };
    Finger* find(long browserId);

    double cssW_ = 1.0, cssH_ = 1.0, ratio_ = 1.0;
    std::vector<Finger> fingers_;
    long pointerFinger_ = -1;  // browser id of the finger that drives the pointer
    bool pointerFromFinger_ = false;
    bool buttonHeld_ = false;
    vec2 lastPointer_{0.0f};
};

}  // namespace eng
