#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/motion/animation_clip.h"

namespace eng {

// Where one clip is in its playing and which of its events a step crosses;
// shared by Animator states and Animation players.
//
// Events fire when the played time passes them: an event at time e of a clip of
// length L fires at e, L + e, 2L + e, ... while looping, once otherwise. Events
// at 0 fire on the first step after a start or a rewind.
class ClipPlayback {
  public:
    void start(AnimationClipPtr clip) {
        clip_ = std::move(clip);
        played_ = 0.0;
        fresh_ = true;
    }
    void rewind() {
        played_ = 0.0;
        fresh_ = true;
    }
    void clear() { clip_.reset(); }

    const AnimationClipPtr& clip() const { return clip_; }
    double played() const { return played_; }
    float localTime() const { return clip_ ? clip_->localTime(played_) : 0.0f; }
    bool finished() const { return clip_ && !clip_->loop && played_ + kSlack >= clip_->length; }

    // Moves on by `dt` seconds, calling `fire(message)` for every event crossed
    // in time order; stops at once when `fire` returns false (the state was left
    // or the object is gone).
    template <class Fire>
    void advance(double dt, Fire&& fire) {
        if (!clip_) return;
        const AnimationClip& c = *clip_;
        const double from = played_;
        double to = played_ + std::max(0.0, dt);
        if (!c.loop) to = std::min(to, static_cast<double>(c.length));
        const bool fresh = fresh_;
        played_ = to;
        fresh_ = false;
        if (c.events.empty()) return;
        const double length = c.length;
        const double kFirst = fresh ? 0.0 : std::floor((from + kSlack) / length);
        const double kLast = c.loop ? std::floor((to + kSlack) / length) : 0.0;
        for (double k = std::max(0.0, kFirst); k <= kLast; k += 1.0) {
            for (const ClipEvent& e : c.events) {
                const double at = k * length + e.time;
                if (!fresh && at <= from + kSlack) continue;
                if (at > to + kSlack) break;
                if (!fire(e.message)) return;
            }
        }
    }

  private:
    // Clock sums of float frame times drift by far less than this.
    static constexpr double kSlack = 1e-6;
    AnimationClipPtr clip_;
    double played_ = 0.0;
    bool fresh_ = true;
};

// The parts of a model that one clip moves, looked up once per clip from the
// animated object, and the writing of the sampled pose into their transforms.
// A part that is missing or destroyed is skipped.
class PoseBinding {
  public:
    void bind(Transform& root, const AnimationClipPtr& clip);
    void apply(float time);
    void clear() {
        clip_.reset();
        parts_.clear();
    }

  private:
    AnimationClipPtr clip_;
    ClipPose pose_;
    std::vector<Ref<GameObject>> parts_;
};

}  // namespace eng
