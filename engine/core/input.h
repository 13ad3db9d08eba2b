#pragma once

#include <deque>
#include <functional>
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
//
// Presses the game makes for itself (auto play) are marked `fromGame`: they act
// like any other, but the game can tell them from the player's own, and a
// recording leaves them out because the game makes them again on replay.
class Input {
  public:
    // One event as beginFrame() took it in, for recordings.
    struct Taken {
        enum class Kind { PointerDown, PointerMove, PointerUp, Touch };
        Kind kind = Kind::PointerDown;
        vec2 position{0.0f};
        int fingerId = 0;                      // touches only
        TouchPhase phase = TouchPhase::Began;  // touches only
    };
    using Observer = std::function<void(const Taken&)>;

    void pushPointerDown(vec2 position, bool fromGame = false);
    void pushPointerMove(vec2 position);
    void pushPointerUp(vec2 position, bool fromGame = false);
    void pushTouch(int fingerId, vec2 position, TouchPhase phase);
    // Replays what an observer was given, exactly as it was taken in.
    void push(const Taken& event);

    void beginFrame();

    bool pointerDown() const { return down_; }  // pressed in this frame
    bool pointerHeld() const { return held_; }  // pressed now (including this frame)
    bool pointerUp() const { return up_; }      // released in this frame
    vec2 pointerPosition() const { return position_; }
    // This frame's press or release was made by the game, not by the player.
    bool transitionFromGame() const { return transitionFromGame_; }

    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }

    vec2 screenSize() const { return screenSize_; }
    void setScreenSize(vec2 size) { screenSize_ = size; }

    void clear();
    // Forgets the player's events not yet taken in (a replay's window ignores
    // the mouse); the game's own presses and the pointer's state stay.
    void dropPlayerEvents();

    // Told of every event the player made, in the order beginFrame() takes
    // them in; events of the game's own are not passed on.
    void setObserver(Observer observer) { observer_ = std::move(observer); }

  private:
    enum class Kind { Down, Move, Up };
    struct PointerEvent {
        Kind kind;
        vec2 position;
        bool fromGame = false;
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
    bool transitionFromGame_ = false;
    vec2 position_{0.0f};
    Observer observer_;
    std::vector<Touch> touches_;
    vec2 screenSize_{1080.0f, 1920.0f};
};

}  // namespace eng
