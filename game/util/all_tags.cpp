/*
 * Maps each tag to its spelling for comparison with an object's tag. The views refer to string
 * literals, so callers may keep them.
 */
#include "game/util/all_tags.h"

#include <stdexcept>
#include <string>

namespace game {

std::string_view tagName(AllTags tag) {
    switch (tag) {
        case AllTags::None:
            return "None";
        case AllTags::Player:
            return "Player";
        case AllTags::Childs:
            return "Childs";
        case AllTags::CollidingObstacle:
            return "CollidingObstacle";
        case AllTags::RampEntrance:
            return "RampEntrance";
        case AllTags::Ramp:
            return "Ramp";
        case AllTags::Gap:
            return "Gap";
        case AllTags::Boss:
            return "Boss";
        case AllTags::BossWeapon:
            return "BossWeapon";
    }
    // Reached by a number cast to the enum that matches no case, such as 9.
    throw std::out_of_range("AllTags: " + std::to_string(static_cast<int>(tag)) + " is not a tag");
}

}  // namespace game
