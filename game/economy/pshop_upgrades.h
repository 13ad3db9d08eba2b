#pragma once

#include "engine/core/handle.h"

namespace eng {
class Button;
class GameObject;
class Text;
}  // namespace eng

namespace game {

class ProduceShop;

// One row of the town hall's upgrade pop-up: a workshop's upgrade, or the
// helpers when `shop` is empty. Prices rise by `incVal` after each purchase.
struct PshopUpgrades {
    eng::Ref<eng::GameObject> shopCam;  // view of the workshop, shown briefly after a purchase
    eng::Ref<eng::GameObject> shopBg;   // the row's panel; hidden until its workshop is registered
    eng::Ref<eng::Button> button;
    int upgradeCost = 0;
    int incVal = 0;  // price rise per purchase
    int incCap = 0;  // capacity gained per purchase; helpers gained on the helper row
    eng::Ref<ProduceShop> shop;
    eng::Ref<eng::Text> costTxt;
    eng::Ref<eng::Text> currCap;
    eng::Ref<eng::Text> tobeCap;
    bool isActive = false;
};

}  // namespace game
