/*
 * Checks, samples and builds key-framed clips. ClipBuilder gathers tracks and events in a private
 * clip, and build() validates that clip before handing out a shared const copy. For a reader of
 * the clip, localTime() turns seconds played into clip time, and sampleInto() turns clip time into
 * one pose entry per track. Sampling does no checks of its own: it counts on the ordered key times
 * and positive length that validate() enforces.
 */
#include "engine/motion/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace eng {

namespace {

// Seconds of clip time below which a clip cannot be played sensibly: event
// firing walks every loop crossed in a frame.
constexpr float kMinLength = 1e-3f;

std::string partName(const std::string& path) {
    return path.empty() ? "the object itself" : "'" + path + "'";
}

// Throws at the first bad key of one channel. Equal times pass, so a channel can jump: with two
// neighbouring inner keys at 0.3, sampling at 0.3 gives the second one's value.
template <class V>
void checkKeys(const AnimationClip& clip, const PartTrack& track, const char* channel,
               const std::vector<Key<V>>& keys) {
    // Below every accepted time, so the first key cannot fail the order test.
    float last = -1.0f;
    for (size_t i = 0; i < keys.size(); ++i) {
        const float t = keys[i].time;
        std::ostringstream where;
        where << "clip '" << clip.name << "': " << channel << " key " << i << " of "
              << partName(track.path) << ": ";
        // Finiteness is tested first because a NaN compares false with everything and would slip
        // through the range and order tests below.
        if (!std::isfinite(t) || t < 0.0f) {
            throw std::invalid_argument(where.str() + "time " + std::to_string(t) +
                                        " is not a time");
        }
        // The small slack admits a last key that float rounding put just past the length.
        if (t > clip.length + 1e-6f) {
            throw std::invalid_argument(where.str() + "time " + std::to_string(t) +
                                        " is past the clip length " + std::to_string(clip.length));
        }
        if (t < last) {
            throw std::invalid_argument(where.str() + "time " + std::to_string(t) +
                                        " comes before the previous key's " + std::to_string(last));
        }
        last = t;
    }
}

// Needs at least one key and keys in time order. The two early returns hold the end values and
// also guarantee that the search below finds a key with another before it.
template <class V, class Mix>
V sampleKeys(const std::vector<Key<V>>& keys, float time, Mix mix) {
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key strictly later than the time. With keys at 0, 0.3 and 0.6 and time 0.45,
    // b is the key at 0.6, a the one at 0.3, and f is 0.5.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Key<V>& k) { return t < k.time; });
    const Key<V>& b = *it;
    const Key<V>& a = *(it - 1);
    const float span = b.time - a.time;
    const float f = span > 0.0f ? (time - a.time) / span : 1.0f;
    return mix(a.value, b.value, f);
}

}  // namespace

void AnimationClip::validate() const {
    if (name.empty()) throw std::invalid_argument("animation clip: a clip needs a name");
    // localTime() takes a remainder by the length and Animator::normalizedTime() divides by it, so
    // zero must not get through.
    if (!std::isfinite(length) || length < kMinLength) {
        throw std::invalid_argument("clip '" + name + "': length " + std::to_string(length) +
                                    " must be at least " + std::to_string(kMinLength) + " s");
    }
    for (size_t i = 0; i < tracks.size(); ++i) {
        const PartTrack& t = tracks[i];
        // Compares each track with the ones before it, so that no part is posed twice by one clip.
        // ClipBuilder already merges tracks by path; this covers clips filled in directly.
        for (size_t j = 0; j < i; ++j) {
            if (tracks[j].path == t.path) {
                throw std::invalid_argument("clip '" + name + "': two tracks for " +
                                            partName(t.path));
            }
        }
        checkKeys(*this, t, "position", t.position);
        checkKeys(*this, t, "rotation", t.rotation);
        checkKeys(*this, t, "scale", t.scale);
    }
    float last = -1.0f;
    for (size_t i = 0; i < events.size(); ++i) {
        const ClipEvent& e = events[i];
        const std::string where =
            "clip '" + name + "': event " + std::to_string(i) + " ('" + e.message + "'): ";
        if (e.message.empty()) throw std::invalid_argument(where + "has no message");
        if (!std::isfinite(e.time) || e.time < 0.0f || e.time > length + 1e-6f) {
            throw std::invalid_argument(where + "time " + std::to_string(e.time) +
                                        " is outside 0.." + std::to_string(length));
        }
        if (e.time < last) throw std::invalid_argument(where + "events must be in time order");
        last = e.time;
    }
}

// A looping clip of 0.5 s played for 1.25 s is at 0.25, and at exactly 0.5 it is back at 0.
// Without looping both give 0.5. The remainder is taken in double, so long play times keep their
// precision.
float AnimationClip::localTime(double played) const {
    if (played <= 0.0) return 0.0f;
    if (!loop) return static_cast<float>(std::min(played, static_cast<double>(length)));
    return static_cast<float>(std::fmod(played, static_cast<double>(length)));
}

// Fills the caller's pose in place so its storage can be reused from call to call. Entry i belongs
// to track i, and each field is overwritten, so nothing of an earlier sample stays behind.
void AnimationClip::sampleInto(float time, ClipPose& out) const {
    time = std::clamp(time, 0.0f, length);
    out.resize(tracks.size());
    const auto lerp = [](const vec3& a, const vec3& b, float f) { return a + (b - a) * f; };
    const auto slerp = [](const quat& a, const quat& b, float f) {
        return glm::normalize(glm::slerp(a, b, f));
    };
    for (size_t i = 0; i < tracks.size(); ++i) {
        const PartTrack& t = tracks[i];
        ClipPartPose& p = out[i];
        p.path = t.path;
        // A channel without keys must be left unset here, since sampleKeys() reads the first key
        // without looking.
        p.position =
            t.position.empty() ? std::nullopt : std::optional(sampleKeys(t.position, time, lerp));
        p.rotation =
            t.rotation.empty() ? std::nullopt : std::optional(sampleKeys(t.rotation, time, slerp));
        p.scale = t.scale.empty() ? std::nullopt : std::optional(sampleKeys(t.scale, time, lerp));
    }
}

ClipPose AnimationClip::sample(float time) const {
    ClipPose out;
    sampleInto(time, out);
    return out;
}

ClipBuilder::ClipBuilder(std::string name, float length) {
    clip_.name = std::move(name);
    clip_.length = length;
}

ClipBuilder& ClipBuilder::loop(bool looping) {
    clip_.loop = looping;
    return *this;
}

// Finds or makes the track of a part, so position, rotation and scale of one path share a track.
// The reference is good only until the next track is added, which may move the vector; callers use
// it at once.
PartTrack& ClipBuilder::track(const std::string& path) {
    for (PartTrack& t : clip_.tracks) {
        if (t.path == path) return t;
    }
    clip_.tracks.push_back(PartTrack{path, {}, {}, {}});
    return clip_.tracks.back();
}

// Replaces the keys given earlier for this channel instead of adding to them; rotation() and
// scale() do the same.
ClipBuilder& ClipBuilder::position(const std::string& path, std::vector<Key<vec3>> keys) {
    track(path).position = std::move(keys);
    return *this;
}

ClipBuilder& ClipBuilder::rotation(const std::string& path, std::vector<Key<quat>> keys) {
    track(path).rotation = std::move(keys);
    return *this;
}

// Angles become quaternions before sampling, so the path between two keys is a slerp and not a
// blend of angles. A turn of more than 180 degrees between neighbouring keys goes the short way
// round; add keys in between to force the long way.
ClipBuilder& ClipBuilder::rotationEuler(const std::string& path,
                                        const std::vector<Key<vec3>>& degrees) {
    std::vector<Key<quat>> keys;
    keys.reserve(degrees.size());
    for (const Key<vec3>& k : degrees) keys.push_back({k.time, fromEuler(k.value)});
    return rotation(path, std::move(keys));
}

ClipBuilder& ClipBuilder::scale(const std::string& path, std::vector<Key<vec3>> keys) {
    track(path).scale = std::move(keys);
    return *this;
}

ClipBuilder& ClipBuilder::event(float time, std::string message) {
    // Kept in time order whatever order content lists them in; equal times keep
    // their order.
    auto it = std::upper_bound(clip_.events.begin(), clip_.events.end(), time,
                               [](float t, const ClipEvent& e) { return t < e.time; });
    clip_.events.insert(it, ClipEvent{time, std::move(message)});
    return *this;
}

// Copies the clip, so the builder can be changed and built again without touching clips already
// handed out.
AnimationClipPtr ClipBuilder::build() const {
    clip_.validate();
    return std::make_shared<const AnimationClip>(clip_);
}

}  // namespace eng
