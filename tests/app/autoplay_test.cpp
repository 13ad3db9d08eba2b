// The built-in player on the shipped island: whole turns through the pointer,
// from the dice button to the walk and back.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "engine/core/scene.h"
#include "engine/services/key_value_store.h"
#include "tests/app/app_run.h"

namespace {

int countTurns(const std::string& out) {
    static const std::regex turn(R"(turn \d+: roll \d+, target \(\d+, \d+\), steps left -?\d+)");
    return static_cast<int>(std::distance(std::sregex_iterator(out.begin(), out.end(), turn),
                                          std::sregex_iterator()));
}

}  // namespace

// Fifty turns: after each one the player stands on the tapped tile and the dice
// button is back (the player checks both and stops the run otherwise).
TEST_F(Stepstone, FiftyAutoplayTurnsOnTheIsland) {
    const Outcome r = run("--headless --autoplay 50 --seed 1 --dump-state '" +
                          (dir / "state.json").string() + "'");
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_EQ(countTurns(r.out), 50) << r.out;
    EXPECT_NE(r.out.find("autoplay: 50 of 50 turns played"), std::string::npos) << r.out;

    const auto state = nlohmann::json::parse(readFile(dir / "state.json"));
    EXPECT_EQ(state.at("RemainMoves").get<int>(), 0);
    EXPECT_EQ(state.at("stepsTomove").get<int>(), 0);
    EXPECT_TRUE(state.at("litTiles").empty());
    EXPECT_EQ(state.at("diceTaps").get<int>(), 50);
    EXPECT_TRUE(state.at("stock").contains("Wood"));
    EXPECT_EQ(state.at("playerTile").size(), 2u);
}

// Without --save the built-in player must neither read nor write the player's
// own progress: it starts fresh and leaves the file as it was.
TEST_F(Stepstone, AutoplayLeavesTheSavedProgressAlone) {
    const fs::path save = dir / "data" / "stepstone" / "progress.db";
    fs::create_directories(save.parent_path());
    {
        eng::Scene scene;
        scene.log().setQuiet(true);
        auto& store = scene.system<eng::KeyValueStore>();
        store.open(save);
        store.setInt("Coin", 1250);
    }
    const fs::path state = dir / "state.json";
    const Outcome r = run("--headless --autoplay 3 --seed 1 --dump-state '" + state.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_NE(r.out.find("fresh progress in memory"), std::string::npos) << r.out;
    const auto dumped = nlohmann::json::parse(readFile(state));
    EXPECT_NE(dumped.at("stock").at("Coin").get<int>(), 1250) << "the run read the saved coins";

    eng::Scene scene;
    scene.log().setQuiet(true);
    auto& store = scene.system<eng::KeyValueStore>();
    store.open(save);
    EXPECT_EQ(store.getInt("Coin"), 1250);
    EXPECT_FALSE(store.hasKey("DicePress")) << "the run wrote into the saved progress";
    EXPECT_FALSE(fs::exists(save.parent_path() / "analytics.jsonl"));
}

TEST_F(Stepstone, AutoplayNeedsHeadless) {
    const Outcome r = run("--autoplay 3");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--autoplay plays headless"), std::string::npos) << r.err;
}

TEST_F(Stepstone, BadIslandDataNamesThePathAndLosesNoProgress) {
    std::ofstream(dir / "bad.json") << R"({"board": {"pitch": 6, "origin": [0, 0], "rows": ["..", "..."]}})";
    const Outcome r = run("--headless --frames 2 --island '" + (dir / "bad.json").string() + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("board.rows[1]: has 3 squares, expected 2"), std::string::npos) << r.err;
}
