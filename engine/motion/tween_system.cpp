/*
 * Runs tweens: start() puts an action into a slot, framePhase() walks the slots in creation order,
 * and step() takes one from its delay through begin and the eased apply calls to end(). Handles
 * reach a slot by index and generation, so a stale one finds nothing. end() retires a slot at once
 * but leaves its index in the order list, and sweep(), run after the walk, makes it reusable. User
 * code runs inside updates and completion callbacks and may grow the slot vector, so a record
 * reference must not be used after such a call.
 */
#include "engine/motion/tween_system.h"

#include <cmath>
#include <stdexcept>

namespace eng {

namespace detail {

// Returns null for an object that is neither a GameObject nor a Component; such a target has no
// pending destroy to watch, and callers must cope with the null.
GameObject* holderOf(Object& object) {
    if (auto* o = dynamic_cast<GameObject*>(&object)) return o;
    if (auto* c = dynamic_cast<Component*>(&object)) return &c->gameObject();
    return nullptr;
}

}  // namespace detail

namespace {

// Ends are decided on the scene clock, a double summed from float frame times;
// the allowance keeps six frames of 1/60 s from falling short of 0.1 s.
constexpr double kTimeSlack = 1e-6;

class MoveAction final : public TweenAction {
  public:
    enum class Mode { World, Local, LocalY };
    // The LocalY mode uses only the y of `to`.
    MoveAction(Transform& t, const vec3& to, Mode mode)
        : object_(&t.gameObject()), to_(to), mode_(mode) {}

    // The start point is read here and not in the constructor, so a delayed move sets off from
    // wherever the object is when the delay runs out.
    void begin() override {
        if (GameObject* o = object_.get()) {
            from_ =
                mode_ == Mode::World ? o->transform().position() : o->transform().localPosition();
        }
    }
    void apply(float p) override { set(from_ + (to_ - from_) * p); }
    void finish() override { set(to_); }
    const char* kind() const override {
        return mode_ == Mode::World ? "move" : mode_ == Mode::Local ? "local move" : "local move y";
    }

  private:
    void set(const vec3& p) {
        GameObject* o = object_.get();
        if (!o) return;
        Transform& t = o->transform();
        switch (mode_) {
            case Mode::World:
                t.setPosition(p);
                break;
            case Mode::Local:
                t.setLocalPosition(p);
                break;
            // The interpolated x and z are meaningless here, since the target point carries zeros
            // for them. Only y is taken and the current x and z are read back, so another tween
            // can drive those at the same time. From y = 1 to y = 3 at progress 0.5 this writes y
            // = 2.
            case Mode::LocalY: {
                vec3 l = t.localPosition();
                l.y = p.y;
                t.setLocalPosition(l);
                break;
            }
        }
    }

    // The object is held and its transform fetched on each use, so a destroyed object turns every
    // call into a no-op instead of leaving a dangling Transform.
    Ref<GameObject> object_;
    vec3 from_{0.0f};
    vec3 to_;
    Mode mode_;
};

class JumpAction final : public TweenAction {
  public:
    JumpAction(Transform& t, const vec3& to, float power, int hops, bool local)
        : object_(&t.gameObject()), to_(to), power_(power), hops_(hops), local_(local) {}

    void begin() override {
        if (GameObject* o = object_.get()) {
            from_ = local_ ? o->transform().localPosition() : o->transform().position();
        }
    }
    // Adds a parabola per hop to the straight line. With power 2 and 2 hops, progress 0.25 gives
    // phase 0.5 and u = 0.5, so the height added is 2 * 4 * 0.5 * 0.5 = 2, the peak; progress 0.5
    // gives phase 1 and u = 0, a landing between the hops.
    void apply(float p) override {
        vec3 at = from_ + (to_ - from_) * p;
        // The hops follow the progress clamped to the flight, so an overshooting
        // ease overshoots along the line but never adds a hop.
        const float phase = clamp01(p) * static_cast<float>(hops_);
        float u = phase - std::floor(phase);
        if (phase >= static_cast<float>(hops_)) u = 0.0f;
        at.y += power_ * 4.0f * u * (1.0f - u);
        set(at);
    }
    void finish() override { set(to_); }
    const char* kind() const override { return local_ ? "local jump" : "jump"; }

  private:
    void set(const vec3& p) {
        GameObject* o = object_.get();
        if (!o) return;
        if (local_) {
            o->transform().setLocalPosition(p);
        } else {
            o->transform().setPosition(p);
        }
    }

    Ref<GameObject> object_;
    vec3 from_{0.0f};
    vec3 to_;
    float power_;
    int hops_;
    bool local_;
};

// Draws the whole shake up front in begin() as a list of offsets, then only interpolates between
// them, so apply() uses no random numbers and depends on progress alone.
class ShakeScaleAction final : public TweenAction {
  public:
    ShakeScaleAction(Transform& t, Random& random, float strength, int vibrato, float randomness,
                     bool fadeOut)
        : object_(&t.gameObject()),
          random_(random),
          strength_(strength),
          shakes_(std::max(1, vibrato)),
          randomness_(std::clamp(randomness, 0.0f, 180.0f)),
          fadeOut_(fadeOut) {}

    void begin() override {
        GameObject* o = object_.get();
        if (!o) return;
        original_ = o->transform().localScale();
        // Key values: rest, one offset per shake, rest again.
        keys_.assign(1, vec3(0.0f));
        vec3 dir = random_.onUnitSphere();
        for (int k = 0; k < shakes_; ++k) {
            if (k > 0) dir = turn(-dir);
            // With fadeOut, strength 1 and 4 shakes the amplitudes are 1, 0.75, 0.5 and 0.25; the
            // closing rest key brings the offset to zero.
            const float amplitude =
                fadeOut_ ? strength_ * (1.0f - static_cast<float>(k) / static_cast<float>(shakes_))
                         : strength_;
            keys_.push_back(dir * amplitude);
        }
        keys_.push_back(vec3(0.0f));
    }
    void apply(float p) override {
        GameObject* o = object_.get();
        // The keys stay empty if the object was already gone in begin(), and `size() - 2` below
        // would then wrap around.
        if (!o || keys_.size() < 2) return;
        // The clamp matters for back and elastic eases: progress below 0 or above 1 would index
        // outside the keys.
        const float s = clamp01(p) * static_cast<float>(keys_.size() - 1);
        // At progress 1, s equals the last key's index and `i + 1` would run past the end, so i
        // stops one short and f becomes 1. With 10 shakes there are 12 keys and 11 segments;
        // progress 0.5 gives s = 5.5, halfway between keys 5 and 6.
        const size_t i = std::min(static_cast<size_t>(s), keys_.size() - 2);
        const float f = s - static_cast<float>(i);
        o->transform().setLocalScale(original_ + keys_[i] + (keys_[i + 1] - keys_[i]) * f);
    }
    void finish() override {
        if (GameObject* o = object_.get()) o->transform().setLocalScale(original_);
    }
    const char* kind() const override { return "scale shake"; }

  private:
    // Turns `d` by a random angle of at most `randomness_` about a random axis
    // across it.
    vec3 turn(const vec3& d) {
        // Without randomness each shake goes straight back against the one before, along a single
        // line.
        if (randomness_ <= 0.0f) return d;
        vec3 axis = glm::cross(d, random_.onUnitSphere());
        // The cross product nearly vanishes when the random vector is almost parallel to `d`, and
        // normalizing it would give garbage. The fallback crosses with a fixed axis, chosen by how
        // far `d` already leans along x.
        if (glm::dot(axis, axis) < 1e-8f)
            axis = glm::cross(d, std::fabs(d.x) < 0.9f ? kRight : kUp);
        axis = glm::normalize(axis);
        const float angle = random_.range(-randomness_, randomness_) * kDeg2Rad;
        return glm::normalize(glm::angleAxis(angle, axis) * d);
    }

    Ref<GameObject> object_;
    Random& random_;
    float strength_;
    int shakes_;
    float randomness_;
    bool fadeOut_;
    // Captured in begin(). end() makes sure begin() has run before finish(), so a tween completed
    // during its delay restores the real scale and not this default.
    vec3 original_{1.0f};
    std::vector<vec3> keys_;
};

// Passes values to a user function, which may start or kill tweens, this one included; step() and
// end() keep the action alive until the call returns. An empty function is accepted and skipped.
class NumberAction final : public TweenAction {
  public:
    NumberAction(float from, float to, std::function<void(float)> fn)
        : from_(from), to_(to), fn_(std::move(fn)) {}
    void apply(float p) override {
        if (fn_) fn_(from_ + (to_ - from_) * p);
    }
    void finish() override {
        if (fn_) fn_(to_);
    }
    const char* kind() const override { return "number"; }

  private:
    float from_;
    float to_;
    std::function<void(float)> fn_;
};

void checkDuration(float duration, const char* kind) {
    // Written as a negated comparison so that NaN is refused too. A NaN or infinite duration would
    // never satisfy the end test in step(), and the tween would run forever.
    if (!(duration >= 0.0f) || !std::isfinite(duration)) {
        throw std::invalid_argument(std::string("tween ") + kind +
                                    ": duration must be zero or more, got " +
                                    std::to_string(duration));
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// TweenHandle

TweenHandle TweenHandle::onComplete(std::function<void()> fn) const {
    // A default-made handle has no system, and find() returns null for a finished tween; the other
    // handle calls rely on the same two checks. A second call replaces the earlier callback.
    if (system_) {
        if (auto* r = system_->find(index_, generation_)) r->onComplete = std::move(fn);
    }
    return *this;
}

TweenHandle TweenHandle::ease(Ease e) const {
    if (system_) {
        // step() reads the ease afresh each frame, so a change during the flight takes effect at
        // the next step and may make the value jump.
        if (auto* r = system_->find(index_, generation_)) r->ease = e;
    }
    return *this;
}

TweenHandle TweenHandle::delay(float seconds) const {
    if (system_) {
        if (auto* r = system_->find(index_, generation_)) {
            // Ignored once the tween has begun, because elapsed time is measured from creation
            // plus delay and a late change would shift the progress. Negative delays count as
            // zero.
            if (!r->begun) r->delay = std::max(0.0f, seconds);
        }
    }
    return *this;
}

TweenHandle TweenHandle::link(Object& object) const {
    if (system_) {
        if (auto* r = system_->find(index_, generation_)) {
            // There is room for one link, so a second call replaces the first.
            r->link = Ref<Object>(&object);
            r->linkHolder = Ref<GameObject>(detail::holderOf(object));
            r->linked = true;
        }
    }
    return *this;
}

bool TweenHandle::isActive() const {
    return system_ && system_->find(index_, generation_) != nullptr;
}

void TweenHandle::kill(bool complete) const {
    if (system_ && system_->find(index_, generation_)) system_->end(index_, complete);
}

// ---------------------------------------------------------------------------
// TweenSystem

TweenSystem::TweenSystem(Scene& scene) : scene_(scene) {}

TweenSystem::~TweenSystem() = default;

// end() raises the generation, so a handle made with generation 1 fails once that tween is over,
// even when the slot is reused under generation 2. The pointer holds only until a new tween grows
// `slots_`.
TweenSystem::Record* TweenSystem::find(uint32_t index, uint32_t generation) {
    if (index >= slots_.size()) return nullptr;
    Record& r = slots_[index];
    return r.live && r.generation == generation ? &r : nullptr;
}

const TweenSystem::Record* TweenSystem::find(uint32_t index, uint32_t generation) const {
    if (index >= slots_.size()) return nullptr;
    const Record& r = slots_[index];
    return r.live && r.generation == generation ? &r : nullptr;
}

bool TweenSystem::alive(const Record& r) const {
    if (!r.target) return false;
    if (GameObject* h = r.holder.get(); h && h->pendingDestroy()) return false;
    // The flag tells a tween that was never linked from one whose linked object has died; the Ref
    // is null in both cases.
    if (r.linked) {
        if (!r.link) return false;
        if (GameObject* h = r.linkHolder.get(); h && h->pendingDestroy()) return false;
    }
    return true;
}

// All checks come before a slot is taken, so a throw leaves the system as it was.
TweenHandle TweenSystem::start(Object& target, std::unique_ptr<TweenAction> action,
                               float duration) {
    if (!action) throw std::invalid_argument("tween: no action given");
    checkDuration(duration, action->kind());
    // Counts live tweens, not slots: slots that ended but await the sweep no longer count, yet
    // cannot be reused, so `slots_` may grow beyond the capacity.
    if (live_ >= capacity_) {
        const GameObject* h = detail::holderOf(target);
        throw std::length_error("tweens: capacity of " + std::to_string(capacity_) +
                                " live tweens reached while starting a " + action->kind() +
                                " on '" + (h ? h->name() : std::string("?")) +
                                "'; raise it with TweenSystem::setCapacity");
    }
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    // The record may be a reused one, so every option is reset. The generation is left alone, as
    // end() has already moved it past the old handles.
    Record& r = slots_[index];
    r.live = true;
    r.begun = false;
    r.target = Ref<Object>(&target);
    r.holder = Ref<GameObject>(detail::holderOf(target));
    r.link.reset();
    r.linkHolder.reset();
    r.linked = false;
    r.createdAt = scene_.time().time;
    r.delay = 0.0f;
    r.duration = duration;
    r.ease = kDefaultEase;
    r.action = std::move(action);
    r.onComplete = nullptr;
    order_.push_back(index);
    ++live_;
    return TweenHandle(this, index, r.generation);
}

TweenHandle TweenSystem::move(Transform& transform, const vec3& to, float duration) {
    return start(transform.gameObject(),
                 std::make_unique<MoveAction>(transform, to, MoveAction::Mode::World), duration);
}

TweenHandle TweenSystem::localMove(Transform& transform, const vec3& to, float duration) {
    return start(transform.gameObject(),
                 std::make_unique<MoveAction>(transform, to, MoveAction::Mode::Local), duration);
}

TweenHandle TweenSystem::localMoveY(Transform& transform, float y, float duration) {
    return start(
        transform.gameObject(),
        std::make_unique<MoveAction>(transform, vec3(0.0f, y, 0.0f), MoveAction::Mode::LocalY),
        duration);
}

TweenHandle TweenSystem::jump(Transform& transform, const vec3& to, float power, int hops,
                              float duration) {
    // Checked here because start() knows nothing of hops.
    if (hops < 1) {
        throw std::invalid_argument("tween jump on '" + transform.gameObject().name() +
                                    "': hops must be at least 1, got " + std::to_string(hops));
    }
    return start(transform.gameObject(),
                 std::make_unique<JumpAction>(transform, to, power, hops, false), duration);
}

TweenHandle TweenSystem::localJump(Transform& transform, const vec3& to, float power, int hops,
                                   float duration) {
    if (hops < 1) {
        throw std::invalid_argument("tween local jump on '" + transform.gameObject().name() +
                                    "': hops must be at least 1, got " + std::to_string(hops));
    }
    return start(transform.gameObject(),
                 std::make_unique<JumpAction>(transform, to, power, hops, true), duration);
}

TweenHandle TweenSystem::shakeScale(Transform& transform, float duration, float strength,
                                    int vibrato, float randomness, bool fadeOut) {
    return start(transform.gameObject(),
                 std::make_unique<ShakeScaleAction>(transform, scene_.random(), strength, vibrato,
                                                    randomness, fadeOut),
                 duration);
}

TweenHandle TweenSystem::number(Object& owner, float from, float to, float duration,
                                std::function<void(float)> onUpdate) {
    return start(owner, std::make_unique<NumberAction>(from, to, std::move(onUpdate)), duration);
}

void TweenSystem::framePhase(float /*dt*/) {
    // The scene clock, not the frame delta: a tween made during this frame has
    // moved zero seconds so far, just as a delayed call made now counts from now.
    const double now = scene_.time().time;
    // The count is fixed before the walk because callbacks may append to `order_`; tweens added
    // now wait for the next frame. Going by index also survives the vector reallocating.
    const size_t n = order_.size();
    for (size_t i = 0; i < n; ++i) step(order_[i], now);
    sweep();
}

void TweenSystem::step(uint32_t index, double now) {
    Record* r = &slots_[index];
    if (!r->live) return;
    if (!alive(*r)) {
        end(index, false);
        return;
    }
    const double elapsed = now - r->createdAt - r->delay;
    if (elapsed < -kTimeSlack) return;
    // Begin and end can fall in the same step: a frame longer than the whole tween runs begin()
    // and finish() with no apply() between.
    if (!r->begun) {
        r->begun = true;
        r->action->begin();
    }
    // A zero duration always ends here, since elapsed is at least minus the slack by now, so the
    // division below never sees zero.
    if (elapsed + kTimeSlack >= r->duration) {
        end(index, true);
        return;
    }
    const float t = static_cast<float>(elapsed / r->duration);
    // A number tween's update is user code: it may make tweens, which can move
    // the slots, or kill this one, whose action then waits in `retired_`.
    TweenAction* action = r->action.get();
    stepping_ = true;
    // The slack lets a tween start with elapsed slightly negative, hence the floor at 0. The ease
    // is read from the record before apply() runs, while `r` is still valid.
    action->apply(eng::ease(r->ease, std::max(0.0f, t)));
    stepping_ = false;
    retired_.clear();
}

void TweenSystem::end(uint32_t index, bool complete) {
    Record& r = slots_[index];
    if (!r.live) return;
    // Evaluated before the Refs are reset. Completion on a target that is gone or about to be
    // destroyed becomes a silent drop: no end value and no callback.
    const bool callBack = complete && alive(r);
    // Retire the slot before any user code runs, so that a callback sees the
    // tween as over and may start, kill or query tweens freely.
    r.live = false;
    ++r.generation;
    --live_;
    // Everything needed later is moved or copied into locals, because user code below may grow
    // `slots_` and leave `r` dangling.
    std::unique_ptr<TweenAction> action = std::move(r.action);
    std::function<void()> done = std::move(r.onComplete);
    const bool begun = r.begun;
    const GameObject* owner = r.holder.get();
    const std::string objectName = callBack && owner ? owner->name() : std::string();
    r.target.reset();
    r.holder.reset();
    r.link.reset();
    r.linkHolder.reset();
    r.linked = false;
    // The index is still in `order_`, so handing the slot out now would list it twice and step its
    // new tween twice a frame. It waits for sweep(), which removes the old entry first.
    pendingFree_.push_back(index);
    if (!callBack) {
        // The action may be the one whose apply() is still on the stack, so it is parked until
        // step() clears the list. Outside a step it is simply destroyed on return.
        if (stepping_) retired_.push_back(std::move(action));
        return;
    }
    // A tween completed during its delay has not read its start values yet, and finish() may need
    // them, as the scale shake does.
    if (!begun) action->begin();
    action->finish();
    // A faulty callback is the listener's fault, not the tween's: it must not
    // take the frame (and every other tween of it) down with it.
    if (done) scene_.runCallback("Tween", objectName, "onComplete", done);
    if (stepping_) retired_.push_back(std::move(action));
}

void TweenSystem::sweep() {
    // Each dead entry in `order_` has its slot in `pendingFree_`, so an empty list means there is
    // nothing to compact.
    if (pendingFree_.empty()) return;
    size_t w = 0;
    for (size_t i = 0; i < order_.size(); ++i) {
        // Compacts in place and keeps creation order: with slots 4, 1, 7 listed and 1 dead, the
        // result is 4, 7.
        if (slots_[order_[i]].live) order_[w++] = order_[i];
    }
    order_.resize(w);
    free_.insert(free_.end(), pendingFree_.begin(), pendingFree_.end());
    pendingFree_.clear();
}

// Matches the exact object a tween was started on or linked to. A fade started on a component is
// therefore not found through its GameObject, while moves, jumps and scale shakes are registered
// on the GameObject.
int TweenSystem::kill(const Object& target, bool complete) {
    int count = 0;
    // Collect first: completion callbacks may start tweens on the same target.
    std::vector<uint32_t> hits;
    for (uint32_t index : order_) {
        const Record& r = slots_[index];
        if (r.live && (r.target.get() == &target || r.link.get() == &target)) hits.push_back(index);
    }
    for (uint32_t index : hits) {
        // A callback run by an earlier hit may have ended this one already, and it is then not
        // counted. Checking `live` is enough because slots are not reused before a sweep.
        if (!slots_[index].live) continue;
        end(index, complete);
        ++count;
    }
    return count;
}

// Transform tweens are registered on the game object, so the search goes there; it also ends other
// tweens started on or linked to that object.
int TweenSystem::kill(const Transform& transform, bool complete) {
    return kill(static_cast<const Object&>(transform.gameObject()), complete);
}

// Works on a snapshot, so tweens started by completion callbacks along the way survive.
int TweenSystem::killAll(bool complete) {
    std::vector<uint32_t> all;
    for (uint32_t index : order_) {
        if (slots_[index].live) all.push_back(index);
    }
    int count = 0;
    for (uint32_t index : all) {
        if (!slots_[index].live) continue;
        end(index, complete);
        ++count;
    }
    return count;
}

// A tween still waiting out its delay counts as well.
bool TweenSystem::isTweening(const Object& target) const {
    for (uint32_t index : order_) {
        const Record& r = slots_[index];
        if (r.live && (r.target.get() == &target || r.link.get() == &target)) return true;
    }
    return false;
}

}  // namespace eng
