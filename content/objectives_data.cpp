/*
 * Turns the JSON list of an island's objectives into ObjectiveData records and checks them against
 * the island they belong to. The step names that the island can announce are gathered once, then
 * the list is walked in order, each entry tested by itself, against the island and against the
 * entries accepted before it. The type and range checks go through a small reader that throws
 * ContentError with the path of the faulty value, so the first fault ends the parse and no partial
 * list comes back. Step names are matched by exact spelling throughout, which makes the two name
 * tables part of the data format.
 */
#include "content/objectives_data.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string_view>

#include <nlohmann/json.hpp>

namespace content {

namespace {

using nlohmann::json;

// Counted one sold item at a time by the market.
constexpr std::array<std::string_view, 8> kSaleSteps = {
    "Sell wood", "30sell", "50coins", "Sell40wood", "sell100", "20stone", "30iron", "20apple"};
// Reached by the dice, the walk and the fights.
constexpr std::array<std::string_view, 4> kPlaySteps = {"Roll", "Cut Wood", "SideUp", "Enemy"};

// Every field an entry may carry. A new field must be added here as well as read in
// parseObjectives, or an entry that uses it is refused.
constexpr const char* kKeys[] = {"step", "quote",   "layout", "item",        "total",
                                 "sell", "pointer", "view",   "viewAtStart", "reveals"};

// Checked access to JSON values: each reader tests the type before it converts, so a wrong type is
// reported with its path. It keeps only a reference, so the island must outlive it.
struct Reader {
    const IslandData& d;

    // Never returns, which lets callers use a value straight after its check, as parseObjectives
    // does with `*kind`.
    [[noreturn]] void fail(const std::string& path, const std::string& reason) const {
        throw ContentError(d.source, path, reason);
    }
    const json& at(const json& o, const std::string& path, const char* key) const {
        if (!o.contains(key)) fail(path + "." + key, "is missing");
        return o.at(key);
    }
    std::string text(const json& v, const std::string& path) const {
        if (!v.is_string()) fail(path, "expected a text");
        return v.get<std::string>();
    }
    bool flag(const json& v, const std::string& path) const {
        if (!v.is_boolean()) fail(path, "expected true or false");
        return v.get<bool>();
    }
    // Both bounds are inclusive.
    int whole(const json& v, const std::string& path, int min, int max) const {
        if (!v.is_number_integer()) fail(path, "expected a whole number");
        // Compared in 64 bits before narrowing: 4294967297 cut down to a 32-bit int would be 1 and
        // pass as a valid total.
        const bool fits = v.is_number_unsigned()
                              ? v.get<uint64_t>() <= static_cast<uint64_t>(max)
                              : v.get<int64_t>() >= min && v.get<int64_t>() <= max;
        if (!fits) {
            fail(path, "is " + v.dump() + ", expected " + std::to_string(min) + " to " +
                           std::to_string(max));
        }
        // The unsigned branch above tests only the upper bound, so the lower one is settled here:
        // a total of 0 passes there and is refused now, with 1 as the minimum.
        const int n = v.get<int>();
        if (n < min || n > max) {
            fail(path, "is " + std::to_string(n) + ", expected " + std::to_string(min) + " to " +
                           std::to_string(max));
        }
        return n;
    }
    GridPos square(const json& v, const std::string& path) const {
        if (!v.is_array() || v.size() != 2) fail(path, "expected [row, column]");
        // Braces evaluate left to right, so a bad row is reported before a bad column. Both are
        // within the board before d.square looks the position up; with 10 rows the last valid row
        // is 9.
        const GridPos p{whole(v[0], path + "[0]", 0, d.rows - 1),
                        whole(v[1], path + "[1]", 0, d.cols - 1)};
        if (!d.square(p).land)
            fail(path,
                 "square (" + std::to_string(p.row) + ", " + std::to_string(p.col) + ") is water");
        return p;
    }
};

// Every name that something on this island announces when it happens.
std::set<std::string> reachableSteps(const IslandData& d) {
    std::set<std::string> names(kSaleSteps.begin(), kSaleSteps.end());
    names.insert(kPlaySteps.begin(), kPlaySteps.end());
    // An empty landName in the set does no harm, because parseObjectives refuses an empty step
    // before it searches here.
    for (const AreaData& a : d.areas) names.insert(a.landName);
    for (const WeaponData& w : d.weapons) {
        if (!w.stepName.empty()) names.insert(w.stepName);
    }
    for (const Placement& b : d.buildings) {
        if (!b.stepName.empty()) names.insert(b.stepName);
        if (!b.upgradeStepName.empty()) names.insert(b.upgradeStepName);
    }
    return names;
}

}  // namespace

bool isSaleObjective(const std::string& step) {
    return std::find(kSaleSteps.begin(), kSaleSteps.end(), step) != kSaleSteps.end();
}

bool isFixedObjective(const std::string& step) {
    return isSaleObjective(step) ||
           std::find(kPlaySteps.begin(), kPlaySteps.end(), step) != kPlaySteps.end();
}

std::vector<ObjectiveData> parseObjectives(const json& list, const IslandData& island,
                                           const std::string& path) {
    const Reader r{island};
    if (!list.is_array()) r.fail(path, "expected a list");
    const std::set<std::string> reachable = reachableSteps(island);
    std::set<std::string> seen;
    std::vector<ObjectiveData> out;
    for (size_t i = 0; i < list.size(); ++i) {
        const json& o = list[i];
        const std::string here = path + "[" + std::to_string(i) + "]";
        if (!o.is_object()) r.fail(here, "expected an object");
        // Unknown keys are refused before any field is read; otherwise a misspelt optional field
        // would pass unnoticed and its default would stand.
        for (const auto& [key, value] : o.items()) {
            const std::string& name = key;  // the web build's clang cannot capture `key`
            if (std::find_if(std::begin(kKeys), std::end(kKeys),
                             [&](const char* k) { return name == k; }) == std::end(kKeys)) {
                r.fail(here + "." + key, "is not a field of an objective");
            }
        }
        ObjectiveData s;
        s.step = r.text(r.at(o, here, "step"), here + ".step");
        if (s.step.empty()) r.fail(here + ".step", "an objective needs a name");
        // The second member of insert's result is false when the name was already in the set.
        if (!seen.insert(s.step).second) {
            r.fail(here + ".step",
                   "'" + s.step + "' is listed twice; an objective's name is its saved key");
        }
        if (!reachable.count(s.step)) {
            r.fail(here + ".step",
                   "nothing on this island reaches '" + s.step +
                       "' (the game's own objectives, an area's landName, a weapon's or a "
                       "building's stepName, a workshop's upgradeStepName)");
        }
        s.quote = r.text(r.at(o, here, "quote"), here + ".quote");
        if (s.quote.empty()) r.fail(here + ".quote", "the panel needs a text");

        const std::string layout =
            o.contains("layout") ? r.text(o.at("layout"), here + ".layout") : "text";
        if (layout != "text" && layout != "bar")
            r.fail(here + ".layout", "is '" + layout + "', expected 'text' or 'bar'");
        s.bar = layout == "bar";
        // Layout and counting must agree both ways. Since a missing layout means text, a counted
        // objective has to name the bar layout itself.
        const bool counted = s.step == "Cut Wood" || isSaleObjective(s.step);
        if (s.bar != counted) {
            r.fail(here + ".layout",
                   s.bar ? "only 'Cut Wood' and the sale objectives count, so only they show a bar"
                         : "'" + s.step + "' is counted: it needs the bar layout");
        }
        if (s.bar) {
            const std::string item = r.text(r.at(o, here, "item"), here + ".item");
            const auto kind = game::parseItem(item);
            if (!kind) r.fail(here + ".item", "unknown item '" + item + "'");
            s.item = *kind;
            if (std::none_of(island.stock.begin(), island.stock.end(),
                             [&](const StockRow& row) { return row.item == s.item; })) {
                r.fail(here + ".item", "the stock has no " + item + " record to count");
            }
            s.total = r.whole(r.at(o, here, "total"), here + ".total", 1, 1000000);
            // A missing "sell" gives false without calling flag. So 'Cut Wood' may leave it out,
            // while a sale objective must state true to pass the next check.
            s.sell = o.contains("sell") && r.flag(o.at("sell"), here + ".sell");
            if (s.sell != isSaleObjective(s.step)) {
                r.fail(here + ".sell", s.sell
                                           ? "'" + s.step + "' counts arrivals, not sales"
                                           : "'" + s.step + "' counts sales: set \"sell\": true");
            }
        } else {
            // Refused by presence, not by value: even "sell": false is an error on a text
            // objective.
            for (const char* k : {"item", "total", "sell"}) {
                if (o.contains(k)) r.fail(here + "." + k, "only a bar objective counts");
            }
        }
        if (o.contains("pointer")) s.pointer = r.square(o.at("pointer"), here + ".pointer");
        if (o.contains("view")) s.view = r.square(o.at("view"), here + ".view");
        // Needs s.view, so it must stay after the view is read. Without a view the field is
        // refused even when it is false.
        if (o.contains("viewAtStart")) {
            if (!s.view) r.fail(here + ".viewAtStart", "there is no view to play");
            s.viewAtStart = r.flag(o.at("viewAtStart"), here + ".viewAtStart");
        }
        if (o.contains("reveals")) {
            const std::string what = r.text(o.at("reveals"), here + ".reveals");
            const auto building = std::find_if(island.buildings.begin(), island.buildings.end(),
                                               [&](const Placement& b) { return b.name == what; });
            if (building == island.buildings.end()) {
                r.fail(here + ".reveals", "names no building on this island ('" + what + "')");
            }
            // An empty price marks a building without a site to pay at, so there would be nothing
            // to hide.
            if (building->price.empty()) {
                r.fail(here + ".reveals", "'" + what +
                                              "' is open from the start: only a building paid for "
                                              "at its site can wait to be revealed");
            }
            // The current entry is not in `out` yet, so an objective may reveal the very building
            // whose stepName it waits for; only earlier ones conflict.
            for (const ObjectiveData& earlier : out) {
                if (earlier.reveals == what) {
                    r.fail(here + ".reveals",
                           "'" + what + "' is revealed by '" + earlier.step + "' already");
                }
                // Hidden until this objective, its site could never be paid
                // for an objective before it: the chain would stop there.
                if (!building->stepName.empty() && earlier.step == building->stepName) {
                    r.fail(here + ".reveals",
                           "'" + earlier.step + "' needs '" + what +
                               "' but comes before the objective that reveals it");
                }
            }
            s.reveals = what;
        }
        // Added only after every check, in list order, which is the order buildObjectives hands
        // the chain to the manager. An empty list returns an empty vector, and then no panel is
        // built.
        out.push_back(s);
    }
    return out;
}

}  // namespace content
