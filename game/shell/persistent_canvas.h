#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace game {

// The screen that stays up the whole game: the shell coin total and a button
// whose click the game-state manager raises from code.
class PersistentCanvas : public eng::Component {
  public:
    eng::Ref<eng::Text> coinTxt;
    eng::Ref<eng::Button> btn;

    // Each time it is shown it shows the current total.
    void onEnable() override;

    void showCoinTotal();
};

}  // namespace game
