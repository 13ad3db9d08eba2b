// The built-in player's per-turn check on the shipped island when a walk
// crosses a pet's site: the site stops any walk that steps onto it, so the turn
// ends there and not on the tapped tile, and that is no fault of the game.

#include <gtest/gtest.h>

#include <sstream>

#include "game/shell/autoplay.h"
#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/services/key_value_store.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/combat/saving_pet.h"
#include "game/dice/dice_manager.h"
#include "game/shell/ui_manager.h"
#include "tests/testing/headless.h"

namespace {

using testing_support::Headless;

// Taps the tile it is told to whenever that tile is in reach.
class TapTile : public game::AutoPlayer {
  public:
    TapTile(const game::Node* want, std::ostream& out) : AutoPlayer(1, 1, out), want_(want) {}

  private:
    size_t chooseTile(const eng::Scene&, const std::vector<Reachable>& tiles) override {
        for (size_t i = 0; i < tiles.size(); ++i) {
            if (tiles[i].node == want_) return i;
        }
        return 0;
    }
    const game::Node* want_;
};

game::Node& tileAt(int row, int col) {
    return *game::GameManager::Instance->Row_Col.at(static_cast<size_t>(row))
                .rows.at(static_cast<size_t>(col));
}

}  // namespace

TEST(AutoplayPet, AWalkStoppedByADogsCageIsNoFailedTurn) {
    const content::IslandData data =
        content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json");
    Headless h;
    eng::KeyValueStore& kv = h.scene.system<eng::KeyValueStore>();
    for (const content::AreaData& a : data.areas) kv.setInt(a.name, 1);  // all land open
    // Every face of the first die shows two: the walk is the tap two tiles on.
    for (int face = 0; face < 6; ++face)
        kv.setInt(game::DiceManager::faceKey(game::DiceType::Red, face, "Num"), 1);
    h.scene.input().setScreenSize({540.0f, 960.0f});
    h.load(content::islandScene(data));
    ASSERT_TRUE(h.runUntil([] { return game::UiManager::IsPlaying(); }, 600));
    h.advance(0.5);

    game::SavingPet* dog = nullptr;
    for (game::SavingPet* p : h.scene.findObjectsOfType<game::SavingPet>(true)) {
        if (p->isDog) dog = p;
    }
    ASSERT_TRUE(dog && dog->currArea);
    const game::Node& cage = *dog->currArea;
    // From the tile before the cage to the tile after it the only short way
    // leads over the cage.
    game::Node& from = tileAt(cage.rowIndex, cage.colIndex - 1);
    game::Node& beyond = tileAt(cage.rowIndex, cage.colIndex + 1);
    ASSERT_FALSE(from.isObstacle || from.isSpecial || beyond.isObstacle || beyond.isSpecial);
    game::Follower& w = *game::GameManager::Instance->playerScript;
    w.transform().setPosition(from.Tpoint->transform().position());
    h.frames(3);
    ASSERT_EQ(game::GameManager::Instance->PSnode.get(), &from);

    std::ostringstream log;
    TapTile player(&beyond, log);
    for (int i = 0; i < 60 * 120 && player.beforeFrame(h.scene); ++i) h.frame();
    ASSERT_NE(log.str().find("roll 2, target (" + std::to_string(beyond.rowIndex) + ", " +
                             std::to_string(beyond.colIndex) + ")"),
              std::string::npos)
        << log.str() << player.failure();
    EXPECT_EQ(game::GameManager::Instance->PSnode.get(), &cage) << "the cage stops the walk";
    EXPECT_FALSE(player.failed()) << player.failure();
    EXPECT_EQ(player.turnsPlayed(), 1);
}
