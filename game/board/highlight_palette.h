#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace game {

// The colours a tile takes while a throw is being chosen. They multiply the
// tile's own colours, so they are tuned against the grass. Every highlight of
// the board comes from one palette, so a second palette is a swap.
struct HighlightPalette {
    std::string name;
    eng::vec4 reach{1.0f};    // a tile in reach
    eng::vec4 special{1.0f};  // a tile in reach with work on it (tree, building)
    eng::vec4 own{1.0f};      // the tile the player stands on
    eng::vec4 refused{1.0f};  // the short flash of a tap out of reach
};

// How the lit tiles breathe: their colour rises by up to `amount` (0 keeps
// them still) and falls back once every `period` seconds.
struct HighlightPulse {
    float amount = 0.0f;
    float period = 1.0f;
};

}  // namespace game
