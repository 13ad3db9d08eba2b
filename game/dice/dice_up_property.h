#pragma once

#include "engine/core/handle.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

namespace game {

// One face of a die kind in the shop: its level and the price of its next upgrade.
struct DiceUpProperty {
    int cost = 0;
    eng::Ref<eng::Text> costTxt;
    eng::Ref<eng::Button> button;
    eng::Ref<eng::Image> DiceBg;
    int num = 0;  // face level: the face counts num + 1
};

}  // namespace game
