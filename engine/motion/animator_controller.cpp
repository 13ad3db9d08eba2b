/*
 * Holds the rules that pick a state from integer parameters, and the builder that assembles and
 * checks those rules. ControllerBuilder turns parameter names into indexes as conditions are
 * added, so matches() only compares integers. Mistakes in conditions are remembered and thrown by
 * build(), which keeps the chained calls simple. matches() and select() do no range checks; they
 * count on a validated controller and on one value per parameter, in declaration order.
 */
#include "engine/motion/animator_controller.h"

#include <cmath>
#include <stdexcept>

namespace eng {

int AnimatorController::parameterIndex(std::string_view parameter) const {
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == parameter) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::stateIndex(std::string_view state) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == state) return static_cast<int>(i);
    }
    return -1;
}

// An empty condition list counts as no match, although all of its conditions hold trivially.
// Otherwise select() would pick a state meant to be reached only by play().
bool AnimatorController::matches(int state, const std::vector<int>& values) const {
    const AnimatorState& s = states[static_cast<size_t>(state)];
    if (s.when.empty()) return false;
    for (const AnimatorState::Condition& c : s.when) {
        if (values[static_cast<size_t>(c.parameter)] != c.value) return false;
    }
    return true;
}

// With Idle on value 0 and Walk on value 1, going from Idle to 1 finds that Idle no longer holds
// and returns Walk; a value of 5 matches neither, so the current state stays.
int AnimatorController::select(const std::vector<int>& values, int current) const {
    // The current state is asked first, so an earlier declared state that also matches does not
    // take over.
    if (current >= 0 && matches(current, values)) return current;
    for (size_t i = 0; i < states.size(); ++i) {
        if (matches(static_cast<int>(i), values)) return static_cast<int>(i);
    }
    return current;
}

// An explicit default wins over the start values. With no current state to fall back on, select()
// returns -1 if nothing matches, and the first state is used.
int AnimatorController::initialState() const {
    if (states.empty()) return -1;
    if (defaultState >= 0) return defaultState;
    std::vector<int> values;
    values.reserve(parameters.size());
    for (const Parameter& p : parameters) values.push_back(p.initial);
    const int s = select(values, -1);
    return s >= 0 ? s : 0;
}

// Stops at the first problem. Names must be unique because parameterIndex() and stateIndex()
// return the first match, which would leave a second one of that name out of reach.
void AnimatorController::validate() const {
    const std::string where = "animator controller '" + name + "': ";
    if (name.empty()) throw std::invalid_argument("animator controller: a controller needs a name");
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name.empty()) {
            throw std::invalid_argument(where + "parameter " + std::to_string(i) + " has no name");
        }
        for (size_t j = 0; j < i; ++j) {
            if (parameters[j].name == parameters[i].name) {
                throw std::invalid_argument(where + "parameter '" + parameters[i].name +
                                            "' is declared twice");
            }
        }
    }
    for (size_t i = 0; i < states.size(); ++i) {
        const AnimatorState& s = states[i];
        if (s.name.empty())
            throw std::invalid_argument(where + "state " + std::to_string(i) + " has no name");
        for (size_t j = 0; j < i; ++j) {
            if (states[j].name == s.name) {
                throw std::invalid_argument(where + "state '" + s.name + "' is declared twice");
            }
        }
        // Zero is allowed and holds the clip still; NaN and infinity are refused along with
        // negative speeds.
        if (!std::isfinite(s.speed) || s.speed < 0.0f) {
            throw std::invalid_argument(where + "state '" + s.name + "': speed " +
                                        std::to_string(s.speed) + " must be zero or more");
        }
        for (const AnimatorState::Condition& c : s.when) {
            // matches() indexes the values with this number unchecked, so a bad one must be caught
            // here.
            if (c.parameter < 0 || c.parameter >= static_cast<int>(parameters.size())) {
                throw std::invalid_argument(where + "state '" + s.name +
                                            "': condition on an unknown parameter");
            }
        }
        if (s.clip) s.clip->validate();
    }
    // Only the upper end is tested, since a negative index means that no default was chosen.
    if (defaultState >= static_cast<int>(states.size())) {
        throw std::invalid_argument(where + "default state index out of range");
    }
}

ControllerBuilder::ControllerBuilder(std::string name) {
    controller_.name = std::move(name);
}

ControllerBuilder& ControllerBuilder::parameter(std::string name, int initial) {
    controller_.parameters.push_back({std::move(name), initial});
    return *this;
}

ControllerBuilder& ControllerBuilder::state(std::string name, AnimationClipPtr clip, float speed) {
    AnimatorState s;
    s.name = std::move(name);
    s.clip = std::move(clip);
    s.speed = speed;
    controller_.states.push_back(std::move(s));
    return *this;
}

// Adds to the state declared last, so several calls in a row must all hold for that state.
// Parameters are only ever appended, so the stored index stays right when more are declared later.
ControllerBuilder& ControllerBuilder::when(std::string_view parameter, int value) {
    // Later conditions are ignored after a mistake, so build() reports the first one.
    if (!error_.empty()) return *this;
    const std::string where = "animator controller '" + controller_.name + "': ";
    if (controller_.states.empty()) {
        error_ = where + "condition on '" + std::string(parameter) + "' before any state";
        return *this;
    }
    const int p = controller_.parameterIndex(parameter);
    if (p < 0) {
        error_ = where + "state '" + controller_.states.back().name + "': condition on '" +
                 std::string(parameter) + "', which is not a declared parameter";
        return *this;
    }
    controller_.states.back().when.push_back({p, value});
    return *this;
}

// Only the name is kept; build() looks it up, so the default may be named before its state is
// declared.
ControllerBuilder& ControllerBuilder::defaultState(std::string name) {
    defaultName_ = std::move(name);
    return *this;
}

ControllerPtr ControllerBuilder::build() const {
    if (!error_.empty()) throw std::invalid_argument(error_);
    // Works on a copy, so the default index is resolved without changing the builder, which can be
    // extended and built again.
    AnimatorController c = controller_;
    if (!defaultName_.empty()) {
        c.defaultState = c.stateIndex(defaultName_);
        if (c.defaultState < 0) {
            throw std::invalid_argument("animator controller '" + c.name + "': default state '" +
                                        defaultName_ + "' is not a declared state");
        }
    }
    c.validate();
    return std::make_shared<const AnimatorController>(std::move(c));
}

}  // namespace eng
