#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class GameObject;
}

namespace game {

// The panel that presents a newly won die: a still copy of the die, drawn by
// the interface camera, for as long as the panel is shown.
class DiceUnlock : public eng::Component {
  public:
    eng::Ref<eng::GameObject> diceSpawn;
    std::string currentDice;  // template of the die to present
    eng::Ref<eng::GameObject> tempDice;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace game
