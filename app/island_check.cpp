/*
 * Checks an island data file by loading it and building a throwaway scene from it, then prints a
 * report. A std::exception on the way becomes one line on err and the result 1, so checkIsland
 * starts the report only once both steps have succeeded. The report paints a text grid in layers,
 * ground first and then what stands on it, and collects the legend and the counts as it paints.
 * Later layers overwrite earlier ones, so the order of the painting loops decides what a shared
 * square shows.
 */
#include "app/island_check.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/core/scene.h"

namespace app {

namespace {

struct Mark {
    char symbol;
    const char* meaning;
};

// What stands on a square wins over the ground under it; the letters are
// the ones the legend explains.
const std::map<std::string, Mark>& harvestMarks() {
    static const std::map<std::string, Mark> marks{{"tree", {'T', "tree"}},
                                                   {"palm", {'Y', "palm"}},
                                                   {"apple", {'A', "apple tree"}},
                                                   {"rock", {'R', "rock"}},
                                                   {"ore", {'O', "iron ore"}}};
    return marks;
}

// The legend is keyed by symbol, so a new letter must differ from those in both tables and from
// the fixed marks in describeIsland, or one meaning would replace the other.
const std::map<std::string, Mark>& buildingMarks() {
    static const std::map<std::string, Mark> marks{
        {"market", {'M', "market"}},       {"diceShop", {'D', "dice shop"}},
        {"townHall", {'H', "town hall"}},  {"weaponSmith", {'W', "weapon smith"}},
        {"warehouse", {'X', "warehouse"}}, {"sawmill", {'S', "sawmill"}},
        {"kiln", {'K', "kiln"}},           {"forge", {'F', "forge"}},
        {"bakery", {'B', "bakery"}},       {"converter", {'C', "exchange"}}};
    return marks;
}

// An unlisted kind gets the fallback, so a new kind in the data still shows on the map without a
// letter of its own.
Mark markOf(const std::map<std::string, Mark>& marks, const std::string& kind, Mark fallback) {
    const auto it = marks.find(kind);
    return it == marks.end() ? fallback : it->second;
}

}  // namespace

void describeIsland(const content::IslandData& d, std::ostream& out) {
    // Rows start empty and grow by one character per column, so after the ground loop map[r][c] is
    // valid for each square of the board.
    std::vector<std::string> map(static_cast<size_t>(d.rows), std::string());
    int water = 0;
    std::map<int, int> landPerArea;
    for (int r = 0; r < d.rows; ++r) {
        for (int c = 0; c < d.cols; ++c) {
            const content::Square& s = d.square({r, c});
            if (!s.land) {
                ++water;
                map[static_cast<size_t>(r)] += '~';
            } else {
                ++landPerArea[s.area];
                // Open land is '.', while a locked area shows its number as a digit: area 3 gives
                // '0' + 3, which is '3'.
                map[static_cast<size_t>(r)] += s.area == 0 ? '.' : static_cast<char>('0' + s.area);
            }
        }
    }
    std::map<char, std::string> legend{{'~', "water"}, {'.', "land open from the start"}};
    for (const auto& [area, n] : landPerArea) {
        if (area > 0)
            legend[static_cast<char>('0' + area)] = "land of locked area " + std::to_string(area);
    }
    // Replaces the ground character at p, which must lie on the board because it indexes the rows
    // directly. The legend entry is added here, so it lists only kinds of things that were placed.
    const auto put = [&](content::GridPos p, Mark m) {
        map[static_cast<size_t>(p.row)][static_cast<size_t>(p.col)] = m.symbol;
        legend[m.symbol] = m.meaning;
    };
    std::map<std::string, int> harvestCount, buildingCount;
    // Counting goes by kind and not by symbol: two unlisted kinds share 'h' on the map but keep
    // separate counts.
    for (const content::Placement& h : d.harvestables) {
        put(h.at, markOf(harvestMarks(), h.kind, {'h', "other harvestable"}));
        ++harvestCount[h.kind];
    }
    for (const content::Placement& b : d.buildings) {
        put(b.at, markOf(buildingMarks(), b.kind, {'b', "other building"}));
        ++buildingCount[b.kind];
    }
    for (const content::AreaData& a : d.areas) {
        put(a.site, {'$', "area site (pay here to open an area)"});
        put(a.spawn, {'+', "where the player lands in an opened area"});
    }
    for (const content::Placement& p : d.pets) put(p.at, {'p', "caged pet"});
    if (d.enemySpawner) put(*d.enemySpawner, {'E', "enemy spawner"});
    // Painted last so that no other mark can hide the player's start.
    put(d.playerStart, {'@', "player start"});

    out << "island " << d.source << ": sound, " << d.rows << " rows x " << d.cols << " columns\n\n";
    for (const std::string& row : map) out << "  " << row << "\n";
    out << "\n";
    for (const auto& [symbol, meaning] : legend) out << "  " << symbol << "  " << meaning << "\n";

    out << "\nsquares: " << d.rows * d.cols << " (" << water << " water";
    // The map is ordered by area, so open land (area 0) comes first, as in "squares: 12 (2 water,
    // 7 open land, 3 land of area 1)".
    for (const auto& [area, n] : landPerArea) {
        out << ", " << n << (area == 0 ? " open land" : " land of area " + std::to_string(area));
    }
    out << ")\n";
    const auto list = [&](const char* what, const std::map<std::string, int>& counts,
                          size_t total) {
        out << what << ": " << total;
        // The first entry opens the bracket and later ones get a comma: 2 rocks and 5 trees print
        // "harvestables: 7 (2 rock, 5 tree)". With no entries neither bracket is written.
        const char* sep = " (";
        for (const auto& [kind, n] : counts) {
            out << sep << n << " " << kind;
            sep = ", ";
        }
        out << (counts.empty() ? "" : ")") << "\n";
    };
    list("harvestables", harvestCount, d.harvestables.size());
    list("buildings", buildingCount, d.buildings.size());
    out << "locked areas: " << d.areas.size() << "\n";
    out << "pets: " << d.pets.size() << "\n";
    out << "enemy spawners: " << (d.enemySpawner ? 1 : 0) << "\n";
    out << "dice: " << d.dice.size() << "\n";
    out << "weapons: " << d.weapons.size() << "\n";
    out << "market rates: " << d.marketRates.size() << "\n";
    out << "workshops: " << d.workshops.size() << "\n";
    out << "objectives: " << d.objectives.size() << "\n";
    out << "stock rows: " << d.stock.size() << "\n";
    out << "highlight palettes: " << d.palettes.size() << "\n";
}

int checkIsland(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
    try {
        const content::IslandData data = content::loadIslandFile(file.string());
        // Building the scene is the rest of what loading checks; it runs on a
        // scene of its own with its progress in memory, and nothing is played.
        {
            eng::Scene scene(1);
            scene.log().setQuiet(true);
            scene.load(content::islandScene(data));
        }
        describeIsland(data, out);
        return 0;
    } catch (const content::ContentError& e) {
        err << "stepstone: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        err << "stepstone: " << file.string() << ": " << e.what() << "\n";
        return 1;
    }
}

}  // namespace app
