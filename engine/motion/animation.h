#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/motion/clip_playback.h"

namespace eng {

// A simple animation player with named clips and no state machine: a tree's
// shake on each blow, a popping counter, a flying coin. Clips pose the parts of
// this object and fire their events like an Animator's. Stepped by
// AnimationSystem after the Animators; a disabled player stands still.
class Animation : public Component {
  public:
    Animation() = default;
    explicit Animation(std::vector<AnimationClipPtr> clips);

    // Clips are found by their names; the first added is the default.
    void addClip(AnimationClipPtr clip);
    AnimationClipPtr clip(std::string_view name) const;
    AnimationClipPtr defaultClip() const { return clips_.empty() ? nullptr : clips_.front(); }
    // Length of the default clip in seconds; 0 without clips.
    float length() const;

    // Plays the default clip; false when there is none.
    bool play();
    // Plays a clip: from the start, unless that clip is playing already, in
    // which case it goes on (rewind first to restart it). An unknown name
    // throws std::invalid_argument naming the object and the clip.
    void play(std::string_view name);
    // Back to the start of the current clip; a playing clip keeps playing.
    void rewind();
    // Stops and rewinds; the parts keep the pose they have.
    void stop();

    // True from play until stop, or until a clip that does not loop has ended.
    bool isPlaying() const { return playing_; }
    bool isPlaying(std::string_view name) const;
    // Seconds into the current clip.
    float time() const { return playback_.localTime(); }
    const AnimationClipPtr& currentClip() const { return playback_.clip(); }

    // Plays the default clip each time the player is enabled.
    bool playAutomatically = false;

    void onEnable() override;
    void onDisable() override;

    // One frame of the player; AnimationSystem calls it.
    void step(float dt);

  private:
    void start(const AnimationClipPtr& clip);

    std::vector<AnimationClipPtr> clips_;
    ClipPlayback playback_;
    PoseBinding binding_;
    bool playing_ = false;
    bool needsBind_ = false;
    uint64_t starts_ = 0;
};

}  // namespace eng
