/*
 * Picks a random clip on enabling and tells the animator by number and by name.
 */
#include "game/util/presentation/character_animation_play.h"

#include "engine/core/random.h"
#include "engine/motion/animator.h"

namespace game {

void CharacterAnimationPlay::onEnable() {
    eng::Animator* a = anim.get();
    if (!a || clips.empty()) return;
    const int pick = random().range(0, static_cast<int>(clips.size()));
    // With three clips this sets 1 to 3, leaving 0 for TurnOff().
    a->setInteger(animStateName, pick + 1);
    if (const eng::AnimationClipPtr& clip = clips[static_cast<size_t>(pick)]) a->play(clip->name);
}

void CharacterAnimationPlay::TurnOff() {
    if (eng::Animator* a = anim.get()) a->setInteger(animStateName, 0);
}

}  // namespace game
