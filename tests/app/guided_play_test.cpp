// The built-in player following the objectives on the shipped island: from a
// fresh start it gets through the first objectives of the chain, in order,
// through the pointer alone, and every turn passes the per-turn checks.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <vector>

#include "tests/app/app_run.h"

namespace {

// The objective named on each turn line, in order of the turns.
std::vector<std::string> objectivesPerTurn(const std::string& out) {
    static const std::regex turn(
        R"(turn \d+: roll \d+(?:, target \(\d+, \d+\), steps left -?\d+|, no move), objective ([^(\n]+) \()");
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), turn); it != std::sregex_iterator();
         ++it) {
        names.push_back((*it)[1]);
    }
    return names;
}

// How far a guided run got: the objectives of the dumped state, the number done
// (they must form the front of the chain), and the checks on the run's output.
struct Leg {
    nlohmann::json chain;
    size_t done = 0;
    std::vector<std::string> seen;
};

Leg playGuided(const fs::path& state, int turns, const Outcome& r) {
    Leg leg;
    EXPECT_EQ(r.status, 0) << r.err << r.out;
    // Every turn ended with the per-turn checks passed: a failed one stops the run.
    const std::string played = std::to_string(turns);
    EXPECT_NE(r.out.find("autoplay: " + played + " of " + played + " turns played"),
              std::string::npos)
        << r.out;
    leg.chain = nlohmann::json::parse(readFile(state)).at("objectives");
    // Done ones form the front of the chain: nothing was skipped or done out of turn.
    while (leg.done < leg.chain.size() && leg.chain[leg.done].at("isDone").get<bool>()) ++leg.done;
    for (size_t i = leg.done; i < leg.chain.size(); ++i) {
        EXPECT_FALSE(leg.chain[i].at("isDone").get<bool>()) << leg.chain[i].at("stepName");
    }
    EXPECT_NE(r.out.find("guided: " + std::to_string(leg.done) + " of " +
                         std::to_string(leg.chain.size()) + " objectives done"),
              std::string::npos)
        << r.out;
    // One line per turn, each naming the objective it served; the objectives
    // follow the chain's order and never go back.
    leg.seen = objectivesPerTurn(r.out);
    EXPECT_EQ(leg.seen.size(), static_cast<size_t>(turns)) << r.out;
    size_t at = 0;
    for (const std::string& name : leg.seen) {
        while (at < leg.chain.size() && leg.chain[at].at("stepName").get<std::string>() != name)
            ++at;
        EXPECT_LT(at, leg.chain.size()) << name << " out of the chain's order\n" << r.out;
        if (at == leg.chain.size()) break;
    }
    return leg;
}

}  // namespace

// A fresh start played to the north island, then the app started again on the
// same saved progress: the chain goes on from where it stopped.
TEST_F(Stepstone, GuidedPlayerWorksThroughTheChainAcrossARestart) {
    const fs::path state = dir / "state.json";
    const std::string flags = " --guided --seed 1 --dump-state '" + state.string() + "' --save '" +
                              (dir / "progress.db").string() + "'";
    const Leg first = playGuided(state, 90, run("--headless --autoplay 90" + flags));
    ASSERT_GE(first.chain.size(), 6u);
    EXPECT_GE(first.done, 5u) << "stopped before "
                              << first.chain[std::min(first.done, first.chain.size() - 1)].at(
                                     "stepName");
    static const char* const kFirst[] = {"Roll", "Cut Wood", "Sell wood", "SideUp",
                                         "Unlock North Island"};
    for (size_t i = 0; i < std::min<size_t>(first.done, 5); ++i) {
        EXPECT_EQ(first.chain[i].at("stepName").get<std::string>(), kFirst[i]);
    }
    ASSERT_LT(first.done, first.chain.size());

    const Leg second = playGuided(state, 40, run("--headless --autoplay 40" + flags));
    EXPECT_GE(second.done, first.done) << "done objectives were lost at the restart";
    ASSERT_FALSE(second.seen.empty());
    EXPECT_EQ(second.seen.front(), first.chain[first.done].at("stepName").get<std::string>())
        << "the restarted chain does not resume at the open objective";
}

TEST_F(Stepstone, GuidedNeedsAutoplay) {
    const Outcome r = run("--headless --guided");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--guided is a way of playing --autoplay"), std::string::npos) << r.err;
}

// The pace report agrees with what the turn lines and the dumped state say:
// each objective ends no earlier than it began, is named on the turns between,
// is marked ended exactly when it is done, and a sale is never reported before
// the market was opened.
TEST_F(Stepstone, PaceReportFollowsTheTurnsOfTheChain) {
    const fs::path state = dir / "state.json";
    const Outcome r = run("--headless --autoplay 30 --guided --pace --seed 2 --dump-state '" +
                          state.string() + "'");
    const Leg leg = playGuided(state, 30, r);
    ASSERT_GE(leg.done, 3u) << r.out;

    static const std::regex row(R"(pace: \| (\d+) \| ([^|]+) \| (\d+|-) \| (\d+|-) \| (\d+|-) \|)");
    std::vector<std::smatch> rows;
    for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), row);
         it != std::sregex_iterator(); ++it) {
        rows.push_back(*it);
    }
    ASSERT_EQ(rows.size(), leg.chain.size()) << r.out;
    auto turnOf = [](const std::string& cell) { return cell == "-" ? 0 : std::stoi(cell); };
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string name = rows[i][2].str();
        SCOPED_TRACE(name);
        EXPECT_EQ(name, leg.chain[i].at("stepName").get<std::string>());
        const int began = turnOf(rows[i][3]);
        const int ended = turnOf(rows[i][4]);
        EXPECT_EQ(ended > 0, i < leg.done) << r.out;
        if (ended > 0) {
            EXPECT_GT(began, 0);
            EXPECT_LE(began, ended);
            EXPECT_EQ(turnOf(rows[i][5]), ended - began + 1);
        }
        // A turn line names the objective it was chosen for; one that came up
        // during a turn is named from the next turn on.
        for (size_t t = 0; t < leg.seen.size(); ++t) {
            if (leg.seen[t] != name) continue;
            const int turn = static_cast<int>(t) + 1;
            EXPECT_GE(turn, began);
            if (ended > 0) {
                EXPECT_LE(turn, ended);
            }
        }
    }
    static const std::regex market(R"(market opened x(\d+) from turn (\d+))");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, market)) << r.out;
    EXPECT_LE(std::stoi(m[2]), turnOf(rows[2][4])) << "Sell wood ended before the market opened";
    EXPECT_NE(r.out.find("pace: first purchase at turn "), std::string::npos);
}
