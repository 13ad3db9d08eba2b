#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {
class GameObject;
}

namespace game {

// Puts the point the dice are thrown from beside the player, offset in world
// axes, so that the dice come down on the same side of the player whichever
// way he faces. The dice come to rest along a line on the board's z axis; near
// the shore the point slides along that axis, to the player's other side or
// into the next column, until the whole line lies over tiles, so that the
// dice neither pile up against the shore walls nor wedge against each other
// there; tiles with a tree or a building on them do not count, since a die
// there is hidden. Where no line fits, the one with the most room is taken.
class DiceSpawnPoint : public eng::Component {
  public:
    eng::Ref<eng::GameObject> target;
    eng::vec3 offset{0.0f};
    // Where the dice come to rest, along z from the throw point, and how far
    // to either side of its line.
    float landingBack = 7.3f;
    float landingAhead = 4.0f;
    float landingHalfWidth = 0.9f;
    float shiftStep = 1.5f;
    int maxShifts = 4;
    // Beside the player first, then a column over.
    float farSide = 4.5f;

    // Moves the point to where a throw from beside the player lands clear,
    // on the board as it is now: called as the dice leave the hand, since
    // trees grow back and buildings open between throws.
    void placeNow();

    // The throw point for a player standing at `at`.
    eng::vec3 placeFor(const eng::vec3& at) const;
    // How many sample points of the landing line of a throw from `from` lie
    // over a tile, out of landingSamples().
    int landingOnTiles(const eng::vec3& from) const;
    int landingSamples() const;

  private:
    // The same count, given up (returning at most `toBeat`) once it can no
    // longer come out above `toBeat`.
    int landingOnTiles(const eng::vec3& from, int toBeat) const;
};

}  // namespace game
