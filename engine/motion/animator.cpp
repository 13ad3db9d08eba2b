/*
 * Runs a state machine on an object: parameter changes and play() pick a state, enter() starts its
 * clip, and step() advances the clip, sends its events and writes the pose. Requests made while
 * the component is not live are kept in pendingPlay_ or pendingSelect_ and carried out by
 * onEnable(). States and parameters are held as indexes into the current controller, so they mean
 * nothing once it is replaced.
 */
#include "engine/motion/animator.h"

#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/motion/animation_system.h"

namespace eng {

namespace {
// currentState() returns a reference, so the empty answer needs a string that outlives the call.
const std::string kNoState;
}

Animator::Animator(ControllerPtr controller) : controller_(std::move(controller)) {}

// Drops the old state, values and pending requests, because their indexes refer to the old
// controller. The argument is taken by value, so passing controller_ itself restarts the same
// controller.
void Animator::setController(ControllerPtr controller) {
    controller_ = std::move(controller);
    values_.clear();
    state_ = -1;
    pendingPlay_ = -1;
    pendingSelect_ = false;
    playback_.clear();
    binding_.clear();
    if (!controller_) return;
    for (const AnimatorController::Parameter& p : controller_->parameters)
        values_.push_back(p.initial);
    enter(controller_->initialState());
}

// Starts a controller that was given to the constructor, which only stores it. A state or filled
// values show that it was started earlier, for example by setInteger(), and starting over would
// lose those settings.
void Animator::awake() {
    if (controller_ && state_ < 0 && values_.empty()) setController(controller_);
}

void Animator::onEnable() {
    scene().system<AnimationSystem>().add(*this);
    // A pending play() enters its state even if it is the current one, restarting the clip. A
    // pending selection enters only a different state, so an unchanged one goes on from where it
    // stood.
    if (pendingPlay_ >= 0) {
        enter(pendingPlay_);
    } else if (pendingSelect_ && controller_) {
        const int next = controller_->select(values_, state_);
        if (next != state_) enter(next);
    }
    pendingPlay_ = -1;
    pendingSelect_ = false;
}

void Animator::onDisable() {
    if (auto* system = scene().findSystem<AnimationSystem>()) system->remove(*this);
}

int Animator::parameterOrThrow(std::string_view parameter) const {
    if (!controller_) {
        throw std::invalid_argument("animator on '" + gameObject().name() +
                                    "': no controller, so no parameter '" + std::string(parameter) +
                                    "'");
    }
    const int i = controller_->parameterIndex(parameter);
    if (i < 0) {
        throw std::invalid_argument("animator on '" + gameObject().name() + "': controller '" +
                                    controller_->name + "' has no parameter '" +
                                    std::string(parameter) + "'");
    }
    return i;
}

void Animator::setInteger(std::string_view parameter, int value) {
    const int i = parameterOrThrow(parameter);
    // Before awake() the values may not be filled in yet; without this the index below would be
    // out of range.
    if (values_.size() != controller_->parameters.size()) setController(controller_);
    int& slot = values_[static_cast<size_t>(i)];
    // Setting the same value selects nothing, so a state entered by play() stays until a parameter
    // really changes.
    if (slot == value) return;
    slot = value;
    if (!live()) {
        // A later change wins over an earlier play() made while disabled.
        pendingSelect_ = true;
        pendingPlay_ = -1;
        return;
    }
    const int next = controller_->select(values_, state_);
    if (next != state_) enter(next);
}

int Animator::getInteger(std::string_view parameter) const {
    const int i = parameterOrThrow(parameter);
    // Until the values are filled in, the start value is the answer.
    if (static_cast<size_t>(i) >= values_.size())
        return controller_->parameters[static_cast<size_t>(i)].initial;
    return values_[static_cast<size_t>(i)];
}

void Animator::play(std::string_view state) {
    if (!controller_) {
        throw std::invalid_argument("animator on '" + gameObject().name() +
                                    "': no controller, so no state '" + std::string(state) + "'");
    }
    const int s = controller_->stateIndex(state);
    if (s < 0) {
        throw std::invalid_argument("animator on '" + gameObject().name() + "': controller '" +
                                    controller_->name + "' has no state '" + std::string(state) +
                                    "'");
    }
    if (values_.size() != controller_->parameters.size()) setController(controller_);
    if (!live()) {
        // The last request wins: this drops a pending selection, just as setInteger() drops a
        // pending play.
        pendingPlay_ = s;
        pendingSelect_ = false;
        return;
    }
    enter(s);
}

const std::string& Animator::currentState() const {
    if (!controller_ || state_ < 0) return kNoState;
    return controller_->states[static_cast<size_t>(state_)].name;
}

// A clip of 0.5 s played for 0.75 s gives 1.5; a state without a clip gives 0.
float Animator::normalizedTime() const {
    const AnimationClipPtr& clip = playback_.clip();
    if (!clip) return 0.0f;
    return static_cast<float>(playback_.played() / clip->length);
}

void Animator::enter(int state) {
    state_ = state;
    // Counted even when the same state is entered again, so step() also notices a restart made by
    // a handler.
    ++entries_;
    if (state < 0) {
        playback_.clear();
        binding_.clear();
        return;
    }
    playback_.start(controller_->states[static_cast<size_t>(state)].clip);
    // Parts are looked up at the first step, so that a model whose parts are
    // made after its Animator is still found.
    needsBind_ = true;
}

void Animator::step(float dt) {
    if (!controller_ || state_ < 0 || !live()) return;
    const AnimatorState& s = controller_->states[static_cast<size_t>(state_)];
    if (needsBind_) {
        binding_.bind(transform(), s.clip);
        needsBind_ = false;
    }
    const uint64_t entry = entries_;
    const Ref<Animator> self(this);
    // Destroys are deferred to the end of the frame, so `this` outlives a
    // handler that destroys the object; a handler that leaves the state or
    // switches the machine off ends the step.
    const auto stillHere = [&] { return self && entries_ == entry && live(); };
    // The speeds multiply: a dt of 0.02 at speed 2 in a state of speed 0.5 advances 0.02 s. A
    // handler may call setController() and so release the controller that s points into; do not
    // use s after this call.
    playback_.advance(static_cast<double>(dt) * speed * s.speed, [&](const std::string& message) {
        gameObject().sendMessage(message);
        return stillHere();
    });
    // After a handler has entered another state, playback_ belongs to the new state while binding_
    // still holds the old clip's parts, so no pose may be written until the next step has bound
    // again.
    if (!stillHere()) return;
    binding_.apply(playback_.localTime());
}

}  // namespace eng
