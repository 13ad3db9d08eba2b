#pragma once

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "engine/core/handle.h"

namespace eng {
class Scene;
}

namespace game {

// What a run of the built-in player looked like from the player's side: when
// each objective of the chain came up and when it was done, counted in turns,
// and which parts of the island were used and when first. It only reads the
// board, so watching changes nothing in the game.
class ProduceShop;
class SavingPet;
class TownHall;
class Warehouse;

class PaceReport {
  public:
    // `turn` is the turn being played, or the next one between turns;
    // `midTurn` tells which. Called every frame.
    void observe(const eng::Scene& scene, int turn, bool midTurn);

    struct Objective {
        std::string name;
        int began = 0;             // 0: never came up
        int ended = 0;             // 0: not done in this run
        bool doneAtStart = false;  // done in the saved progress already
    };
    struct Feature {
        int first = 0;  // the turn it was first reached
        int times = 0;
    };

    const std::vector<Objective>& objectives() const { return objectives_; }
    const std::map<std::string, Feature>& features() const { return features_; }
    int defeats() const { return defeats_; }
    int defeatsBy(int turn) const;
    // The turn of the first coins spent on something; 0 if none.
    int firstPurchase() const { return firstPurchase_; }

    // The table, one "pace: " line per row, then the features and the defeats.
    void print(std::ostream& out) const;

  private:
    void reach(const std::string& feature, int turn);
    // Counts a rise of `now` over the value last seen under `key` as one use.
    void rise(const std::string& key, int now, int turn);

    // The buildings and sites watched, found once: looking them up every
    // frame would slow the run several times over.
    bool found_ = false;
    eng::Ref<TownHall> hall_;
    eng::Ref<Warehouse> warehouse_;
    std::vector<eng::Ref<ProduceShop>> workshops_;
    std::vector<eng::Ref<SavingPet>> pets_;

    std::vector<Objective> objectives_;
    std::map<std::string, Feature> features_;
    std::map<std::string, int> last_;
    std::map<std::string, int> lastTurn_;
    std::vector<int> defeatTurns_;
    int defeats_ = 0;
    bool down_ = false;
    int coins_ = -1;
    int firstPurchase_ = 0;
};

}  // namespace game
