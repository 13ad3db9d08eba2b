#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/util/presentation/animator_state_index.h"

namespace eng {
class Animator;
}

namespace game {

// Switches a character between its idle, run, win and lose poses through the
// "State" parameter of its state machine; the machine maps values to poses.
class AnimationStatesHolder : public eng::Component {
  public:
    AnimatorStateIndex AnimationStates;
    eng::Ref<eng::Animator> MainAnimator;

    void SetIdleAnimation() { SetAnimation(AnimationStates.idleState); }
    void SetRunAnimation() { SetAnimation(AnimationStates.runState); }
    void SetWinAnimation() { SetAnimation(AnimationStates.happyState); }
    void SetLoseAnimation() { SetAnimation(AnimationStates.sadState); }

  private:
    void SetAnimation(int index);
};

}  // namespace game
