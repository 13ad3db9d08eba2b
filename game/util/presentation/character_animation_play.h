#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/motion/animation_clip.h"

namespace eng {
class Animator;
}

namespace game {

// Plays one of a character's clips at random each time it is switched on: the
// parameter `animStateName` goes to the clip's place in the list plus one and
// the state named like the clip starts. Without clips it does nothing.
class CharacterAnimationPlay : public eng::Component {
  public:
    std::vector<eng::AnimationClipPtr> clips;
    eng::Ref<eng::Animator> anim;
    std::string animStateName = "State";

    void onEnable() override;

  private:
    void TurnOff();
};

}  // namespace game
