#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/motion/animation_clip.h"

namespace eng {

// One state of a state machine: the clip it plays (none: a still pose), its
// speed, and the parameter values that select it.
struct AnimatorState {
    struct Condition {
        int parameter = 0;  // index into the controller's parameters
        int value = 0;
    };
    std::string name;
    AnimationClipPtr clip;
    float speed = 1.0f;
    std::vector<Condition> when;  // all must hold; empty: reached only by play()
};

// The shared, immutable description of a state machine: integer parameters
// with their start values and the states. Selection rule: when a parameter
// changes, the machine stays in its state if that state's conditions still
// hold; otherwise it enters the first state, in declaration order, whose
// conditions all hold; if none does, it stays. So "a state per value" is one
// condition per state.
class AnimatorController {
  public:
    struct Parameter {
        std::string name;
        int initial = 0;
    };

    std::string name;
    std::vector<Parameter> parameters;
    std::vector<AnimatorState> states;
    int defaultState = -1;  // -1: the first state matching the start values, else state 0

    int parameterIndex(std::string_view parameter) const;
    int stateIndex(std::string_view state) const;
    // The state entered at the start, or -1 without states.
    int initialState() const;
    // The state for these parameter values, starting from `current` (-1: none).
    int select(const std::vector<int>& values, int current) const;
    bool matches(int state, const std::vector<int>& values) const;

    // Throws std::invalid_argument naming the controller, state and problem.
    void validate() const;
};

using ControllerPtr = std::shared_ptr<const AnimatorController>;

// How content writes a state machine:
//
//   ControllerPtr player = ControllerBuilder("player")
//       .parameter("Player")
//       .state("Idle", idle).when("Player", 0)
//       .state("Walk", walk).when("Player", 1)
//       .state("Strike", chop).when("Player", 2)
//       .build();
//
// Clip events (ClipBuilder::event) carry the blows: an event "hit" at 0.3 s of
// "chop" calls onMessage("hit") on the components of the animated object.
class ControllerBuilder {
  public:
    explicit ControllerBuilder(std::string name);

    ControllerBuilder& parameter(std::string name, int initial = 0);
    ControllerBuilder& state(std::string name, AnimationClipPtr clip, float speed = 1.0f);
    // A condition on the state declared last; the parameter must be declared.
    ControllerBuilder& when(std::string_view parameter, int value);
    ControllerBuilder& defaultState(std::string name);

    // Validates; throws std::invalid_argument on the first problem found,
    // including a condition on an unknown parameter.
    ControllerPtr build() const;

  private:
    AnimatorController controller_;
    std::string defaultName_;
    std::string error_;  // the first problem met while building, reported by build()
};

}  // namespace eng
