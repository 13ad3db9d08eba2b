#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng {

template <class V>
struct Key {
    float time = 0.0f;
    V value{};
};

// Key frames of one part of a model: the animated object itself (path "") or a
// child found by a '/'-separated path of object names. A channel without keys
// leaves that property alone.
struct PartTrack {
    std::string path;
    std::vector<Key<vec3>> position;  // local position
    std::vector<Key<quat>> rotation;  // local rotation
    std::vector<Key<vec3>> scale;     // local scale
};

// A named call at a time of the clip, delivered with GameObject::sendMessage to
// the components of the animated object (a blow, a footstep).
struct ClipEvent {
    float time = 0.0f;
    std::string message;
};

// The sampled local pose of one part; unset channels are not animated.
struct ClipPartPose {
    std::string path;
    std::optional<vec3> position;
    std::optional<quat> rotation;
    std::optional<vec3> scale;
};
using ClipPose = std::vector<ClipPartPose>;

// One clip: a length, looping or not, part tracks and events. Clips are shared,
// immutable data; build them with ClipBuilder, which validates them.
class AnimationClip {
  public:
    std::string name;
    float length = 1.0f;
    bool loop = false;
    std::vector<PartTrack> tracks;
    std::vector<ClipEvent> events;  // sorted by time

    // Throws std::invalid_argument naming the clip, the part and what is wrong.
    void validate() const;

    // The pose at `time` seconds into the clip, clamped to [0, length].
    // Between keys positions and scales move linearly and rotations slerp;
    // before the first key and after the last the nearest key holds.
    ClipPose sample(float time) const;
    void sampleInto(float time, ClipPose& out) const;

    // Clip time for seconds played: wrapped when looping, else clamped.
    float localTime(double played) const;
};

using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

// Writes a clip the way content does:
//
//   AnimationClipPtr chop = ClipBuilder("chop", 0.6f)
//       .rotationEuler("Body/ArmR", {{0.0f, {0, 0, 0}}, {0.3f, {-80, 0, 0}}, {0.6f, {0, 0, 0}}})
//       .event(0.3f, "hit")
//       .loop()
//       .build();
class ClipBuilder {
  public:
    ClipBuilder(std::string name, float length);

    ClipBuilder& loop(bool looping = true);
    ClipBuilder& position(const std::string& path, std::vector<Key<vec3>> keys);
    ClipBuilder& rotation(const std::string& path, std::vector<Key<quat>> keys);
    // Rotation keys as Euler degrees (the engine's z, x, y order).
    ClipBuilder& rotationEuler(const std::string& path, const std::vector<Key<vec3>>& degrees);
    ClipBuilder& scale(const std::string& path, std::vector<Key<vec3>> keys);
    ClipBuilder& event(float time, std::string message);

    // Validates; throws std::invalid_argument on bad data.
    AnimationClipPtr build() const;

  private:
    PartTrack& track(const std::string& path);
    AnimationClip clip_;
};

}  // namespace eng
