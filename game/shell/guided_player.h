#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/shell/autoplay.h"
#include "game/shell/pace_report.h"

namespace game {

class Node;

// The built-in player with a plan: it plays the objective chain. Every turn it
// reads the current objective, turns it into the tiles that serve it (a tree
// of the kind it needs, the market, a shop, a site, the objective's enemy) and
// taps the lit tile nearest to them by walking distance. Between throws it
// works the menu that is up through its buttons, as a person would, and waits
// for sales and payments in flight to settle. The per-turn checks are
// AutoPlayer's.
class GuidedPlayer : public AutoPlayer {
  public:
    GuidedPlayer(int turns, uint64_t seed, std::ostream& out);

    // Objectives of the chain done so far, saved ones included.
    int objectivesDone() const { return done_; }
    void printSummary() const override;
    // Keeps a pace report of the run and prints it with the summary.
    void keepPace() { pace_ = std::make_unique<PaceReport>(); }
    const PaceReport* pace() const { return pace_.get(); }

    // Goods are taken to the market once this many are at hand, or the
    // objective's remainder if that is less.
    static constexpr int kSellBatch = 15;
    // Frames the stock must stay unchanged before the next throw.
    static constexpr int kQuietFrames = 30;
    // The longest the player waits between two throws for the board to settle.
    static constexpr int kMaxHoldFrames = 60 * 20;
    // Turns between two trips to empty a workshop.
    static constexpr int kCollectGap = 20;
    // Turns after which a trip to a workshop that is still not reached is given up.
    static constexpr int kCollectTrip = 6;
    // Steps from the player within which a workshop is worth the detour.
    static constexpr int kCollectReach = 15;
    // Coins worth a walk to an area's site before the whole price is at hand.
    static constexpr int kPartPayment = 150;

  private:
    size_t chooseTile(const eng::Scene& scene, const std::vector<Reachable>& tiles) override;
    bool holdTurn(eng::Scene& scene, bool ready) override;
    std::string turnNote() const override;
    void watch(const eng::Scene& scene, int turn, bool midTurn) override;

    // The tiles that serve the current objective; empty when any tile will do.
    std::vector<game::Node*> goalTiles(const eng::Scene& scene);
    std::vector<game::Node*> harvestTiles(int item, bool anyKind) const;
    // What is worth a detour whatever the objective: a die to buy, a pet to
    // free, a workshop to empty, a helper to hire; empty when nothing is.
    std::vector<game::Node*> sideTrip(const eng::Scene& scene, const std::string& step);
    // Tiles that bring `need` coins nearer: the market when the goods at hand
    // cover the rest, trees otherwise; empty once the coins are there.
    std::vector<game::Node*> coinTiles(int need);
    // Presses one button a person would press in the menu that is up; false
    // when no menu asks for anything.
    bool workMenu(eng::Scene& scene);
    void tap(eng::Scene& scene, eng::vec2 point);
    void countCompletions();

    std::string objective_;  // the objective the last turn served
    std::string plan_;       // what the chosen tile was for
    int done_ = 0;
    int total_ = 0;
    bool releasePending_ = false;
    eng::vec2 pressPoint_{0.0f};
    int cooldown_ = 0;
    int quiet_ = 0;
    int held_ = 0;
    std::array<int, 9> lastStock_{};
    // Menus worked during the current stop, so that each is pressed once.
    bool sold_ = false;
    bool upgraded_ = false;
    bool bought_ = false;
    int nextCollect_ = 0;
    // The workshop being walked to: a trip takes several throws, and choosing
    // afresh each throw would drop it half way.
    eng::Ref<game::ProduceShop> collecting_;
    int collectSince_ = 0;
    // When each workshop was last set out for, so that every one gets its turn.
    std::map<const game::ProduceShop*, int> lastTrip_;
    int owedKind_ = -1;  // the kind of goods a building's site is being paid in
    std::unique_ptr<PaceReport> pace_;
};

}  // namespace game
