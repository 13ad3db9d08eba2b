// Saved progress as a damaged or edited file may hold it, loaded into the real
// island: every value comes up in the range the game plays with, the store is
// corrected, one log line names the key, and counts never wrap.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/services/key_value_store.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/dice/dice_manager.h"
#include "game/util/saved_value.h"
#include "tests/testing/headless.h"

namespace {

using Saved = std::variant<int, float>;

// Runs the real island on top of a prepared store and keeps the log lines that this produced. The
// log sink holds a pointer to this object, so an Island has to stay where it was constructed.
struct Island {
    testing_support::Headless h;
    content::IslandData data;
    std::vector<std::string> lines;
    game::GameManager* gm = nullptr;

    explicit Island(const std::vector<std::pair<std::string, Saved>>& saved) {
        data = content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json");
        // The sink goes in before the load, because the lines about corrected values are written
        // while the island comes up.
        h.scene.log().setSink([this](std::string_view l) { lines.emplace_back(l); });
        auto build = content::islandScene(data);
        // The store is filled inside the load callback, ahead of build, so that the objects built
        // from the island data already find the saved values. Filling it after build could be too
        // late for code that reads a key at start-up.
        h.load([&, build](eng::Scene& s) {
            eng::KeyValueStore& kv = s.system<eng::KeyValueStore>();
            for (const auto& [key, value] : saved) {
                if (const int* i = std::get_if<int>(&value)) kv.setInt(key, *i);
                if (const float* f = std::get_if<float>(&value)) kv.setFloat(key, *f);
            }
            build(s);
        });
        h.advance(1.2);
        gm = game::GameManager::Instance;
    }
    eng::KeyValueStore& store() { return h.scene.system<eng::KeyValueStore>(); }
    // Counts the lines that hold the key in single quotes. The quotes matter: without them a
    // search for AreaNorth would also count a line about AreaNorthunlockAmount.
    int linesNaming(const std::string& key) const {
        int n = 0;
        for (const std::string& l : lines)
            n += l.find("'" + key + "'") != std::string::npos ? 1 : 0;
        return n;
    }
    // Row first, then column. Both lookups use at(), so a square off the board throws instead of
    // reading past the end.
    game::Node& tile(int r, int c) const {
        return *gm->Row_Col.at(static_cast<size_t>(r)).rows.at(static_cast<size_t>(c)).get();
    }
};

TEST(IslandSavedValues, EachIsBroughtIntoItsRangeAtLoadAndNamedOnce) {
    struct Case {
        const char* key;
        int saved;
        int expected;
    };
    // The start island has 9 number pictures: face levels 0 to 8.
    const Case cases[] = {
        {"Coin", -5, 0},
        {"Wood", -3, 0},
        {"Stone", 2147483647, 2147483647},
        {"DicePress", -1, 0},
        {"MinutePlayed", -60, 0},
        {"Red_Side_0_Num", 1000, 8},
        {"Red_Side_1_Num", -4, 0},
        {"Red_Side_2_Cost", -20, 0},
        {"TotalDice", 7, 3},
        {"Axe_damage", -1, 0},
        {"Axe_bought", 5, 1},
        {"PickAxe_bought", -1, 0},
        {"AreaNorthunlockAmount", -50, 0},
        {"AreaFar", -1, 0},
        {"AreaNorth", 7, 1},
        {"DogCage", 3, 1},
    };
    // All cases are loaded into one island together, so each key may stand in the table once; a
    // second entry would overwrite the first.
    std::vector<std::pair<std::string, Saved>> saved;
    for (const Case& c : cases) saved.push_back({c.key, c.saved});
    Island island(saved);
    ASSERT_NE(island.gm, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The default -12345 is no case's expected value, so a key that is absent from the store
        // fails here instead of passing as a corrected 0.
        EXPECT_EQ(island.store().getInt(c.key, -12345), c.expected) << "the store is corrected";
        // A value already in range must leave no line: Stone is saved as 2147483647 and expected
        // as 2147483647, so its count is 0, while Coin goes from -5 to 0 and is named once.
        EXPECT_EQ(island.linesNaming(c.key), c.saved == c.expected ? 0 : 1);
    }
    // A corrected store is not enough: the running game must hold the corrected number too, which
    // two of the values stand for here.
    EXPECT_EQ(island.gm->AssginResource(game::Item::Coin)->TotalItems, 0);
    EXPECT_EQ(game::DiceManager::Instance->DiceTap, 0);
}

TEST(IslandSavedValues, WhatIsOwedForAnAreaIsAtMostItsPrice) {
    Island island({{"AreaEastunlockAmount", 1000000}});
    // The limit is read from the island data, so a new price needs no change here, but the area at
    // index 1 must remain the one that the key belongs to.
    EXPECT_EQ(island.store().getInt("AreaEastunlockAmount"), island.data.areas.at(1).price);
    EXPECT_EQ(island.linesNaming("AreaEastunlockAmount"), 1);
}

TEST(IslandSavedValues, AKeyIsNamedEscapedInItsLine) {
    // A key saved by some other program, with a line break and an escape in it.
    testing_support::Headless h;
    std::vector<std::string> lines;
    h.scene.log().setSink([&](std::string_view l) { lines.emplace_back(l); });
    h.scene.system<eng::KeyValueStore>().setInt("Bad\nKey\x1b[2J", -4);
    EXPECT_EQ(game::loadSavedCount(h.scene, "Bad\nKey\x1b[2J", 0), 0);
    ASSERT_EQ(lines.size(), 1u);
    // A raw line break would split the one entry in two, and a raw escape byte could steer a
    // terminal that shows the log. How the bytes are written instead is left open.
    EXPECT_EQ(lines[0].find('\n'), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find('\x1b'), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("Bad"), std::string::npos) << lines[0];
}

TEST(IslandSavedValues, CountsStopAtTheLargestNumberInsteadOfWrapping) {
    Island island({{"Wood", INT_MAX}, {"DicePress", INT_MAX}, {"MinutePlayed", INT_MAX}});
    game::Supplies& wood = *island.gm->AssginResource(game::Item::Wood);
    ASSERT_EQ(wood.TotalItems, INT_MAX);
    game::addToSupply(island.h.scene, wood, 1);
    EXPECT_EQ(wood.TotalItems, INT_MAX);
    EXPECT_EQ(island.store().getInt("Wood"), INT_MAX);
    // 2147483647 plus INT_MIN is -1, so even a full supply drops below zero and must be held at 0.
    game::addToSupply(island.h.scene, wood, INT_MIN);
    EXPECT_EQ(wood.TotalItems, 0) << "nor below nothing";
    game::DiceManager& dice = *game::DiceManager::Instance;
    dice.OnTap();
    EXPECT_EQ(dice.DiceTap, INT_MAX);
    // 61 seconds is just over a minute, so the minute counter comes due at least once while it
    // already stands at its limit.
    island.h.advance(61.0);
    EXPECT_EQ(island.gm->minutePlayed, INT_MAX);
    EXPECT_EQ(island.store().getInt("MinutePlayed"), INT_MAX);
}

TEST(IslandSavedValues, APlayerSpotOffOpenLandFallsBackToTheStartTile) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float x, z;
        // True when the saved spot is used as it is; otherwise the player must come up on the
        // island's start tile.
        bool kept;
    };
    // Tile centres: x = -48 + 6 * column, z = 36 + 6 * row.
    const Case cases[] = {
        {"water", -48.0f, 36.0f, false},          // (0, 0)
        {"a locked area", -42.0f, 78.0f, false},  // (7, 1)
        {"not a number", nan, 54.0f, false},
        {"far away", 1e30f, 1e30f, false},
        {"between tiles", -18.0f + 2.9f, 48.0f + 3.1f, false},
        {"open land", -30.0f, 48.0f, true},  // (2, 3)
    };
    // The spot between tiles works out as x = -15.1 and z = 51.1, which is 2.9 from the centre of
    // (3, 5) along both axes: near a tile corner, on no centre.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Island island({{"PlayerX", c.x}, {"PlayerZ", c.z}});
        const game::Follower& player = *island.gm->playerScript;
        const content::GridPos home = c.kept ? content::GridPos{2, 3} : island.data.playerStart;
        const game::Node& want = island.tile(home.row, home.col);
        EXPECT_NEAR(player.transform().position().x, want.transform().position().x, 1e-3f);
        EXPECT_NEAR(player.transform().position().z, want.transform().position().z, 1e-3f);
        // The tile the game believes the player is on must agree with where the body stands, or
        // the next throw would be measured from the wrong square.
        EXPECT_EQ(island.gm->PSnode.get(), &want);
        EXPECT_EQ(island.linesNaming("PlayerX"), c.kept ? 0 : 1);
        if (!c.kept) {
            // These comparisons fail on a NaN, so a store or a revival spot that kept the bad
            // number is caught as well.
            EXPECT_FLOAT_EQ(island.store().getFloat("PlayerX"), want.transform().position().x);
            EXPECT_FLOAT_EQ(player.xPos, want.transform().position().x) << "the spot of a revival";
        }
    }
}

}  // namespace
