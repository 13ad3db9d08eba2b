// The real island: its board comes up numbered and linked, the trees stand on
// their tiles, and a defeat leaves the goods in the chest.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/island_data.h"
#include "content/island_scene.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/economy/chest.h"
#include "game/economy/tree.h"
#include "tests/testing/headless.h"

namespace {

// The fixture loads the island's data file, builds the scene from it and runs the clock until the
// tiles have linked up. The tests then hold the live board against the data: the data says which
// squares are open and where trees belong, and the game's nodes must agree. Squares are compared
// as row and column pairs, since a node's links are pointers that have to be traced back to a
// place on the board.
struct At {
    int row, col;
    bool operator==(const At&) const = default;
    bool operator<(const At& o) const { return row != o.row ? row < o.row : col < o.col; }
};

class IslandBoard : public ::testing::Test {
  protected:
    void SetUp() override {
        data = content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json");
        h.load(content::islandScene(data));
        h.advance(1.2);  // past neighbour discovery
        // The manager is read only after the scene has loaded and run. If it is null, the fatal
        // check in SetUp keeps the test body from running.
        gm = game::GameManager::Instance;
        ASSERT_NE(gm, nullptr);
    }
    game::Node& tile(int r, int c) const {
        return *gm->Row_Col.at(static_cast<size_t>(r)).rows.at(static_cast<size_t>(c)).get();
    }
    bool open(int r, int c) const {
        // The bounds come first, so callers may ask about squares beyond the edge, such as row -1,
        // and simply get false.
        if (r < 0 || c < 0 || r >= data.rows || c >= data.cols) return false;
        const content::Square& s = data.square({r, c});
        return s.land && s.area == 0;
    }
    At where(const game::Node* n) const {
        for (int r = 0; r < data.rows; ++r) {
            for (int c = 0; c < data.cols; ++c) {
                if (&tile(r, c) == n) return {r, c};
            }
        }
        // A node that is not on the board gets a place that no expected list contains, so a stray
        // link fails the comparison.
        return {-1, -1};
    }

    testing_support::Headless h;
    content::IslandData data;
    game::GameManager* gm = nullptr;
};

TEST_F(IslandBoard, EveryTileOfTheStartIslandLinksItsOpenNeighboursOnce) {
    ASSERT_EQ(static_cast<int>(gm->Row_Col.size()), data.rows);
    int openTiles = 0;
    for (int r = 0; r < data.rows; ++r) {
        ASSERT_EQ(static_cast<int>(gm->Row_Col[static_cast<size_t>(r)].rows.size()), data.cols)
            << "row " << r;
        for (int c = 0; c < data.cols; ++c) {
            const game::Node& n = tile(r, c);
            EXPECT_EQ(n.rowIndex, r);
            EXPECT_EQ(n.colIndex, c);
            if (!open(r, c)) {
                EXPECT_TRUE(n.isObstacle)
                    << "water and locked areas cannot be entered: " << r << "," << c;
                continue;
            }
            ++openTiles;
            std::vector<At> expected;
            for (const At& a : {At{r, c - 1}, At{r, c + 1}, At{r + 1, c}, At{r - 1, c}}) {
                if (open(a.row, a.col)) expected.push_back(a);
            }
            // A list, not a set: a neighbour linked twice makes it longer than the expected one.
            // Sorting both removes the order in which the links were found.
            std::vector<At> linked;
            for (const auto& m : n.connections) linked.push_back(where(m.get()));
            std::sort(expected.begin(), expected.end());
            std::sort(linked.begin(), linked.end());
            EXPECT_EQ(linked, expected) << "connections of " << r << "," << c;
        }
    }
    // Without this, an island with no open square would pass the loop above with no link checked.
    EXPECT_GT(openTiles, 30) << "the start island is there";
}

TEST_F(IslandBoard, EachTreeStandsOnItsTileAndGivesItsWorkSpot) {
    ASSERT_FALSE(data.harvestables.empty());
    for (const content::Placement& p : data.harvestables) {
        const game::Node& n = tile(p.at.row, p.at.col);
        ASSERT_TRUE(n.tree) << p.kind << " at " << p.at.row << "," << p.at.col;
        EXPECT_TRUE(n.isSpecial);
        EXPECT_EQ(n.Tpoint->name(), "WorkSpot") << p.kind << " at " << p.at.row << "," << p.at.col;
        EXPECT_EQ(n.Tpoint->parentObject(), &n.tree->gameObject());
    }
}

TEST_F(IslandBoard, ADefeatKeepsTheGoodsInTheChestUntilTheRevival) {
    game::Supplies& wood = *gm->AssginResource(game::Item::Wood);
    game::setSupplyCount(h.scene, wood, 5);
    gm->playerScript->health = 0.0f;
    h.advance(1.0);
    const game::Chest* chest = h.scene.findObjectOfType<game::Chest>();
    ASSERT_NE(chest, nullptr) << "the player stands on the drop, yet the chest stays shut";
    // The chest keeps its goods in the same order as MainResource, so the element's distance from
    // the start of that array is also its index in the chest. This needs wood to be a reference
    // into the array, not a copy.
    const auto woodAt = static_cast<size_t>(&wood - gm->MainResource.data());
    EXPECT_EQ(chest->chestSupply.at(woodAt).TotalItems, 5);
    EXPECT_EQ(wood.TotalItems, 0);
}

}  // namespace
