#pragma once

#include <string>

#include "engine/core/handle.h"
#include "game/economy/weapon_name.h"

namespace eng {
class GameObject;
}

namespace game {

// One weapon of the smith: whether it is owned, what a blow with it yields,
// and its model in the player's hand.
struct WeaponStats {
    WeaponName type = WeaponName::Axe;
    int damage = 1;
    int cost = 0;
    int boughtVal = 0;  // 1 when owned
    eng::Ref<eng::GameObject> weaponObj;
    std::string stepName;
};

}  // namespace game
