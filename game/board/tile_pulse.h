#pragma once

#include "engine/core/component.h"

namespace game {

// Lets the lit tiles breathe, so that what is in reach catches the eye even in
// a still picture's neighbour frames. It recolours the shared reach materials
// around the palette's colours; the tile the player stands on stays still.
class TilePulse : public eng::Component {
  public:
    void update() override;
    // The brightening at game time `t`: 1 at rest, up to 1 + amount.
    static float gain(float t, float amount, float period);
};

}  // namespace game
