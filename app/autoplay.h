#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <random>
#include <string>

#include "engine/core/math.h"

namespace eng {
class Scene;
}

namespace app {

// The built-in player: plays whole turns through the same pointer input a
// person uses. Each frame it looks at the board and, when it is its move,
// pushes a press or a release: on the dice button, then on a lit tile once the
// view has settled, then it waits for the dice button to come back. A turn
// must end with the player on the tapped tile, unless a fight stopped him.
class AutoPlayer {
  public:
    AutoPlayer(int turns, uint64_t seed, std::ostream& out);

    // Called before every frame; false once every turn is played or it gave up.
    bool beforeFrame(eng::Scene& scene);

    int turnsPlayed() const { return played_; }
    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }
    // "autoplay: 50 turns, 163 steps rolled, ..." once finished.
    void printSummary() const;

    // A turn that takes longer than this much game time is reported as stuck.
    static constexpr double kTurnBudgetSeconds = 90.0;

  private:
    enum class Phase {
        WaitDice,
        PressDice,
        ReleaseDice,
        WaitTiles,
        PressTile,
        ReleaseTile,
        WaitWalk
    };

    void fail(const std::string& why);
    bool pickTile(eng::Scene& scene);

    int turns_;
    int played_ = 0;
    std::mt19937_64 rng_;
    std::ostream& out_;
    Phase phase_ = Phase::WaitDice;
    eng::vec2 point_{0.0f};
    int targetRow_ = -1, targetCol_ = -1;
    // The tapped tile held an enemy, or an enemy defeated the player: the turn
    // may end off the tapped tile.
    bool fight_ = false;
    bool defeated_ = false;
    int roll_ = 0;
    int settleFrames_ = 0;
    int blockedFrames_ = 0;
    bool fought_ = false;
    double turnStart_ = 0.0;
    long stepsRolled_ = 0;
    std::string failure_;
};

}  // namespace app
