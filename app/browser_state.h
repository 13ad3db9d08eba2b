#pragma once

#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace eng {
class Scene;
}

namespace app {

// What a browser test reads of a running game, through the page's test hook:
// the player's tile and whether a turn is under way, the throws counted and
// the objectives done (saved progress), the dice button's centre
// and whether it takes a throw now, and every lit tile with the screen point a
// tap must hit to reach it. Points are scaled by `toPage` (drawable pixels to
// the page's CSS pixels) and measured from the top-left, as the page does.
nlohmann::json browserState(eng::Scene& scene, eng::vec2 toPage);

}  // namespace app
