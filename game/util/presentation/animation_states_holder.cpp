/*
 * Writes the chosen pose number to the animator, or does nothing without one.
 */
#include "game/util/presentation/animation_states_holder.h"

#include "engine/motion/animator.h"

namespace game {

void AnimationStatesHolder::SetAnimation(int index) {
    if (eng::Animator* a = MainAnimator.get()) a->setInteger("State", index);
}

}  // namespace game
