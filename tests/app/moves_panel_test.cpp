// The counter of the steps left, watched frame by frame while the guided
// player plays whole turns on the shipped island, fights with the enemies
// included: once it goes away it stays away until the next throw brings it
// back, with no frame where it blinks out and comes back.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/ui/text.h"
#include "game/board/game_manager.h"
#include "game/combat/enemy_behaviour.h"
#include "game/dice/dice_manager.h"
#include "game/shell/guided_player.h"
#include "tests/testing/headless.h"

namespace {

using testing_support::Headless;

// Far shorter than the pause between two turns (a throw alone takes longer).
constexpr int kBlinkFrames = 10;
// On seed 1 the enemies strike from turn 100 on.
constexpr int kTurns = 125;

bool counterShown() {
    game::DiceManager* dm = game::DiceManager::Instance;
    eng::Text* t = dm ? dm->ShowMovesText.get() : nullptr;
    return t && t->gameObject().activeInHierarchy();
}

bool anEnemyAttacks() {
    game::GameManager* gm = game::GameManager::Instance;
    if (!gm) return false;
    for (const eng::Ref<game::EnemyBehaviour>& e : gm->Enemies)
        if (e && e->canFight) return true;
    return false;
}

}  // namespace

TEST(MovesCounter, NeverBlinksOutBetweenTwoFrames) {
    Headless h(1);
    h.scene.input().setScreenSize(eng::vec2(540.0f, 960.0f));
    h.load(content::islandScene(
        content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json")));
    std::ostringstream log;
    game::GuidedPlayer player(kTurns, 1, log);
    bool wasShown = false;
    int hiddenFor = -1;  // frames since it went away; -1 before it first showed
    int attackFrames = 0;
    for (int frame = 0; frame < 60 * 60 * 60 && player.beforeFrame(h.scene); ++frame) {
        h.frame();
        if (anEnemyAttacks()) ++attackFrames;
        const bool shown = counterShown();
        if (shown && !wasShown && hiddenFor > 0 && hiddenFor <= kBlinkFrames) {
            ADD_FAILURE() << "the counter was gone for " << hiddenFor << " frame(s) at frame "
                          << frame << ", turn " << player.turnsPlayed() + 1;
        }
        if (shown)
            hiddenFor = 0;
        else if (hiddenFor >= 0)
            ++hiddenFor;
        wasShown = shown;
    }
    ASSERT_FALSE(player.failed()) << player.failure() << log.str();
    EXPECT_EQ(player.turnsPlayed(), kTurns);
    EXPECT_GT(attackFrames, 0) << "no enemy attacked: the run does not show what it should";
}
