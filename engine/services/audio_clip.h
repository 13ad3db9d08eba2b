#pragma once

#include <memory>
#include <string>
#include <vector>

namespace eng {

// A sound: mono float samples in [-1, 1] at a fixed 44100 Hz, and the name it
// is recorded and looked up by. Clips are shared read-only between sources.
struct AudioClip {
    static constexpr int kSampleRate = 44100;

    std::string name;
    std::vector<float> samples;

    double duration() const { return static_cast<double>(samples.size()) / kSampleRate; }
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace eng
