#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"
#include "game/board/highlight_palette.h"
#include "game/board/item.h"
#include "game/dice/dice_type.h"
#include "game/economy/weapon_name.h"

namespace content {

// Bad island data: names the file, the JSON path and the reason, e.g.
// "island.json: board.rows[3]: has 23 squares, expected 24".
class ContentError : public std::runtime_error {
public:
    ContentError(const std::string& source, const std::string& path, const std::string& reason)
        : std::runtime_error(source + ": " + path + ": " + reason), path_(path) {}
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// One square of the board rectangle. Water squares are obstacle tiles without a
// body; land belongs to the start island (area 0) or to a locked area 1..3.
struct Square {
    bool land = false;
    int area = 0;
};

struct GridPos {
    int row = 0;
    int col = 0;
};

struct StockRow {
    game::Item item = game::Item::Coin;
    int count = 0;
};

// Something that stands on a tile: a tree, a rock, a building, a site.
struct Placement {
    std::string kind;
    GridPos at;
    std::string name;   // unique scene name where the thing keeps saved progress
    int hits = 0;       // blows for harvestables
    game::Item item = game::Item::Wood;
    game::WeaponName weapon = game::WeaponName::Axe;
    std::string stepName;         // buildings: objective reached when it first appears
    std::string upgradeStepName;  // workshops: objective reached by an upgrade at the town hall
    std::vector<StockRow> price;  // buildings: goods paid at its site before it opens; none: open
};

struct AreaData {
    std::string name;      // saved-progress name of the area site
    std::string landName;  // objective step reached when the area opens
    int area = 1;
    int price = 0;
    GridPos site;          // the paying site on the island already open
    GridPos spawn;         // where the player returns to once it is open
};

struct DiceData {
    game::DiceType type = game::DiceType::Red;
    std::vector<int> faceLevels;  // six entries, level L shows and counts L + 1
    std::vector<int> faceCosts;   // six entries
};

// One row of the market: `give` items of a kind buy `take` coins.
struct MarketRate {
    game::Item item = game::Item::Wood;
    int give = 1;
    int take = 1;
};

struct WeaponData {
    game::WeaponName type = game::WeaponName::Axe;
    int damage = 1;
    int cost = 0;
    int bought = 0;
    std::string stepName;
    int incVal = 1;   // damage gained per upgrade
    int costInc = 0;  // price rise per purchase
};

// One objective of the guided chain. A bar objective counts `total` units of
// `item`: arriving in the stock, or sold at the market when `sell` is set.
struct ObjectiveData {
    std::string step;   // the name the game reaches it by; also its saved key
    std::string quote;
    bool bar = false;
    game::Item item = game::Item::Wood;
    int total = 0;
    bool sell = false;
    std::optional<GridPos> pointer;  // a marker bobbing over this square while it is current
    std::optional<GridPos> view;     // a camera view of this square, replayed by the magnifier
    bool viewAtStart = true;         // play the view when the objective comes up
    // A building paid for at its site whose site stays hidden until this
    // objective comes up, and shows at every start once it is done: the
    // chain brings the player to it when it is new. Empty: reveals nothing.
    std::string reveals;
};

// The warehouse's helpers: how long before one is sent, how much the store
// holds, the load a worker brings back and the trees workers are sent to.
struct WarehouseData {
    float spawnTime = 5.0f;
    int capacity = 50;
    int load = 5;
    std::vector<GridPos> trees;  // squares holding harvestables
};

// The in-world converter on a "converter" building: `giveAmount` of `give`
// buy `takeAmount` of `take`, chosen with a slider dragged on the building.
struct ConverterData {
    game::Item give = game::Item::Stone;
    game::Item take = game::Item::Iron;
    int giveAmount = 1;
    int takeAmount = 1;
    float sensitivity = 0.25f;  // slider change per pixel dragged, per second of frame time
};

// A workshop on its building: what it makes, how fast, how much it holds, and
// its upgrade row at the town hall (price, price rise, capacity gained).
struct WorkshopData {
    std::string building;  // the name of a sawmill, kiln, forge or bakery building
    game::Item item = game::Item::Plank;
    int perRoll = 1;  // at most 5
    int capacity = 10;
    int store = 0;  // pieces in store at every start
    float spawnTime = 0.1f;
    int upgradeCost = 0;
    int costStep = 0;
    int capacityStep = 0;
};

// The town hall's helper row: helpers at the start, price, price rise, and
// helpers gained per purchase.
struct TownHallData {
    int helpers = 0;
    int helperCost = 0;
    int helperCostStep = 0;
    int helperStep = 1;
};

struct IslandData {
    std::string source;           // file name for messages
    float pitch = 6.0f;           // world units between tile centres
    eng::vec2 origin{0.0f};       // x and z of row 0, column 0
    float regenTime = 3.0f;       // dice throws for a used-up tree to regrow
    int rows = 0;
    int cols = 0;
    std::vector<std::vector<Square>> squares;  // [row][col]
    std::vector<StockRow> stock;  // the coin record first
    GridPos playerStart;
    float playerSpeed = 14.0f;
    std::vector<Placement> harvestables;
    std::vector<Placement> buildings;
    std::vector<AreaData> areas;
    std::optional<GridPos> enemySpawner;
    std::vector<Placement> pets;
    std::vector<DiceData> dice;   // in the order they are bought
    int addDiceCoin = 100;
    int faceLevels = 9;           // number pictures: the highest face value
    std::vector<WeaponData> weapons;
    std::vector<MarketRate> marketRates;    // the market's menu rows, in order
    std::vector<ObjectiveData> objectives;  // the chain, in order
    std::vector<WorkshopData> workshops;    // in the order of the town hall's rows
    TownHallData townHall;
    WarehouseData warehouse;
    ConverterData converter;
    // The first palette is the one in use at start; without a "highlights"
    // section the island gets this one.
    std::vector<game::HighlightPalette> palettes{game::HighlightPalette{"standard",
                                                                        {1.5f, 1.2f, 3.0f, 1.0f},
                                                                        {2.3f, 1.2f, 0.5f, 1.0f},
                                                                        {2.3f, 0.42f, 0.6f, 1.0f},
                                                                        {2.0f, 0.15f, 1.3f, 1.0f}}};
    game::HighlightPulse pulse{0.3f, 1.2f};

    eng::vec3 tileCentre(GridPos p) const {
        return {origin.x + static_cast<float>(p.col) * pitch, 0.0f,
                origin.y + static_cast<float>(p.row) * pitch};
    }
    const Square& square(GridPos p) const {
        return squares[static_cast<size_t>(p.row)][static_cast<size_t>(p.col)];
    }
};

// Parses and validates; throws ContentError on the first fault.
IslandData parseIsland(const nlohmann::json& doc, const std::string& source);
IslandData parseIslandText(const std::string& text, const std::string& source);
IslandData loadIslandFile(const std::string& path);

}  // namespace content
