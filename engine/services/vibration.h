#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

#include "engine/core/scene.h"

namespace eng {

// One call that reached the vibration service.
struct VibrationCall {
    enum class Kind { Vibrate, Cancel };
    Kind kind = Kind::Vibrate;
    int64_t milliseconds = 0;  // 0 for a cancel
    double time = 0.0;         // game time of the call
};

// Device vibration. The platform sets a backend (SDL haptics on desktop);
// without one the calls only go to the record, which is always kept, so tests
// and the headless runner see exactly what the game asked for.
class Vibration : public SceneSystem {
  public:
    static constexpr int64_t kShortPulseMs = 15;
    static constexpr int64_t kMediumPulseMs = 25;
    // Our stand-in for a phone's default buzz, which is long and strong;
    // a casual game wants it brief.
    static constexpr int64_t kDefaultMs = 40;
    // Longer requests are cut to this, so a bad value cannot buzz for minutes.
    static constexpr int64_t kLongestMs = 5000;
    static constexpr size_t kRecordLimit = 1024;

    struct Backend {
        std::function<void(int64_t milliseconds)> vibrate;
        std::function<void()> cancel;
    };

    explicit Vibration(Scene& scene) : scene_(scene) {}

    // Nothing happens for zero or fewer milliseconds.
    void vibrate(int64_t milliseconds);
    void shortPulse() { vibrate(kShortPulseMs); }
    void mediumPulse() { vibrate(kMediumPulseMs); }
    void vibrateDefault() { vibrate(kDefaultMs); }
    void cancel();

    void setBackend(Backend backend) { backend_ = std::move(backend); }

    // The most recent calls, oldest first.
    const std::deque<VibrationCall>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

  private:
    void record(VibrationCall::Kind kind, int64_t milliseconds);

    Scene& scene_;
    Backend backend_;
    std::deque<VibrationCall> calls_;
};

}  // namespace eng
