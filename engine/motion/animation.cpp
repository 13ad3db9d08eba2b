/*
 * Plays one clip at a time from a named list: a step advances the playback, sends the clip's
 * messages to the object and then applies the pose. Enabling registers the component with the
 * animation system and disabling removes it. A counter raised on every start, rewind and stop lets
 * a step notice that a message changed the playback under it.
 */
#include "engine/motion/animation.h"

#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/motion/animation_system.h"

namespace eng {

Animation::Animation(std::vector<AnimationClipPtr> clips) {
    for (AnimationClipPtr& c : clips) addClip(std::move(c));
}

void Animation::addClip(AnimationClipPtr clip) {
    if (!clip) throw std::invalid_argument("animation: a clip to add is missing");
    for (AnimationClipPtr& c : clips_) {
        if (c->name == clip->name) {
            // Replacing in place keeps the list order, so a replaced first clip is still the
            // default for nameless and automatic play.
            c = std::move(clip);
            return;
        }
    }
    clips_.push_back(std::move(clip));
}

AnimationClipPtr Animation::clip(std::string_view name) const {
    for (const AnimationClipPtr& c : clips_) {
        if (c->name == name) return c;
    }
    return nullptr;
}

float Animation::length() const {
    return clips_.empty() ? 0.0f : clips_.front()->length;
}

bool Animation::play() {
    if (clips_.empty()) return false;
    play(clips_.front()->name);
    return true;
}

void Animation::play(std::string_view name) {
    AnimationClipPtr c = clip(name);
    if (!c) {
        throw std::invalid_argument("animation on '" + gameObject().name() + "': no clip '" +
                                    std::string(name) + "'");
    }
    // Compares the clip itself, so a replacement added under the same name does start.
    if (playing_ && playback_.clip() == c) return;
    start(c);
}

void Animation::start(const AnimationClipPtr& clip) {
    if (playback_.clip() != clip) needsBind_ = true;
    playback_.start(clip);
    playing_ = true;
    ++starts_;
}

void Animation::rewind() {
    if (!playback_.clip()) return;
    playback_.rewind();
    ++starts_;
}

void Animation::stop() {
    playing_ = false;
    playback_.rewind();
    ++starts_;
}

bool Animation::isPlaying(std::string_view name) const {
    return playing_ && playback_.clip() && playback_.clip()->name == name;
}

void Animation::onEnable() {
    scene().system<AnimationSystem>().add(*this);
    if (playAutomatically && !clips_.empty()) start(clips_.front());
}

void Animation::onDisable() {
    if (auto* system = scene().findSystem<AnimationSystem>()) system->remove(*this);
}

void Animation::step(float dt) {
    if (!playing_ || !playback_.clip() || !isActiveAndEnabled()) return;
    if (needsBind_) {
        binding_.bind(transform(), playback_.clip());
        needsBind_ = false;
    }
    const uint64_t start = starts_;
    const Ref<Animation> self(this);
    const auto stillHere = [&] {
        // A message may destroy this component, so self is tested before any member is read; the
        // counter also catches a restart of the same clip.
        return self && starts_ == start && playing_ && isActiveAndEnabled();
    };
    playback_.advance(dt, [&](const std::string& message) {
        gameObject().sendMessage(message);
        return stillHere();
    });
    if (!stillHere()) return;
    binding_.apply(playback_.localTime());
    // Checked after applying, so the final pose is written before playing ends.
    if (playback_.finished()) playing_ = false;
}

}  // namespace eng
