/*
 * Feeds island descriptions to the reader and checks both what it makes of good data and how it
 * words its refusals. A small valid JSON document is the base: the tests copy it, spoil one place
 * and look for the path and the reason in the error text. faultOf carries that out by turning a
 * thrown ContentError into its message and an accepted document into an empty string. Later tests
 * hand over raw text and file paths instead, and the last one holds the shipped island to pan
 * limits written out here.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include <nlohmann/json.hpp>

#include "content/island_data.h"

using content::ContentError;
using nlohmann::json;

namespace {

// A board of 3 rows and 4 columns, with squares given as [row, column]. '~' is water and '1' is
// land of area 1. The tree stands on (0, 1), the market on (1, 3) and the player on (1, 1). The
// expected messages below quote these positions and sizes, so a change here changes them too.
json smallIsland() {
    return json::parse(R"({
      "board": {"pitch": 6, "origin": [0, 0], "rows": ["~..~", "....", "~11~"]},
      "tile": {"probes": ["left", "right", "front", "back"]},
      "stock": [{"item": "Coin", "count": 5}, {"item": "Wood", "count": 2}],
      "player": {"start": [1, 1]},
      "harvestables": [{"kind": "tree", "at": [0, 1]}],
      "buildings": [{"kind": "market", "at": [1, 3], "name": "Market"}],
      "areas": [{"name": "North", "landName": "Open North", "area": 1, "price": 10,
                 "site": [1, 2], "spawn": [2, 1]}],
      "dice": {"addDiceCoin": 100, "kinds": [{"type": "Red", "faces": [0,1,2,3,4,5],
                                                "costs": [20,20,20,20,20,20]}]}
    })");
}

// Returns the message of the refusal, or an empty string if the document was accepted. An empty
// string contains none of the expected texts, so a case that is wrongly accepted fails as well.
// Exceptions of another type are not caught and fail the test.
std::string faultOf(const json& doc) {
    try {
        content::parseIsland(doc, "island.json");
    } catch (const ContentError& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(IslandData, ParsesTheSmallIsland) {
    const auto d = content::parseIsland(smallIsland(), "island.json");
    EXPECT_EQ(d.rows, 3);
    EXPECT_EQ(d.cols, 4);
    EXPECT_FALSE(d.square({0, 0}).land);
    EXPECT_TRUE(d.square({2, 1}).land);
    EXPECT_EQ(d.square({2, 1}).area, 1);
    EXPECT_EQ(d.stock[0].item, game::Item::Coin);
    // The JSON names only the kind "tree"; the item it yields and the tool it needs are filled in
    // by the reader.
    EXPECT_EQ(d.harvestables[0].item, game::Item::Wood);
    EXPECT_EQ(d.harvestables[0].weapon, game::WeaponName::Axe);
    // Columns run along x and rows along z: column 3 times pitch 6 gives 18, row 2 times pitch 6
    // gives 12, and the origin adds nothing.
    EXPECT_EQ(d.tileCentre({2, 3}), eng::vec3(18, 0, 12));
}

TEST(IslandData, RejectsBadDataWithItsPathAndReason) {
    // One spoiled place: `pointer` says where, `value` what is put there, and `what` names the
    // case when it fails.
    struct Case {
        const char* what;
        json::json_pointer pointer;
        json value;
        const char* expected;
    };
    // Each row leaves the rest of the document valid, so the fault it causes is the one reported.
    // The market, for example, is moved to (0, 1), where the tree already stands, and the area
    // takes the market's name, which shows that names are unique across both lists.
    const Case cases[] = {
        {"unequal rows", json::json_pointer("/board/rows/1"), "...", "board.rows[1]: has 3 squares, expected 4"},
        {"unknown square", json::json_pointer("/board/rows/0"), "~x.~", "board.rows[0]: column 1: unknown square 'x'"},
        {"coin not first", json::json_pointer("/stock/0/item"), "Stone", "stock[0].item: the coin record must come first"},
        {"unknown item", json::json_pointer("/stock/1/item"), "Gold", "stock[1].item: unknown item 'Gold'"},
        {"missing probe", json::json_pointer("/tile/probes"), json::array({"left", "right", "front"}), "tile.probes: a tile needs its four neighbour probes"},
        {"probe order", json::json_pointer("/tile/probes/2"), "back", "tile.probes[2]: expected 'front'"},
        {"start on water", json::json_pointer("/player/start"), json::array({0, 0}), "player.start: square (0, 0) is water"},
        {"off the board", json::json_pointer("/harvestables/0/at"), json::array({7, 1}), "harvestables[0].at: square (7, 1) lies outside the board of 3 x 4"},
        {"two on a square", json::json_pointer("/buildings/0/at"), json::array({0, 1}), "buildings[0].at: square (0, 1) already holds something"},
        {"bad die", json::json_pointer("/dice/kinds/0/type"), "Green", "dice.kinds[0].type: unknown die 'Green'"},
        {"five faces", json::json_pointer("/dice/kinds/0/faces"), json::array({0, 1, 2, 3, 4}), "dice.kinds[0].faces: a die has six faces"},
        {"face level too high", json::json_pointer("/dice/kinds/0/faces/2"), 12, "dice.kinds[0].faces[2]: is 12, expected 0 to 8"},
        {"duplicate name", json::json_pointer("/areas/0/name"), "Market", "areas[0].name: the name 'Market' is used twice"},
        {"wrong type", json::json_pointer("/board/pitch"), "six", "board.pitch: expected a number"},
    };
    for (const Case& c : cases) {
        // A fresh document for each case, so that no fault carries over to the next.
        json doc = smallIsland();
        doc[c.pointer] = c.value;
        const std::string fault = faultOf(doc);
        EXPECT_NE(fault.find(c.expected), std::string::npos) << c.what << ": got '" << fault << "'";
        // rfind with position 0 can match only at the very start, so the file name has to open the
        // message and not merely occur in it.
        EXPECT_EQ(fault.rfind("island.json: ", 0), 0u) << c.what;
    }
    // Writing a value through a pointer cannot take a key away, so the missing key is tried
    // separately.
    json doc = smallIsland();
    doc.erase("stock");
    EXPECT_NE(faultOf(doc).find("stock: is missing"), std::string::npos);
    // A fault in the document as a whole has no path, and the message says "(top level)" in its
    // place.
    EXPECT_NE(faultOf(json::array()).find("(top level): expected an object"), std::string::npos);
}

TEST(IslandData, NumbersOutsideWhatTheGameCanPlayAreRefusedWithPathAndReason) {
    struct Case {
        json::json_pointer pointer;
        json value;
        const char* expected;
    };
    // Several values sit where a careless conversion would hide the fault. 4294967296 is 2 to the
    // 32nd and would wrap to 0 in 32 bits, 2147483648 is one more than a signed 32-bit integer
    // holds, and 1e300 does not fit a float. The messages must still quote the number as written.
    // The origin (0, -100) is within its range, but puts the start tile, one row and one column in
    // at pitch 6, at (6, -94).
    const Case cases[] = {
        {json::json_pointer("/board/origin/0"), -1e12,
         "board.origin[0]: is -1000000000000.0, expected -1000 to 1000: the board must lie near "
         "the world's centre"},
        {json::json_pointer("/board/origin/1"), INT64_MIN,
         "board.origin[1]: is -9223372036854775808, expected -1000 to 1000"},
        {json::json_pointer("/board/origin/1"), UINT64_MAX,
         "board.origin[1]: is 18446744073709551615, expected -1000 to 1000"},
        {json::json_pointer("/board/origin/0"), 1e300,
         "board.origin[0]: is 1e+300, not a usable number"},
        {json::json_pointer("/board/origin"), json::array({0, -100}),
         "board.origin: with this origin and pitch the start tile lies at (6, -94), off the "
         "screen"},
        {json::json_pointer("/board/pitch"), 0,
         "board.pitch: is 0, expected 3 to 10: world units between tile centres"},
        {json::json_pointer("/board/pitch"), 500, "board.pitch: is 500, expected 3 to 10"},
        {json::json_pointer("/board/regenTime"), -1,
         "board.regenTime: is -1, expected 0 to 1000: dice throws"},
        {json::json_pointer("/player/speed"), 0,
         "player.speed: is 0, expected 2 to 60: world units a second"},
        {json::json_pointer("/player/speed"), 14000, "player.speed: is 14000, expected 2 to 60"},
        {json::json_pointer("/stock/0/count"), 4294967296LL,
         "stock[0].count: is 4294967296, far beyond any count"},
        {json::json_pointer("/stock/1/count"), -1,
         "stock[1].count: is -1, expected 0 to 1000000000"},
        {json::json_pointer("/player/start/0"), UINT64_MAX,
         "player.start[0]: is 18446744073709551615, far beyond"},
        {json::json_pointer("/dice/addDiceCoin"), 2147483648LL,
         "dice.addDiceCoin: is 2147483648, far beyond"},
        {json::json_pointer("/dice/kinds/0/costs/0"), -20,
         "dice.kinds[0].costs[0]: is -20, expected 0 to 1000000"},
        {json::json_pointer("/areas/0/price"), 0, "areas[0].price: is 0, expected 1 to 1000000"},
        {json::json_pointer("/harvestables/0/hits"), 0,
         "harvestables[0].hits: is 0, expected 1 to 1000"},
    };
    for (const Case& c : cases) {
        json doc = smallIsland();
        // A pointer to a key that is not there creates it. This is how the optional fields get
        // their bad values: the small island has no regenTime, speed or hits.
        doc[c.pointer] = c.value;
        const std::string fault = faultOf(doc);
        EXPECT_NE(fault.find(c.expected), std::string::npos)
            << c.pointer << ": got '" << fault << "'";
    }
    // One row of 65 squares. Everything placed on the old board is removed and the start moved to
    // (0, 0), because positions in rows 1 and 2 would lie outside a single row and be faults of
    // their own.
    json wide = smallIsland();
    wide["board"]["rows"] = json::array({std::string(65, '.')});
    wide["player"]["start"] = json::array({0, 0});
    wide["harvestables"] = json::array();
    wide["buildings"] = json::array();
    wide["areas"] = json::array();
    EXPECT_NE(faultOf(wide).find("board.rows[0]: has 65 squares, expected at most 64"),
              std::string::npos)
        << faultOf(wide);
    // Copied from the wide board to keep its empty lists and its start at (0, 0), which is land
    // here too. Only the rows differ: 65 of them, two squares each.
    json tall = wide;
    tall["board"]["rows"] = json::array();
    for (int r = 0; r < 65; ++r) tall["board"]["rows"].push_back("..");
    EXPECT_NE(faultOf(tall).find("board.rows: has 65 rows, expected at most 64"), std::string::npos)
        << faultOf(tall);
    // The ends of each range still play.
    json edges = smallIsland();
    edges["board"]["pitch"] = 10;
    // The origin must also keep the start tile on the screen. With pitch 10 the start at row 1,
    // column 1 lies at (-30, 70), which is accepted.
    edges["board"]["origin"] = json::array({-40, 60});
    edges["player"]["speed"] = 60;
    EXPECT_EQ(faultOf(edges), "");
}

TEST(IslandData, HighlightPalettesAreReadInOrderAndCheckedWithTheirPath) {
    json doc = smallIsland();
    // The block is optional, as the small island parses without it. Once present, its fields are
    // checked as strictly as the others.
    doc["highlights"] = json::parse(R"({
      "pulse": {"amount": 0.2, "period": 1.5},
      "palettes": [
        {"name": "standard", "reach": [1.5, 1.2, 3], "special": [2, 1, 0.5], "own": [2, 0.4, 0.6], "refused": [2, 0.2, 0.3]},
        {"name": "contrast", "reach": [3, 3, 3], "special": [0, 0, 4], "own": [4, 0, 0], "refused": [0, 0, 0]}
      ]
    })");
    const auto d = content::parseIsland(doc, "island.json");
    ASSERT_EQ(d.palettes.size(), 2u);
    EXPECT_EQ(d.palettes[0].name, "standard") << "the first palette is the one used at start";
    // The file gives red, green and blue only; the reader adds 1 as the fourth component.
    EXPECT_EQ(d.palettes[1].special, eng::vec4(0, 0, 4, 1));
    EXPECT_FLOAT_EQ(d.pulse.period, 1.5f);

    struct Case {
        json::json_pointer pointer;
        json value;
        const char* expected;
    };
    // The case "reech" adds a misspelt key beside the correct one. Nothing is missing then, so
    // only a check for unknown fields can catch it.
    const Case cases[] = {
        {json::json_pointer("/highlights/palettes/0/reach/1"), 5,
         "highlights.palettes[0].reach[1]: expected 0 to 4"},
        {json::json_pointer("/highlights/palettes/1/own"), json::array({1, 1}),
         "highlights.palettes[1].own: expected [red, green, blue]"},
        {json::json_pointer("/highlights/palettes/1/name"), "standard",
         "highlights.palettes[1].name: 'standard' is listed twice"},
        {json::json_pointer("/highlights/palettes/0/reech"), json::array({1, 1, 1}),
         "highlights.palettes[0].reech: is not a field here"},
        {json::json_pointer("/highlights/palettes"), json::array(),
         "highlights.palettes: needs at least one palette"},
        {json::json_pointer("/highlights/pulse/period"), 0,
         "highlights.pulse.period: expected 0.2 to 10 seconds"},
        {json::json_pointer("/highlights/pulse/amount"), "soft",
         "highlights.pulse.amount: expected a number"},
    };
    for (const Case& c : cases) {
        // Copied from `doc`, which stays valid, since the small island alone has no palettes to
        // spoil.
        json bad = doc;
        bad[c.pointer] = c.value;
        const std::string fault = faultOf(bad);
        EXPECT_NE(fault.find(c.expected), std::string::npos)
            << c.pointer << ": got '" << fault << "'";
    }
    // The reverse of the misspelt key: a palette must give all of its colours, and none is filled
    // in silently.
    json missing = doc;
    missing["highlights"]["palettes"][0].erase("refused");
    EXPECT_NE(faultOf(missing).find("highlights.palettes[0].refused: is missing"),
              std::string::npos);
}

TEST(IslandData, BrokenJsonAndMissingFilesAreNamed) {
    // Cut short, and a number past any double, which the reader refuses with
    // an exception of another kind.
    for (const char* text : {"{\"board\": ", "{\"board\": 1E999}"}) {
        try {
            // Both texts have to come out as a ContentError. An exception of the JSON library's
            // own would pass the handler below and fail the test.
            content::parseIslandText(text, "island.json");
            // Records the failure and goes on to the next text, where FAIL would leave the test at
            // once.
            ADD_FAILURE() << text;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find("island.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("not valid JSON"), std::string::npos) << e.what();
        }
    }
    try {
        content::loadIslandFile("/nonexistent/island.json");
        FAIL();
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/island.json"), std::string::npos);
    }
}

TEST(IslandData, TheShippedIslandLoadsAndKeepsThePanBounds) {
    // The macro must be defined by the build as a quoted string, because it is joined to the file
    // name as two adjacent literals.
    const auto d = content::loadIslandFile(STEPSTONE_CONTENT_DIR "/island.json");
    // The open island lies inside the first pan bounds, each area reaches the
    // bounds that open with it.
    float maxZ[4] = {-1e9f, -1e9f, -1e9f, -1e9f}, maxX[4] = {-1e9f, -1e9f, -1e9f, -1e9f};
    float minX0 = 1e9f, minZ0 = 1e9f;
    for (int r = 0; r < d.rows; ++r) {
        for (int c = 0; c < d.cols; ++c) {
            const auto& s = d.square({r, c});
            // Water is left out, so the sea around an area does not count towards its extent.
            if (!s.land) continue;
            // Tile centres are measured, so half a tile may still reach past a limit.
            const eng::vec3 p = d.tileCentre({r, c});
            maxZ[s.area] = std::max(maxZ[s.area], p.z);
            maxX[s.area] = std::max(maxX[s.area], p.x);
            if (s.area == 0) {
                minX0 = std::min(minX0, p.x);
                minZ0 = std::min(minZ0, p.z);
            }
        }
    }
    // The open island must fit x from -42 to 22 and z from 40 to 62. Area 1 then raises the z
    // limit to 119, area 2 the x limit to 73 and area 3 the z limit to 200. Each must pass the old
    // limit, or opening it would not need the wider bounds, and must stay within the new one.
    EXPECT_GE(minX0, -42.0f);
    EXPECT_LE(maxX[0], 22.0f);
    EXPECT_GE(minZ0, 40.0f);
    EXPECT_LE(maxZ[0], 62.0f);
    EXPECT_LE(maxZ[1], 119.0f);
    EXPECT_GT(maxZ[1], 62.0f);
    EXPECT_LE(maxX[2], 73.0f);
    EXPECT_GT(maxX[2], 22.0f);
    EXPECT_LE(maxZ[3], 200.0f);
    EXPECT_GT(maxZ[3], 119.0f);
    EXPECT_EQ(d.areas.size(), 3u);
    EXPECT_EQ(d.dice.size(), 4u);
}
