#pragma once

#include <cstdint>
#include <vector>

#include <SDL.h>

#include "engine/core/input.h"

namespace eng {

// Turns SDL's window events into the engine's pointer and touches.
//
// - The left mouse button is the pointer. It never makes a touch: the game
//   simulates a touch from the mouse itself where there is no touch screen.
// - Each finger is a touch with a small id (the lowest free one, from 0), in
//   drawable pixels. SDL also reports the first finger as a mouse; that copy
//   drives the pointer, so a phone's tap is a pointer press as well.
// - SDL measures from the top-left in window points; the engine from the
//   bottom-left in drawable pixels, which differ on high-DPI screens.
class InputMapper {
  public:
    // Window size in points and drawable size in pixels.
    void setSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);

    // Returns true when the event was input and went into `input`.
    bool handle(const SDL_Event& event, Input& input);

    // Releases held buttons and lifts fingers, e.g. when the window loses focus.
    void cancelAll(Input& input);

    vec2 toScreen(int windowX, int windowY) const;

  private:
    struct Finger {
        SDL_FingerID sdl;
        int id;
        vec2 position;
    };
    Finger* finger(SDL_FingerID sdl, bool create);
    vec2 fingerToScreen(float nx, float ny) const;

    int windowW_ = 1, windowH_ = 1, drawableW_ = 1, drawableH_ = 1;
    bool buttonHeld_ = false;
    vec2 lastPointer_{0.0f};
    std::vector<Finger> fingers_;
};

}  // namespace eng
