#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/motion/ease.h"
#include "engine/motion/text_morph.h"

namespace eng {

class TweenSystem;

// What one tween does to its target. The system calls `begin` once, when the
// tween starts after its delay, then `apply` with the eased progress each frame
// (back and elastic eases take it past 0 and 1), and `finish` once at the end,
// which must leave the target exactly on its end value.
class TweenAction {
  public:
    virtual ~TweenAction() = default;
    virtual void begin() {}
    virtual void apply(float progress) = 0;
    virtual void finish() = 0;
    // For error messages: "move", "jump", ...
    virtual const char* kind() const = 0;
};

// A handle to one tween: a slot and a generation, like Ref. Every call on a
// handle whose tween has finished or was killed does nothing, so keeping one
// around is harmless. Setters return the handle so that calls chain:
//
//   tweens.move(transform, target, 0.1f).ease(Ease::Linear).onComplete([&] { ... });
//
// Set options in the frame the tween is made: it first moves in the next frame
// phase. A handle must not outlive its scene.
class TweenHandle {
  public:
    TweenHandle() = default;

    // Called exactly once, when the tween reaches its end or is killed with
    // completion; never when it is killed otherwise or its target is destroyed.
    TweenHandle onComplete(std::function<void()> fn) const;
    TweenHandle ease(Ease e) const;
    // Seconds of game time before the tween starts, counted from its creation.
    // Start values are read when it starts.
    TweenHandle delay(float seconds) const;
    // Ties the tween to one more object: it dies quietly with either.
    TweenHandle link(Object& object) const;

    bool isActive() const;
    void kill(bool complete = false) const;

  private:
    friend class TweenSystem;
    TweenHandle(TweenSystem* system, uint32_t index, uint32_t generation)
        : system_(system), index_(index), generation_(generation) {}

    TweenSystem* system_ = nullptr;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

// Every tween of one scene, advanced in the frame phase on game time (so the
// game-time scale slows them down). Reach it with `scene.system<TweenSystem>()`.
//
// Rules:
// - A tween made at game time T with delay D and duration S starts at T + D and
//   ends in the first frame whose game time reaches T + D + S, exactly on its
//   end value; a zero duration ends in the next frame phase.
// - Tweens run in the order they were made; several on one target all apply,
//   the newest last. Tweens made by a callback first move in the next frame.
// - A tween holds its target by Ref. When the target (or a linked object) is
//   destroyed, or is waiting for destruction at the end of the frame, the
//   tween is dropped without calling back.
// - Completion callbacks run once, after the end value is applied, and may make
//   and kill tweens.
class TweenSystem : public SceneSystem {
  public:
    static constexpr size_t kDefaultCapacity = 500;

    explicit TweenSystem(Scene& scene);
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // After routines and delayed calls, before animation (see AnimationSystem).
    int order() const override { return 100; }
    void framePhase(float dt) override;

    // World position to a point.
    TweenHandle move(Transform& transform, const vec3& to, float duration);
    // Local position (relative to the parent) to a point.
    TweenHandle localMove(Transform& transform, const vec3& to, float duration);
    // Local height only; x and z stay free for others to change.
    TweenHandle localMoveY(Transform& transform, float y, float duration);
    // Jumps to a point: the eased progress carries the object along the straight
    // line from where it starts to `to`, and above that line it makes `hops`
    // equal hops whose peak height is `power` (a parabola per hop). Ends exactly
    // on `to`. `hops` must be at least 1.
    TweenHandle jump(Transform& transform, const vec3& to, float power, int hops, float duration);
    // The same in the parent's space (height along the parent's up).
    TweenHandle localJump(Transform& transform, const vec3& to, float power, int hops,
                          float duration);
    // Shakes the local scale and returns to the scale it had when it started.
    // `vibrato` shakes over the whole tween (at least one), each up to `strength`
    // off the original on every axis; `randomness` (degrees, 0..180) is how far
    // each shake's direction may turn from straight back against the previous
    // one; `fadeOut` makes the shakes die down toward the end. Directions come
    // from the scene's Random.
    TweenHandle shakeScale(Transform& transform, float duration, float strength = 1.0f,
                           int vibrato = 10, float randomness = 90.0f, bool fadeOut = true);

    // Alpha of anything with `vec4 color() const` and `void setColor(vec4)`
    // (UI images and texts, for instance); rgb is left as it is.
    template <class T>
    TweenHandle fade(T& target, float alpha, float duration);

    // A number from `from` to `to`, handed to `onUpdate` every frame (exactly
    // `to` at the end). `owner` bounds its life: usually the component asking.
    TweenHandle number(Object& owner, float from, float to, float duration,
                       std::function<void(float)> onUpdate);

    // The text of anything with `text()` and `setText(std::string)` toward `to`,
    // one character settling after the other (see TextMorph). With `scramble`
    // the unsettled characters show random digits from the scene's Random.
    template <class T>
    TweenHandle text(T& target, std::string to, float duration, bool richText = true,
                     bool scramble = false);

    // Any other action on a target; the target bounds the tween's life.
    TweenHandle start(Object& target, std::unique_ptr<TweenAction> action, float duration);

    // Kills the tweens of a target (or linked to it); returns how many.
    int kill(const Object& target, bool complete = false);
    int kill(const Transform& transform, bool complete = false);
    int killAll(bool complete = false);

    bool isTweening(const Object& target) const;
    size_t activeCount() const { return live_; }

    // Most tweens alive at once; starting one more throws std::length_error
    // naming the tween. Lowering it below the live count refuses new tweens
    // until enough have ended.
    void setCapacity(size_t capacity) { capacity_ = capacity; }
    size_t capacity() const { return capacity_; }

    Scene& scene() const { return scene_; }

  private:
    friend class TweenHandle;
    struct Record;

    Record* find(uint32_t index, uint32_t generation);
    const Record* find(uint32_t index, uint32_t generation) const;
    bool alive(const Record& r) const;
    void step(uint32_t index, double now);
    void end(uint32_t index, bool complete);
    void sweep();

    Scene& scene_;
    std::vector<Record> slots_;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> pendingFree_;  // freed at the next sweep, never mid-frame
    std::vector<uint32_t> order_;        // live slots in creation order
    // Actions of tweens killed by their own update, kept until it returns.
    std::vector<std::unique_ptr<TweenAction>> retired_;
    bool stepping_ = false;
    size_t live_ = 0;
    size_t capacity_ = kDefaultCapacity;
};

struct TweenSystem::Record {
    uint32_t generation = 1;
    bool live = false;
    bool begun = false;
    Ref<Object> target;
    Ref<GameObject> holder;  // the target's object, watched for a pending destroy
    Ref<Object> link;
    Ref<GameObject> linkHolder;
    bool linked = false;
    double createdAt = 0.0;
    float delay = 0.0f;
    float duration = 0.0f;
    Ease ease = kDefaultEase;
    std::unique_ptr<TweenAction> action;
    std::function<void()> onComplete;
};

namespace detail {

GameObject* holderOf(Object& object);

template <class T>
class FadeAction final : public TweenAction {
  public:
    FadeAction(T& target, float alpha) : target_(&target), to_(alpha) {}
    void begin() override {
        if (T* t = target_.get()) from_ = t->color().a;
    }
    void apply(float p) override { set(from_ + (to_ - from_) * p); }
    void finish() override { set(to_); }
    const char* kind() const override { return "fade"; }

  private:
    void set(float a) {
        if (T* t = target_.get()) {
            vec4 c = t->color();
            c.a = a;
            t->setColor(c);
        }
    }
    Ref<T> target_;
    float from_ = 1.0f;
    float to_;
};

template <class T>
class TextAction final : public TweenAction {
  public:
    TextAction(T& target, std::string to, bool richText, Random* scramble)
        : target_(&target), to_(std::move(to)), rich_(richText), scramble_(scramble) {}
    void begin() override {
        if (T* t = target_.get())
            morph_ = std::make_unique<TextMorph>(std::string(t->text()), to_, rich_);
    }
    void apply(float p) override {
        T* t = target_.get();
        if (t && morph_) t->setText(morph_->at(p, scramble_));
    }
    void finish() override {
        if (T* t = target_.get()) t->setText(to_);
    }
    const char* kind() const override { return "text"; }

  private:
    Ref<T> target_;
    std::string to_;
    bool rich_;
    Random* scramble_;
    std::unique_ptr<TextMorph> morph_;
};

}  // namespace detail

template <class T>
TweenHandle TweenSystem::fade(T& target, float alpha, float duration) {
    return start(target, std::make_unique<detail::FadeAction<T>>(target, alpha), duration);
}

template <class T>
TweenHandle TweenSystem::text(T& target, std::string to, float duration, bool richText,
                              bool scramble) {
    return start(target,
                 std::make_unique<detail::TextAction<T>>(target, std::move(to), richText,
                                                         scramble ? &scene_.random() : nullptr),
                 duration);
}

}  // namespace eng
