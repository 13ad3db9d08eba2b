#pragma once

#include <vector>

#include "engine/core/handle.h"
#include "game/dice/dice_type.h"
#include "game/dice/dice_up_property.h"

namespace eng {
class GameObject;
class Image;
class Text;
}  // namespace eng

namespace game {

// One die kind in the shop, with its six faces in face order.
struct DiceUps {
    DiceType type = DiceType::Red;
    std::vector<DiceUpProperty> diceProperty;
    eng::Ref<eng::Image> switchBg;
    eng::Ref<eng::GameObject> SwitchObj;
    eng::Ref<eng::GameObject> showObj;
    eng::Ref<eng::Text> calTxt;  // this kind's number in the sum display
};

}  // namespace game
