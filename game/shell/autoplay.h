#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng {
class Scene;
}

namespace game {

class Node;

// The built-in player: plays whole turns through the same pointer input a
// person uses. Each frame it looks at the board and, when it is its move,
// pushes a press or a release: on the dice button, then on a lit tile once the
// view has settled, then it waits for the dice button to come back. A turn
// must end with the player on the tapped tile, unless a fight or a pet's site
// stopped him. Players with a plan derive from it: they choose the tile and may hold the
// turn back between throws to work a menu; the checks stay the same.
class AutoPlayer {
  public:
    AutoPlayer(int turns, uint64_t seed, std::ostream& out);
    virtual ~AutoPlayer() = default;

    // Called before every frame; false once every turn is played or it gave up.
    bool beforeFrame(eng::Scene& scene);

    int turnsPlayed() const { return played_; }
    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }
    // "autoplay: 50 turns, 163 steps rolled, ..." once finished.
    virtual void printSummary() const;

    // A turn that takes longer than this much game time is reported as stuck.
    static constexpr double kTurnBudgetSeconds = 90.0;
    // Between turns, the longest the board may stay unready for a throw
    // (menu work and waits included) before the run is reported as stuck.
    static constexpr double kWaitBudgetSeconds = 180.0;
    // How long a shop's panel may hold a move before this player closes it.
    static constexpr double kPanelGraceSeconds = 2.0;

    // Presses are marked as the game's own (auto play inside the game), not
    // as a person's (a test, the headless runner).
    void setFromGame(bool fromGame) { fromGame_ = fromGame; }
    // Takes over a turn whose throw someone else started: once the tiles are
    // lit, the player chooses one as if it had thrown.
    void joinThrow();

  protected:
    // A lit tile and the screen point whose tap ray really hits it.
    struct Reachable {
        game::Node* node = nullptr;
        eng::vec2 point{0.0f};
    };
    // Every lit tile a tap can reach, shuffled, tiles that hold an enemy last.
    std::vector<Reachable> reachableTiles(eng::Scene& scene);
    // Which of `tiles` (never empty) to tap; this player takes the first.
    virtual size_t chooseTile(const eng::Scene& scene, const std::vector<Reachable>& tiles);
    // Asked every frame before a throw; `ready` is true once the board waits
    // for the dice button. While it returns true the throw waits (a derived
    // player uses those frames to press a menu's buttons).
    virtual bool holdTurn(eng::Scene& scene, bool ready);
    // Appended to the turn's line.
    virtual std::string turnNote() const { return {}; }
    // Called at the start of every frame with the turn being played (the next
    // one between turns); for players that keep a record of the run.
    virtual void watch(const eng::Scene& /*scene*/, int /*turn*/, bool /*midTurn*/) {}

    std::ostream& out() const { return out_; }
    bool fromGame() const { return fromGame_; }
    void fail(const std::string& why);

  private:
    enum class Phase {
        WaitDice,
        ReleaseClose,
        PressDice,
        ReleaseDice,
        WaitTiles,
        PressTile,
        ReleaseTile,
        WaitWalk
    };

    bool pickTile(eng::Scene& scene);

    const int turns_;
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
    // The pet site the walk stepped onto, which ends a walk where it stands.
    int petRow_ = -1, petCol_ = -1;
    int roll_ = 0;
    int settleFrames_ = 0;
    int blockedFrames_ = 0;
    bool fought_ = false;
    double turnStart_ = 0.0;
    double waitStart_ = 0.0;
    double panelSince_ = -1.0;
    std::optional<eng::vec2> closeAt_;  // a Close pressed during a move, released next frame
    long stepsRolled_ = 0;
    bool fromGame_ = false;
    std::string failure_;
};

}  // namespace game
