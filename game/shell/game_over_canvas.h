#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class Text;
}

namespace game {

class AnimationStatesHolder;

// The end-of-level screen after a loss: the character's lose pose and the
// coins of the level.
class GameOverCanvas : public eng::Component {
  public:
    eng::Ref<eng::Text> countAdding;
    int finalCoins = 0;
    eng::Ref<AnimationStatesHolder> animPlayerWin;

    void onEnable() override;

    int valueShown() const { return valueToAdd; }

  private:
    int valueToAdd = 0;
};

}  // namespace game
