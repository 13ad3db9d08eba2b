#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/motion/animator_controller.h"
#include "engine/motion/clip_playback.h"

namespace eng {

// An animation state machine on a character: integer parameters select states
// (see AnimatorController for the rule), each state plays its clip, the clip's
// events call onMessage on the components of this object, and the clip's pose
// is written into the named parts' local transforms, which is what the renderer
// draws. Stepped by AnimationSystem in the frame phase, after the tweens.
//
// While disabled or inactive the machine does nothing at all: no time passes,
// no event fires and no part moves. Parameters set meanwhile are kept, and the
// state they select (or the last state asked for by play) is entered when the
// machine is enabled again.
class Animator : public Component {
  public:
    Animator() = default;
    explicit Animator(ControllerPtr controller);

    // Starts over: parameters at their start values, the initial state entered.
    void setController(ControllerPtr controller);
    const ControllerPtr& controller() const { return controller_; }

    // Unknown names, or a machine without a controller, throw
    // std::invalid_argument naming the object and the parameter.
    void setInteger(std::string_view parameter, int value);
    int getInteger(std::string_view parameter) const;

    // Enters a state by name from its start (even when already in it).
    void play(std::string_view state);

    // Empty when there is no state.
    const std::string& currentState() const;
    bool isInState(std::string_view state) const { return currentState() == state; }
    // Seconds played in the current state (speed applied), and that over the
    // clip's length (past 1 once a looping clip has come round).
    float stateTime() const { return static_cast<float>(playback_.played()); }
    float normalizedTime() const;

    // Multiplies every state's own speed.
    float speed = 1.0f;

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    // One frame of the machine; AnimationSystem calls it.
    void step(float dt);

  private:
    int parameterOrThrow(std::string_view parameter) const;
    void enter(int state);
    bool live() const { return isActiveAndEnabled(); }

    ControllerPtr controller_;
    std::vector<int> values_;
    int state_ = -1;
    uint64_t entries_ = 0;  // bumped by each entry, so events can tell a state was left
    int pendingPlay_ = -1;
    bool pendingSelect_ = false;
    bool needsBind_ = false;
    ClipPlayback playback_;
    PoseBinding binding_;
};

}  // namespace eng
