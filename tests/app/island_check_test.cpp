// `stepstone --check-island`: the shipped island and the documented example
// are sound and mapped square by square; faulty files are refused with the
// JSON path of the fault; the example plays through its whole chain; and the
// format page names every field the two files use.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/app_run.h"

namespace {

const fs::path kSource = STEPSTONE_TEST_SOURCE_DIR;

// The map block of a check's output: the indented lines after the first blank line.
std::vector<std::string> mapOf(const std::string& out) {
    // A small state machine: the first blank line opens the map, the next one closes it, and
    // everything outside is dropped.
    std::istringstream in(out);
    std::string line;
    std::vector<std::string> rows;
    bool inMap = false;
    while (std::getline(in, line)) {
        if (line.empty()) {
            // Without this stop, whatever is printed after the map would be taken for further
            // rows.
            if (inMap) break;
            inMap = true;
            continue;
        }
        // Cuts the two columns of indent so that column 0 of a row is column 0 of the board. A
        // line inside the map must have at least two characters, or substr throws.
        if (inMap) rows.push_back(line.substr(2));
    }
    return rows;
}

// Gathers the object keys at every depth, going through arrays as well; plain values end the
// recursion, and the set folds repeated names into one.
void keysOf(const nlohmann::json& j, std::set<std::string>& keys) {
    if (j.is_object()) {
        for (const auto& [k, v] : j.items()) {
            keys.insert(k);
            keysOf(v, keys);
        }
    } else if (j.is_array()) {
        for (const auto& v : j) keysOf(v, keys);
    }
}

}  // namespace

TEST_F(Stepstone, TheShippedIslandChecksSoundAndIsMappedSquareBySquare) {
    const fs::path file = kSource / "content" / "island.json";
    const Outcome r = run("--check-island '" + file.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json doc = nlohmann::json::parse(readFile(file));
    const auto& rows = doc.at("board").at("rows");
    const std::vector<std::string> map = mapOf(r.out);
    // The sizes are asserted, not just expected, because the loop and the lambda below index the
    // map without bounds checks.
    ASSERT_EQ(map.size(), rows.size()) << r.out;
    for (size_t row = 0; row < rows.size(); ++row) {
        const std::string ground = rows[row].get<std::string>();
        ASSERT_EQ(map[row].size(), ground.size()) << "row " << row;
        // Comparing the two tests for '~' works both ways: it catches water drawn as land and land
        // drawn as water.
        for (size_t col = 0; col < ground.size(); ++col) {
            // Water stays water; nothing is drawn on it.
            EXPECT_EQ(map[row][col] == '~', ground[col] == '~') << row << ", " << col;
        }
    }
    // Positions in the island file are [row, column], in that order, which is also how the map is
    // indexed.
    auto at = [&](const nlohmann::json& p) {
        return map[p.at(0).get<size_t>()][p.at(1).get<size_t>()];
    };
    EXPECT_EQ(at(doc.at("player").at("start")), '@');
    EXPECT_EQ(at(doc.at("enemySpawner")), 'E');
    // One of the harvestable letters is enough here; which letter belongs to which kind is not
    // compared. The buildings below are treated the same way.
    for (const auto& h : doc.at("harvestables"))
        EXPECT_NE(std::string("TYARO").find(at(h.at("at"))), std::string::npos);
    for (const auto& b : doc.at("buildings"))
        EXPECT_NE(std::string("MDHWXSKFBC").find(at(b.at("at"))), std::string::npos);
    for (const auto& p : doc.at("pets")) EXPECT_EQ(at(p.at("at")), 'p');
    for (const auto& a : doc.at("areas")) EXPECT_EQ(at(a.at("site")), '$');
    // The text around the number pins it on both sides: with the " (" after it, an expected 1
    // cannot match a printed 12. The newline after the objectives count does the same job.
    EXPECT_NE(r.out.find("harvestables: " + std::to_string(doc.at("harvestables").size()) + " ("),
              std::string::npos);
    EXPECT_NE(r.out.find("buildings: " + std::to_string(doc.at("buildings").size()) + " ("),
              std::string::npos);
    EXPECT_NE(r.out.find("objectives: " + std::to_string(doc.at("objectives").size()) + "\n"),
              std::string::npos);
}

// The map on the format page is the one the check prints for the example.
TEST_F(Stepstone, TheDocumentedExampleChecksToTheMapOnTheFormatPage) {
    const fs::path file = kSource / "docs" / "examples" / "tiny-island.json";
    const Outcome r = run("--check-island '" + file.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string page = readFile(kSource / "docs" / "island-format.md");
    std::string block;
    // mapOf took off the two-column indent, and four spaces go on instead, the indent of a
    // Markdown code block. The rows are joined into one block, so the page has to show them
    // together and in order.
    for (const std::string& row : mapOf(r.out)) block += "    " + row + "\n";
    EXPECT_NE(page.find(block), std::string::npos) << "the page's map differs from:\n" << block;
}

TEST_F(Stepstone, AFaultyIslandIsRefusedWithItsJsonPath) {
    // The base is an island that passes the check, so a refusal comes from the one change a case
    // makes.
    const nlohmann::json good =
        nlohmann::json::parse(readFile(kSource / "docs" / "examples" / "tiny-island.json"));
    // Each case holds a function that breaks the document in one place and the start of the
    // message it must cause. The spoilers are lambdas without captures, which is what lets them
    // convert to a plain function pointer.
    struct Case {
        const char* what;
        void (*spoil)(nlohmann::json&);
        std::string expect;
    };
    const Case cases[] = {
        {"a short row", [](nlohmann::json& j) { j["board"]["rows"][2] = "~...~"; },
         "board.rows[2]: has 5 squares, expected 10"},
        {"a tree in the sea",
         [](nlohmann::json& j) {
             // The braces become a JSON array of two numbers, row 0 and column 0, a square that is
             // water in the example.
             j["harvestables"][0]["at"] = {0, 0};
         },
         "harvestables[0].at: square (0, 0) is water"},
        {"two things on a square",
         [](nlohmann::json& j) { j["buildings"][1]["at"] = j["buildings"][0]["at"]; },
         "buildings[1].at"},
        {"an unknown building", [](nlohmann::json& j) { j["buildings"][0]["kind"] = "castle"; },
         "buildings[0].kind: unknown building 'castle'"},
        {"a count that is not whole", [](nlohmann::json& j) { j["stock"][0]["count"] = 1.5; },
         "stock[0].count"},
        {"an objective nothing reaches",
         [](nlohmann::json& j) { j["objectives"][3]["step"] = "Fly"; },
         "objectives[3].step: nothing on this island reaches 'Fly'"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so faults do not pile up from one to the next.
        nlohmann::json j = good;
        c.spoil(j);
        const fs::path file = dir / "faulty.json";
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the program below reads it. The same file name serves each case, with the
        // old content truncated.
        std::ofstream(file, std::ios::trunc) << j.dump(2);
        const Outcome r = run("--check-island '" + file.string() + "'");
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_TRUE(r.out.empty()) << c.what << ": no map for a faulty island";
        // The expected text must come straight after the file name, so the JSON path leads the
        // message. Cases that give only a path, such as "buildings[1].at", fix the place of the
        // fault and leave the wording free.
        EXPECT_NE(r.err.find(file.string() + ": " + c.expect), std::string::npos)
            << c.what << ": " << r.err;
    }
    // A file that is not there ends with the same status as a faulty one, and the message has to
    // name it.
    const Outcome missing = run("--check-island '" + (dir / "none.json").string() + "'");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("none.json"), std::string::npos) << missing.err;
}

TEST_F(Stepstone, TheDocumentedExamplePlaysThroughItsChain) {
    const fs::path file = kSource / "docs" / "examples" / "tiny-island.json";
    const fs::path state = dir / "state.json";
    // The guided player has 40 turns in which to finish the chain; the state dumped at the end
    // tells whether it did.
    const Outcome r = run("--headless --autoplay 40 --guided --island '" + file.string() +
                          "' --dump-state '" + state.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    const nlohmann::json dumped = nlohmann::json::parse(readFile(state));
    // Goes over the whole dumped chain, so an objective left open anywhere fails under its own
    // name.
    for (const auto& o : dumped.at("objectives")) {
        EXPECT_TRUE(o.at("isDone").get<bool>()) << o.at("stepName") << "\n" << r.out;
    }
}

TEST(IslandFormat, ThePageNamesEveryFieldTheIslandsUse) {
    const std::string page = readFile(kSource / "docs" / "island-format.md");
    std::set<std::string> keys;
    for (const fs::path& f : {kSource / "content" / "island.json",
                              kSource / "docs" / "examples" / "tiny-island.json"}) {
        // Keys of both files go into one set, so a field new to either file needs an entry on the
        // page.
        keysOf(nlohmann::json::parse(readFile(f)), keys);
    }
    for (const std::string& k : keys) {
        // The backticks make the key match as a whole code word: `at` is not satisfied by the "at"
        // in an ordinary sentence or inside a longer name.
        EXPECT_NE(page.find("`" + k + "`"), std::string::npos)
            << "the page never names `" << k << "`";
    }
}
