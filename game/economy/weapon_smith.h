#pragma once

#include <vector>

#include "engine/core/component.h"
#include "game/economy/weapon_stats.h"

namespace game {

// The weapon smith's records; the walker reads them to arm the player. Buying
// and upgrading arrive with the smith's shop.
class WeaponSmith : public eng::Component {
public:
    std::vector<WeaponStats> weaponsStat;

    // The saved damage and ownership of each weapon (defaults: the scene values).
    void start() override;
};

}  // namespace game
