#pragma once

namespace eng {

// Clock of one scene. Game time runs at `timeScale`; physics steps advance
// `fixedTime` in steps of `fixedDeltaTime` until it catches up with game time.
struct Time {
    float deltaTime = 0.0f;          // this frame, scaled
    float unscaledDeltaTime = 0.0f;  // this frame, real seconds
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    double time = 0.0;          // game seconds since the scene started
    double unscaledTime = 0.0;  // real seconds since the scene started
    double fixedTime = 0.0;     // game time of the last physics step
    long frameCount = 0;
    long fixedStepCount = 0;
    bool inFixedStep = false;   // true while physics-step hooks run
};

}  // namespace eng
