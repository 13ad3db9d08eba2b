#pragma once

#include <string>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/economy/weapon_name.h"

namespace eng {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace eng

namespace game {

// One weapon of the smith: whether it is owned, what a blow with it yields,
// its price, its model in the player's hand and its row in the smith's menu.
struct WeaponStats {
    WeaponName type = WeaponName::Axe;
    eng::Ref<eng::GameObject> unlockObj;   // the row's look while not bought
    eng::Ref<eng::GameObject> upgradeObj;  // the row's look once bought
    eng::Ref<eng::GameObject> weaponObj;
    int damage = 1;
    int incVal = 1;  // damage gained per upgrade
    int cost = 0;
    int costInc = 0;  // price rise per purchase
    eng::Ref<eng::Button> button;
    eng::Ref<eng::Text> costText;
    eng::Ref<eng::Text> currDamage;
    eng::Ref<eng::Text> TobeDamage;
    int boughtVal = 0;  // 1 when owned
    std::string stepName;
    eng::Ref<eng::Image> mainImg;
};

}  // namespace game
