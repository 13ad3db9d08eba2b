#pragma once

#include <functional>
#include <vector>

namespace eng {

// Fills `frames` frames of interleaved stereo floats at `sampleRate`.
using AudioMixer = std::function<void(float* interleavedStereo, int frames, int sampleRate)>;

// The sound card, fed from the main thread: each frame `pump` asks the mixer
// for just enough samples to keep a short lead queued ahead of playback. There
// is no audio thread and so nothing to lock.
class AudioDevice {
  public:
    // Throws PlatformError when no output device can be opened.
    explicit AudioDevice(int sampleRate = 48000);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    int sampleRate() const { return sampleRate_; }
    int queuedFrames() const;
    // Keeps about `leadSeconds` queued; a frame that took longer than the lead
    // leaves a gap, never a pile-up of late sound.
    void pump(const AudioMixer& mix, double leadSeconds = 0.06);

  private:
    unsigned device_ = 0;
    int sampleRate_ = 48000;
    std::vector<float> buffer_;
};

}  // namespace eng
