#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/scene.h"

namespace eng {

class AudioSource;

// What was started, for tests and the state dump.
struct PlayRecord {
    std::string clip;
    std::string source;  // the name of the source's object
    double time = 0.0;   // game time of the call
    bool oneShot = false;
};

// Mixes every playing AudioSource into the device's buffer.
//
// Playback follows the device: each `mix` call moves every voice on by exactly
// the frames it produced, so what is heard and what `isPlaying` says never
// drift apart. The platform calls `mix` on the main thread once per frame and
// queues the result; no other thread touches a source. Until the first `mix`
// call (headless: tests, the built-in player) the frame phase stands in for the
// device and moves voices on by the frame's unscaled time, so clips still end
// and loops still wrap.
class AudioSystem : public SceneSystem {
  public:
    static constexpr size_t kRecordLimit = 1024;

    explicit AudioSystem(Scene& scene) : scene_(scene) {}

    // Overwrites `frames` stereo frames (2 * frames floats), clamped to [-1, 1].
    void mix(float* interleavedStereo, int frames, int sampleRate);
    bool deviceDriven() const { return deviceDriven_; }

    float masterVolume = 1.0f;

    // The most recent starts, oldest first, at most kRecordLimit of them.
    const std::deque<PlayRecord>& played() const { return played_; }
    size_t playedTotal() const { return playedTotal_; }
    void clearPlayed() { played_.clear(); }
    size_t sourceCount() const { return sources_.size(); }

    void framePhase(float dt) override;

  private:
    friend class AudioSource;
    void add(AudioSource& source);
    void remove(const AudioSource& source);
    void record(const AudioSource& source, const std::string& clip, bool oneShot);
    void compact();

    Scene& scene_;
    std::vector<Ref<AudioSource>> sources_;
    std::deque<PlayRecord> played_;
    size_t playedTotal_ = 0;
    bool deviceDriven_ = false;
};

}  // namespace eng
