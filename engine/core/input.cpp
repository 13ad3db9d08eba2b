/*
 * Queues raw pointer and touch events and turns them into one consistent state per frame. The push
 * methods only append; `beginFrame` takes events from the front of each queue, updates the state
 * and tells the observer about the player's. Pointer and touch queues are independent, and each
 * stops at the first event that would hide an earlier change, leaving it and all behind it for the
 * next frame.
 */
#include "engine/core/input.h"

#include <algorithm>

namespace eng {

void Input::pushPointerDown(vec2 position, bool fromGame) {
    pointerEvents_.push_back({Kind::Down, position, fromGame});
}
void Input::pushPointerMove(vec2 position) {
    pointerEvents_.push_back({Kind::Move, position});
}
void Input::pushPointerUp(vec2 position, bool fromGame) {
    pointerEvents_.push_back({Kind::Up, position, fromGame});
}

// Pointer events replayed here carry no game mark, so they count as the player's and reach an
// observer again.
void Input::push(const Taken& e) {
    switch (e.kind) {
        case Taken::Kind::PointerDown:
            pushPointerDown(e.position);
            break;
        case Taken::Kind::PointerMove:
            pushPointerMove(e.position);
            break;
        case Taken::Kind::PointerUp:
            pushPointerUp(e.position);
            break;
        case Taken::Kind::Touch:
            pushTouch(e.fingerId, e.position, e.phase);
            break;
    }
}

void Input::pushTouch(int fingerId, vec2 position, TouchPhase phase) {
    touchEvents_.push_back({fingerId, position, phase});
}

void Input::beginFrame() {
    down_ = false;
    up_ = false;
    transitionFromGame_ = false;
    auto tell = [this](Taken::Kind kind, vec2 at, bool fromGame) {
        if (observer_ && !fromGame) observer_(Taken{kind, at});
    };
    // At most one press or release per frame; later ones wait for the next frame.
    bool transitioned = false;
    while (!pointerEvents_.empty()) {
        const PointerEvent e = pointerEvents_.front();
        if (e.kind == Kind::Move) {
            position_ = e.position;
            pointerEvents_.pop_front();
            tell(Taken::Kind::PointerMove, e.position, false);
            continue;
        }
        // The event stays queued, and so do moves behind it, to keep the order. With Down, Move,
        // Up, Move waiting, one frame takes Down and the first Move, the next takes Up and the
        // last Move.
        if (transitioned) break;
        if (e.kind == Kind::Down && !held_) {
            down_ = true;
            held_ = true;
            transitioned = true;
            transitionFromGame_ = e.fromGame;
        } else if (e.kind == Kind::Up && held_) {
            up_ = true;
            held_ = false;
            transitioned = true;
            transitionFromGame_ = e.fromGame;
        }
        // A press while already held, or a release while not held, changes no flag and uses up no
        // transition, but it still moves the pointer and is reported.
        position_ = e.position;
        pointerEvents_.pop_front();
        tell(e.kind == Kind::Down ? Taken::Kind::PointerDown : Taken::Kind::PointerUp, e.position,
             e.fromGame);
    }

    // Touches that ended last frame are gone; the rest rest until moved.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended ||
                                             t.phase == TouchPhase::Canceled;
                                  }),
                   touches_.end());
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = vec2(0.0f);
    }
    std::vector<int> changed;
    while (!touchEvents_.empty()) {
        const TouchEvent e = touchEvents_.front();
        if (std::find(changed.begin(), changed.end(), e.fingerId) != changed.end() &&
            e.phase != TouchPhase::Moved) {
            break;  // a second begin or end of one finger waits for the next frame
        }
        touchEvents_.pop_front();
        if (observer_) observer_(Taken{Taken::Kind::Touch, e.position, e.fingerId, e.phase});
        auto it = std::find_if(touches_.begin(), touches_.end(),
                               [&](const Touch& t) { return t.fingerId == e.fingerId; });
        if (e.phase == TouchPhase::Began) {
            // A second begin for a finger already down is dropped, so each finger has one entry.
            if (it == touches_.end()) {
                touches_.push_back({e.fingerId, e.position, vec2(0.0f), TouchPhase::Began});
            }
        } else if (it != touches_.end()) {
            // Several moves in one frame add up: from x 10 to 13 to 18 gives a delta of 3 + 5 = 8.
            it->deltaPosition += e.position - it->position;
            it->position = e.position;
            if (e.phase == TouchPhase::Moved) {
                // A finger that began in this frame keeps `Began` although it has moved since, so
                // its start is not hidden.
                if (it->phase == TouchPhase::Stationary) it->phase = TouchPhase::Moved;
            } else {
                it->phase = e.phase;
            }
        }
        if (e.phase != TouchPhase::Moved) changed.push_back(e.fingerId);
    }
}

void Input::dropPlayerEvents() {
    std::erase_if(pointerEvents_, [](const PointerEvent& e) { return !e.fromGame; });
    touchEvents_.clear();
}

void Input::clear() {
    pointerEvents_.clear();
    touchEvents_.clear();
    // A held pointer is let go without a reported release; the position and the observer are kept.
    down_ = held_ = up_ = false;
    touches_.clear();
}

}  // namespace eng
