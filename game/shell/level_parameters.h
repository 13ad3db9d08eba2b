#pragma once

#include <memory>
#include <string>
#include <vector>

namespace game {

// Tuning values of one level. Levels of this game need none of their own yet;
// the type is where they would go.
struct LevelParameters {};

using LevelParametersPtr = std::shared_ptr<const LevelParameters>;

// One row of the level upgrade table.
struct Parameters {
    std::string name;
    int level = 0;
    int upgradeRequiredCoins = 0;
    int perKillCoins = 0;
};

// The upgrade table of levels: prices and rewards by level. Scene data that no
// behaviour reads.
struct UpgradeParameter {
    std::vector<Parameters> AllLevelUpgradeSystem;
};

}  // namespace game
