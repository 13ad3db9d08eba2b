#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class Text;
}

namespace game {

// The end-of-level screen after a loss.
class GameOverCanvas : public eng::Component {
  public:
    eng::Ref<eng::Text> countAdding;
    int finalCoins = 0;

    void onEnable() override;

    int valueShown() const { return valueToAdd; }

  private:
    int valueToAdd = 0;
};

}  // namespace game
