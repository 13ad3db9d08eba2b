// A felled tree on the shipped island is seen to fall: its pieces tip over
// and a burst of leaves comes where it lands; a broken rock crumbles into
// chips. The tree itself is used up at once, as before.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/core/scene.h"
#include "engine/motion/particle_effect.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/economy/tree.h"
#include "game/economy/tree_fall.h"
#include "tests/testing/headless.h"

namespace {

using testing_support::Headless;

// Loads the shipped island anew for each test. The two-second run in SetUp lets the scene start
// before the manager is looked up.
class IslandFall : public ::testing::Test {
  protected:
    void SetUp() override {
        h.scene.input().setScreenSize({540.0f, 960.0f});
        h.load(content::islandScene(
            content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json")));
        h.advance(2.0);
        gm = game::GameManager::Instance;
        // A fatal failure in SetUp makes gtest skip the test body, so the tests may use gm without
        // checking it again.
        ASSERT_NE(gm, nullptr);
    }
    // The nearest harvestable of a kind to the player, within `reach` steps.
    game::Tree* nearest(bool wood, int reach) const {
        const game::Node* own = gm->PSnode.get();
        game::Tree* best = nullptr;
        // Starting one past the reach lets the strict comparison below accept a distance of
        // exactly `reach`: with 4, a tree at 4 passes and one at 5 does not. On a tie the first
        // one found stays.
        int bestD = reach + 1;
        for (game::Tree* t : h.scene.findObjectsOfType<game::Tree>()) {
            const game::Node* n = t->node.get();
            if (!n || t->isAppleTree || (t->itemType == game::Item::Wood) != wood) continue;
            // Distance is counted in rows plus columns. The walk itself may be longer, which is
            // why the felling test allows six moves for a tree within four.
            const int d =
                std::abs(n->rowIndex - own->rowIndex) + std::abs(n->colIndex - own->colIndex);
            if (d < bestD) {
                best = t;
                bestD = d;
            }
        }
        return best;
    }
    int bursts(const std::string& name) const {
        int n = 0;
        for (eng::ParticleEffect* p : h.scene.findObjectsOfType<eng::ParticleEffect>()) {
            n += p->gameObject().name() == name;
        }
        return n;
    }

    Headless h;
    game::GameManager* gm = nullptr;
};

// The last blow of a real turn: the walk to the tree, one blow left.
TEST_F(IslandFall, AFelledTreeTipsOverAndBurstsIntoLeaves) {
    game::Tree* tree = nearest(true, 4);
    ASSERT_NE(tree, nullptr);
    tree->HitCount = 1;
    game::Follower& walker = *gm->playerScript;
    // Both counters are set by hand in place of a throw, before checkAvability() decides which
    // tiles can be clicked.
    gm->stepsTomove = 6;
    walker.RemainMoves = 6;
    walker.checkAvability();
    h.advance(1.0);
    game::Node* tile = tree->node.get();
    ASSERT_TRUE(tile->isClickable);
    tile->OnNodeClick();
    ASSERT_TRUE(
        h.runUntil([&] { return h.scene.findObjectOfType<game::TreeFall>() != nullptr; }, 60 * 20))
        << "the tree was felled without a fall";
    game::TreeFall* fall = h.scene.findObjectOfType<game::TreeFall>();
    EXPECT_FALSE(tree->parts.front()->activeSelf()) << "the tree itself is used up at once";
    EXPECT_EQ(tile->tree.get(), nullptr) << "its tile waits for the regrowth";

    // The Ref turns false once the fall is destroyed, which ends the loop early and serves as the
    // last check. A raw pointer would dangle there.
    const eng::Ref<game::TreeFall> ref(fall);
    float tilt = 0.0f;
    const int leavesBefore = bursts("fell-leaves");
    int leavesSeen = 0;
    for (int i = 0; i < 120 && ref; ++i) {
        const eng::vec3 up = ref->transform().rotation() * eng::kUp;
        // The y of the rotated up vector is the cosine of the tilt: 1 is upright, 0 is 90 degrees.
        // The clamp keeps a rounding error just above 1 from making acos return NaN.
        tilt = std::max(tilt, glm::degrees(std::acos(std::clamp(up.y, -1.0f, 1.0f))));
        leavesSeen = std::max(leavesSeen, bursts("fell-leaves") - leavesBefore);
        h.frame();
    }
    EXPECT_GT(tilt, 70.0f) << "it does not come down";
    EXPECT_LT(tilt, 95.0f) << "it falls through the ground";
    EXPECT_EQ(leavesSeen, 1) << "no burst of leaves where it lands";
    EXPECT_FALSE(ref) << "the fallen tree stays on the board";
}

TEST_F(IslandFall, ABrokenRockCrumblesIntoChips) {
    game::Tree* rock = nearest(false, 40);
    ASSERT_NE(rock, nullptr);
    const int chipsBefore = bursts("chips");
    // No walk is needed here: with no blows left, the rock breaks in the next frame.
    rock->HitCount = 0;
    h.frame();
    game::TreeFall* fall = h.scene.findObjectOfType<game::TreeFall>();
    ASSERT_NE(fall, nullptr);
    const eng::Ref<game::TreeFall> ref(fall);
    const float startY = fall->transform().position().y;
    h.frame();
    EXPECT_EQ(bursts("chips") - chipsBefore, 1);
    h.advance(game::TreeFall::kTipSeconds * 0.5);
    ASSERT_TRUE(ref);
    const eng::vec3 up = ref->transform().rotation() * eng::kUp;
    // A y of 0.99 is a tilt of about 8 degrees.
    EXPECT_GT(up.y, 0.99f) << "a rock does not tip over";
    EXPECT_LT(ref->transform().position().y, startY - 0.3f) << "it does not sink";
    // Half the tip time has passed already, so this wait ends well after the tip and the fade
    // together.
    h.advance(game::TreeFall::kTipSeconds + game::TreeFall::kFadeSeconds);
    EXPECT_FALSE(ref);
}

}  // namespace
