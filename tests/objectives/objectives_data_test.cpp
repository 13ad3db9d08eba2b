/*
 * Runs a small JSON island through content::parseIsland and checks either the objectives that come
 * back or the text of the ContentError it throws. The tests share one valid document, built anew
 * by island() on each call, and the failure tables spoil a copy of it before parsing. Objectives
 * are addressed by their index in that document, so its list order is part of what the tables and
 * their expected messages depend on.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/island_data.h"

using content::ContentError;
using nlohmann::json;

namespace {

// A tiny island with one of each thing that reaches an objective by name.
json island() {
    // Squares are written row first, then column, on a board of 3 rows by 4 columns, where '~' is
    // water. The document must parse without a fault as it stands, or a failure case could report
    // something other than its own change. The stock holds only Coin and Wood, which the "Iron"
    // case needs, and Market has no price, which the "open from the start" case needs.
    return json::parse(R"({
      "board": {"pitch": 6, "origin": [0, 0], "rows": ["~..~", "....", "~11~"]},
      "tile": {"probes": ["left", "right", "front", "back"]},
      "stock": [{"item": "Coin", "count": 0}, {"item": "Wood", "count": 0}],
      "player": {"start": [1, 1]},
      "buildings": [{"kind": "sawmill", "at": [1, 3], "name": "Sawmill",
                     "stepName": "Open Sawmill", "upgradeStepName": "Upgrade Sawmill",
                     "price": [{"item": "Wood", "count": 2}]},
                    {"kind": "market", "at": [0, 2], "name": "Market"}],
      "areas": [{"name": "North", "landName": "Open North", "area": 1, "price": 10,
                 "site": [1, 2], "spawn": [2, 1]}],
      "dice": {"addDiceCoin": 100, "kinds": [{"type": "Red", "faces": [0,1,2,3,4,5],
                                                "costs": [20,20,20,20,20,20]}]},
      "weapons": [{"type": "PickAxe", "damage": 1, "cost": 5, "bought": 0, "stepName": "Buy Pickaxe"}],
      "objectives": [
        {"step": "Roll", "quote": "Roll the dice"},
        {"step": "Cut Wood", "quote": "Cut wood", "layout": "bar", "item": "Wood", "total": 5, "pointer": [0, 1]},
        {"step": "Sell wood", "quote": "Sell wood", "layout": "bar", "item": "Wood", "total": 5, "sell": true},
        {"step": "Open North", "quote": "Open the north", "view": [2, 1], "viewAtStart": false},
        {"step": "Open Sawmill", "quote": "Build the sawmill"},
        {"step": "Upgrade Sawmill", "quote": "Upgrade the sawmill"},
        {"step": "Buy Pickaxe", "quote": "Buy a pickaxe"}
      ]
    })");
}

TEST(ObjectivesData, ReadsTheChainInOrder) {
    const content::IslandData d = content::parseIsland(island(), "island.json");
    // Stops the test here on a wrong count, since the lines below index up to objective 3 and 4
    // unchecked.
    ASSERT_EQ(d.objectives.size(), 7u);
    const content::ObjectiveData& cut = d.objectives[1];
    EXPECT_EQ(cut.step, "Cut Wood");
    EXPECT_TRUE(cut.bar);
    EXPECT_FALSE(cut.sell);
    EXPECT_EQ(cut.total, 5);
    ASSERT_TRUE(cut.pointer.has_value());
    // The document says [0, 1], so column 1 shows that the second number is the column; swapped,
    // it would be 0.
    EXPECT_EQ(cut.pointer->col, 1);
    EXPECT_TRUE(d.objectives[2].sell);
    EXPECT_FALSE(d.objectives[0].bar);
    ASSERT_TRUE(d.objectives[3].view.has_value());
    EXPECT_FALSE(d.objectives[3].viewAtStart);
    // Objective 4 gives neither a view nor the flag, so this pins the default, true. Objective 3
    // has to write false to turn it off.
    EXPECT_TRUE(d.objectives[4].viewAtStart);
    EXPECT_EQ(d.buildings[0].upgradeStepName, "Upgrade Sawmill");
}

TEST(ObjectivesData, RejectsBadObjectivesWithTheirPath) {
    // One change to the document: the JSON pointer to the place, the value put there, and the
    // start of the message expected after the file name.
    struct Case {
        const char* what;
        const char* pointer;
        json value;
        const char* expected;
    };
    const Case cases[] = {
        {"name nothing reaches", "/objectives/0/step", "Fly",
         "objectives[0].step: nothing on this island reaches 'Fly'"},
        {"name twice", "/objectives/4/step", "Roll", "objectives[4].step: 'Roll' is listed twice"},
        {"counted without bar", "/objectives/1/layout", "text",
         "objectives[1].layout: 'Cut Wood' is counted"},
        {"bar that never counts", "/objectives/0/layout", "bar",
         "objectives[0].layout: only 'Cut Wood' and the sale"},
        {"sale not marked", "/objectives/2/sell", false,
         "objectives[2].sell: 'Sell wood' counts sales"},
        {"arrivals marked as sale", "/objectives/1/sell", true,
         "objectives[1].sell: 'Cut Wood' counts arrivals"},
        {"kind not in stock", "/objectives/1/item", "Iron",
         "objectives[1].item: the stock has no Iron record"},
        {"unknown kind", "/objectives/1/item", "Gold", "objectives[1].item: unknown item 'Gold'"},
        {"nothing to count", "/objectives/1/total", 0, "objectives[1].total: is 0, expected 1 to"},
        {"count on plain text", "/objectives/0/total", 3,
         "objectives[0].total: only a bar objective counts"},
        {"pointer in the sea", "/objectives/1/pointer", json::array({0, 0}),
         "objectives[1].pointer: square (0, 0) is water"},
        {"view off the board", "/objectives/3/view", json::array({2, 9}),
         "objectives[3].view[1]: is 9, expected 0 to 3"},
        {"start flag without view", "/objectives/0/viewAtStart", true,
         "objectives[0].viewAtStart: there is no view"},
        {"misspelt field", "/objectives/0/qoute", "x",
         "objectives[0].qoute: is not a field of an objective"},
        {"empty text", "/objectives/0/quote", "", "objectives[0].quote: the panel needs a text"},
        {"not a list", "/objectives", json::object(), "objectives: expected a list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json doc = island();
        // Indexing by pointer replaces a value that exists and adds a member that doesn't, which
        // is how "qoute" or a "total" on objective 0 gets in.
        doc[json::json_pointer(c.pointer)] = c.value;
        // Stays empty if parsing succeeds, so the search below finds nothing and the case fails.
        std::string fault;
        try {
            content::parseIsland(doc, "island.json");
        } catch (const ContentError& e) {
            fault = e.what();
        }
        // A substring search, so an expected text may stop early, as "is 0, expected 1 to" does
        // before the upper limit.
        EXPECT_NE(fault.find(std::string("island.json: ") + c.expected), std::string::npos)
            << fault;
    }
}

// What an objective reveals: the site of a building paid for there, which the
// chain must not need before it is revealed.
TEST(ObjectivesData, RevealsAPaidBuildingsSiteThatNothingEarlierNeeds) {
    json doc = island();
    // Objective 4 is "Open Sawmill" itself: revealing the site in the same step that needs it is
    // still in time, while objective 6 is too late.
    doc["objectives"][4]["reveals"] = "Sawmill";
    const content::IslandData d = content::parseIsland(doc, "island.json");
    EXPECT_EQ(d.objectives[4].reveals, "Sawmill");
    EXPECT_EQ(d.objectives[3].reveals, "") << "reveals nothing unless it says so";

    struct Case {
        const char* what;
        // A list, because the "twice" case needs two objectives changed together. Index 3 is a
        // valid reveal there, so the fault falls on index 5 and names the step of index 3.
        std::vector<std::pair<int, json>> reveals;  // objective index, value
        const char* expected;
    };
    const Case cases[] = {
        {"a stranger",
         {{4, "Castle"}},
         "objectives[4].reveals: names no building on this island ('Castle')"},
        {"open from the start",
         {{4, "Market"}},
         "objectives[4].reveals: 'Market' is open from the start"},
        {"not a name", {{4, 7}}, "objectives[4].reveals: expected a text"},
        {"twice",
         {{3, "Sawmill"}, {5, "Sawmill"}},
         "objectives[5].reveals: 'Sawmill' is revealed by 'Open North' already"},
        {"after it is needed",
         {{6, "Sawmill"}},
         "objectives[6].reveals: 'Open Sawmill' needs 'Sawmill' but comes before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json bad = island();
        // No objective in island() has a "reveals" member, so this adds one. The value is kept as
        // json so that a number, 7, can be tried too.
        for (const auto& [i, value] : c.reveals)
            bad["objectives"][static_cast<size_t>(i)]["reveals"] = value;
        std::string fault;
        try {
            content::parseIsland(bad, "island.json");
        } catch (const ContentError& e) {
            fault = e.what();
        }
        EXPECT_NE(fault.find(std::string("island.json: ") + c.expected), std::string::npos)
            << fault;
    }
}

}  // namespace
