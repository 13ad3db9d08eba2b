#pragma once

// The headless fixture: a scene stepped whole frames at a fixed frame time with
// a seeded random, and a pointer that tests press, drag and release.

#include <functional>

#include "engine/core/scene.h"

namespace testing_support {

class Headless {
public:
    explicit Headless(uint64_t seed = 1, float frameTime = 1.0f / 60.0f)
        : scene(seed), frameTime(frameTime) {
        scene.log().setQuiet(true);
    }

    void load(eng::Scene::Builder builder) { scene.load(std::move(builder)); }

    void frame() { scene.tick(frameTime); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Steps whole frames until at least `seconds` of real time have passed.
    void advance(double seconds) {
        const double end = scene.time().unscaledTime + seconds - 1e-9;
        while (scene.time().unscaledTime < end) frame();
    }
    // Steps frames until `done` holds; false when `maxFrames` ran out first.
    bool runUntil(const std::function<bool()>& done, int maxFrames = 6000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }

    void press(eng::vec2 p) { scene.input().pushPointerDown(p); }
    void moveTo(eng::vec2 p) { scene.input().pushPointerMove(p); }
    void release(eng::vec2 p) { scene.input().pushPointerUp(p); }
    // Press, one frame, release, one frame.
    void tap(eng::vec2 p) {
        press(p);
        frame();
        release(p);
        frame();
    }

    eng::Scene scene;
    float frameTime;
};

}  // namespace testing_support
