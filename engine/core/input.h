#pragma once

#include <deque>
#include <vector>

#include "engine/core/math.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    vec2 position{0.0f};
    vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

// Pointer and touch state for one frame. The platform (or a test) pushes raw
// events between frames; beginFrame() turns them into this frame's states. A
// press and a release that arrive in the same frame are reported in two
// consecutive frames, so no tap is ever lost. Screen points are pixels with the
// origin at the bottom-left corner.
class Input {
public:
    void pushPointerDown(vec2 position);
    void pushPointerMove(vec2 position);
    void pushPointerUp(vec2 position);
    void pushTouch(int fingerId, vec2 position, TouchPhase phase);

    void beginFrame();

    bool pointerDown() const { return down_; }   // pressed in this frame
    bool pointerHeld() const { return held_; }   // pressed now (including this frame)
    bool pointerUp() const { return up_; }       // released in this frame
    vec2 pointerPosition() const { return position_; }

    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }

    vec2 screenSize() const { return screenSize_; }
    void setScreenSize(vec2 size) { screenSize_ = size; }

    void clear();

private:
    enum class Kind { Down, Move, Up };
    struct PointerEvent {
        Kind kind;
        vec2 position;
    };
    struct TouchEvent {
        int fingerId;
        vec2 position;
        TouchPhase phase;
    };

    std::deque<PointerEvent> pointerEvents_;
    std::deque<TouchEvent> touchEvents_;
    bool down_ = false;
    bool held_ = false;
    bool up_ = false;
    vec2 position_{0.0f};
    std::vector<Touch> touches_;
    vec2 screenSize_{1080.0f, 1920.0f};
};

}  // namespace eng
