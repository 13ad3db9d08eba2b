#pragma once

#include <string_view>

namespace game {

// The object tags a contact relay can listen for. The tag compared is the
// value's own name.
enum class AllTags : int {
    None = 0,
    Player = 1,
    Childs = 2,
    CollidingObstacle = 3,
    RampEntrance = 4,
    Ramp = 5,
    Gap = 6,
    Boss = 7,
    BossWeapon = 8,
};

// "Player", "Ramp", "BossWeapon"...; throws std::out_of_range for a value that
// is not a tag.
std::string_view tagName(AllTags tag);

}  // namespace game
