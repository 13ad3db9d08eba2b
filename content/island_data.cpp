/*
 * Turns an island's JSON into an IslandData, stopping at the first fault with a ContentError that
 * names the place. Text from a file goes through loadIslandFile and parseIslandText to
 * parseIsland, which reads section by section through Cursors, each pairing a JSON value with its
 * path. The order of sections matters: the board gives the size and squares that positions are
 * checked against, and the stock gives the goods that prices may ask for. Harvestables and
 * buildings must be in place before the warehouse, converter and workshops look them up.
 * Objectives come last and are given everything read so far.
 */
#include "content/island_data.h"

#include "content/objectives_data.h"
#include "game/board/camera_movement.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace content {

namespace {

using nlohmann::json;

// A position in the document with its path, so that every complaint can say
// where it is.
class Cursor {
public:
    Cursor(const json& j, std::string path, const std::string& source)
        : j_(j), path_(std::move(path)), source_(source) {}

    // Being noreturn, it lets callers use a value straight after their check, as readItem does
    // when it dereferences its optional. The root has an empty path and is shown as "(top level)".
    [[noreturn]] void fail(const std::string& reason) const {
        throw ContentError(source_, path_.empty() ? "(top level)" : path_, reason);
    }

    // Answers false, without throwing, when the value is no object. A key whose value is null
    // still counts as present, so the typed read that follows refuses it instead of falling back
    // to the default.
    bool has(const char* key) const { return j_.is_object() && j_.contains(key); }

    // Missing keys are reported under the path they should have had, for example "board.pitch: is
    // missing". The cursor built for that message carries the parent's value, since the child has
    // none.
    Cursor at(const char* key) const {
        if (!j_.is_object()) fail("expected an object");
        if (!j_.contains(key)) {
            Cursor(j_, child(key), source_).fail("is missing");
        }
        return Cursor(j_.at(key), child(key), source_);
    }

    // An index past the end would raise the JSON library's own exception, not a ContentError, so
    // callers check or loop over size() first.
    Cursor operator[](size_t i) const {
        return Cursor(j_.at(i), path_ + "[" + std::to_string(i) + "]", source_);
    }

    // Doubles as the type check for lists. The library gives a plain number a size of 1 and an
    // object the count of its fields, so without the check a wrong type could pass a test on
    // length.
    size_t size() const {
        if (!j_.is_array()) fail("expected a list");
        return j_.size();
    }

    // A number written with a fraction, even 2.0, is stored as floating point and refused here
    // rather than rounded.
    int asInt() const {
        if (!j_.is_number_integer()) fail("expected a whole number");
        // Checked before the conversion, which would cut a larger number to
        // some other value without a word.
        const bool fits = j_.is_number_unsigned()
                              ? j_.get<uint64_t>() <= static_cast<uint64_t>(INT_MAX)
                              : j_.get<int64_t>() >= INT_MIN && j_.get<int64_t>() <= INT_MAX;
        if (!fits) fail("is " + j_.dump() + ", far beyond any count the game keeps");
        return j_.get<int>();
    }
    // Both ends are allowed. The plain asInt() runs first, so a value too large for an int is
    // reported as such before the range is looked at.
    int asInt(int min, int max) const {
        const int v = asInt();
        if (v < min || v > max) {
            fail("is " + std::to_string(v) + ", expected " + std::to_string(min) + " to " +
                 std::to_string(max));
        }
        return v;
    }
    float asFloat() const {
        if (!j_.is_number()) fail("expected a number");
        const double v = j_.get<double>();
        // The limit of 1e30 lies well under the largest float, about 3.4e38, so the cast below
        // cannot overflow. Infinity and NaN can still arrive from a document built in code, and
        // stop here too.
        if (!std::isfinite(v) || std::abs(v) > 1e30)
            fail("is " + j_.dump() + ", not a usable number");
        return static_cast<float>(v);
    }
    // A number in [min, max]; `why` says what the range keeps playable.
    float asFloat(float min, float max, const std::string& why) const {
        const float v = asFloat();
        if (!(v >= min && v <= max)) {
            fail("is " + j_.dump() + ", expected " + number(min) + " to " + number(max) + ": " +
                 why);
        }
        return v;
    }
    std::string asString() const {
        if (!j_.is_string()) fail("expected a text");
        return j_.get<std::string>();
    }
    const std::string& path() const { return path_; }

    // A misspelt field would otherwise be ignored and its default used.
    void onlyKeys(std::initializer_list<const char*> keys) const {
        // The check on the type must come first, because items() also walks lists and single
        // values, whose keys would make a confusing message.
        if (!j_.is_object()) fail("expected an object");
        for (const auto& item : j_.items()) {
            bool known = false;
            for (const char* k : keys) known = known || item.key() == k;
            if (!known)
                Cursor(item.value(), child(item.key().c_str()), source_)
                    .fail("is not a field here");
        }
    }

private:
  // Stream output keeps limits short in messages: 3.0f prints as "3", where std::to_string would
  // give "3.000000".
  static std::string number(float v) {
      std::ostringstream out;
      out << v;
      return out.str();
  }
    // The top level adds no leading dot, so paths grow as "board", then "board.rows", and
    // operator[] makes that "board.rows[3]".
    std::string child(const char* key) const { return path_.empty() ? key : path_ + "." + key; }

    // References, not copies: the document and the source string must outlive every cursor. A
    // child refers into the document itself, not into its parent cursor, so chained calls such as
    // at("a").at("b") are fine after the temporary in the middle is gone.
    const json& j_;
    std::string path_;
    const std::string& source_;
};

game::Item readItem(const Cursor& c) {
    const std::string s = c.asString();
    const auto item = game::parseItem(s);
    if (!item) c.fail("unknown item '" + s + "'");
    return *item;
}

game::WeaponName readWeapon(const Cursor& c) {
    const std::string s = c.asString();
    const auto w = game::parseWeaponName(s);
    if (!w) c.fail("unknown weapon '" + s + "'");
    return *w;
}

// Works only after readBoard has filled the size and squares. The bounds are tested before
// d.square(), which indexes without a check. The order is row first: [2, 5] means row 2, column 5,
// whereas the board's origin is given as [x, z].
GridPos readPos(const Cursor& c, const IslandData& d, bool mustBeLand) {
    if (c.size() != 2) c.fail("expected [row, column]");
    GridPos p{c[0].asInt(), c[1].asInt()};
    if (p.row < 0 || p.row >= d.rows || p.col < 0 || p.col >= d.cols) {
        c.fail("square (" + std::to_string(p.row) + ", " + std::to_string(p.col) +
               ") lies outside the board of " + std::to_string(d.rows) + " x " +
               std::to_string(d.cols));
    }
    if (mustBeLand && !d.square(p).land) {
        c.fail("square (" + std::to_string(p.row) + ", " + std::to_string(p.col) + ") is water");
    }
    return p;
}

// What each kind of harvestable yields and needs when the data does not say.
struct HarvestDefault {
    const char* kind;
    game::Item item;
    game::WeaponName weapon;
    int hits;
};
// Also the list of harvestable kinds that parseIsland accepts. Each default can be replaced on its
// own: an entry with only kind "apple" and at [4, 7] yields Apple, worked with the Vacuum in 4
// hits, while adding "hits": 2 changes just the hits.
constexpr HarvestDefault kHarvestKinds[] = {
    {"tree", game::Item::Wood, game::WeaponName::Axe, 6},
    {"palm", game::Item::Wood, game::WeaponName::Axe, 6},
    {"apple", game::Item::Apple, game::WeaponName::Vacuum, 4},
    {"rock", game::Item::Stone, game::WeaponName::PickAxe, 6},
    {"ore", game::Item::Iron, game::WeaponName::PickAxe, 6},
};

// The ranges of the board's measures that the game can play.
constexpr float kMinPitch = 3.0f;
constexpr float kMaxPitch = 10.0f;
// Limits the centre of row 0, column 0, not the whole board. With origin x 1000, pitch 10 and 64
// columns, the last column's centre lies at 1000 + 63 * 10 = 1630.
constexpr float kMaxOrigin = 1000.0f;
// Applies to rows and columns alike, so a board has at most 64 * 64 = 4096 squares.
constexpr int kMaxSide = 64;
constexpr float kMinSpeed = 2.0f;
constexpr float kMaxSpeed = 60.0f;

// The order has no meaning here; parseIsland only tests membership. A kind missing from this list
// is refused even if a later section knows its name.
constexpr const char* kBuildingKinds[] = {"market",    "diceShop", "townHall", "weaponSmith",
                                          "warehouse", "sawmill",  "kiln",     "forge",
                                          "bakery",    "converter"};

// Sets the measures and squares that readPos and tileCentre depend on, so it runs before any
// position is read. It appends to d.squares and therefore expects an IslandData whose squares are
// still empty.
void readBoard(const Cursor& board, IslandData& d) {
    d.pitch = board.at("pitch").asFloat(kMinPitch, kMaxPitch,
                                        "world units between tile centres; the characters, "
                                        "dice and the board camera are made for that size");
    const Cursor origin = board.at("origin");
    if (origin.size() != 2) origin.fail("expected [x, z]");
    const std::string far =
        "the board must lie near the world's centre, where positions keep "
        "their precision and the navigation mesh can be built";
    // The second part of the vec2 holds world z. Columns run along x and rows along z from this
    // point.
    d.origin = {origin[0].asFloat(-kMaxOrigin, kMaxOrigin, far),
                origin[1].asFloat(-kMaxOrigin, kMaxOrigin, far)};
    // Like other optional fields here, an absent one leaves the default set in IslandData
    // untouched.
    if (board.has("regenTime")) {
        d.regenTime = board.at("regenTime")
                          .asFloat(0.0f, 1000.0f, "dice throws before a used-up tree grows back");
    }

    const Cursor rows = board.at("rows");
    d.rows = static_cast<int>(rows.size());
    if (d.rows == 0) rows.fail("the board has no rows");
    if (d.rows > kMaxSide) {
        rows.fail("has " + std::to_string(d.rows) + " rows, expected at most " +
                  std::to_string(kMaxSide) +
                  ": every tile is a body and a piece of the navigation mesh");
    }
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::string text = rows[r].asString();
        // The first row fixes the width for all others. Its emptiness is tested next, so a blank
        // first row is reported itself instead of making every later row look too long. Lengths
        // count bytes, which equals squares because the accepted characters are all single-byte.
        if (r == 0) d.cols = static_cast<int>(text.size());
        if (text.empty()) rows[r].fail("is empty");
        if (r == 0 && d.cols > kMaxSide) {
            rows[r].fail("has " + std::to_string(d.cols) + " squares, expected at most " +
                         std::to_string(kMaxSide) +
                         ": every tile is a body and a piece of the navigation mesh");
        }
        if (static_cast<int>(text.size()) != d.cols) {
            rows[r].fail("has " + std::to_string(text.size()) + " squares, expected " +
                         std::to_string(d.cols) + " like the first row (the board is a full rectangle)");
        }
        std::vector<Square> row;
        for (size_t c = 0; c < text.size(); ++c) {
            // One character makes one square: "~.2" gives water, then start island land of area 0,
            // then land of area 2, taken from '2' - '0'. Columns in the message count from 0, as
            // positions elsewhere in the file do.
            const char ch = text[c];
            Square s;
            if (ch == '~') {
                s.land = false;
            } else if (ch == '.') {
                s.land = true;
                s.area = 0;
            } else if (ch >= '1' && ch <= '3') {
                s.land = true;
                s.area = ch - '0';
            } else {
                rows[r].fail(std::string("column ") + std::to_string(c) + ": unknown square '" + ch +
                             "' (use ~ water, . start island, 1-3 locked areas)");
            }
            row.push_back(s);
        }
        d.squares.push_back(std::move(row));
    }
}

// The board camera looks at the player but pans only within fixed bounds that
// grow as areas open, and its view reaches somewhat beyond them. A start tile
// placed further out leaves the first throw's lit tiles off the screen.
void checkInCameraView(const Cursor& board, const IslandData& d) {
    // World units the portrait view shows beyond the bounds, across and along
    // the board (measured on the shipped island with the built-in player).
    constexpr float kReachX = 34.0f;
    constexpr float kReachZ = 36.0f;
    const auto b = game::CameraMovement::panBounds(0);
    // Needs playerStart, pitch and origin already set. With origin (-10, 5), pitch 6 and a start
    // of [3, 4], the centre is x = -10 + 4 * 6 = 14 and z = 5 + 3 * 6 = 23.
    const eng::vec3 p = d.tileCentre(d.playerStart);
    if (p.x < b.xMin - kReachX || p.x > b.xMax + kReachX || p.z < b.zMin - kReachZ ||
        p.z > b.zMax + kReachZ) {
        std::ostringstream out;
        out << "with this origin and pitch the start tile lies at (" << p.x << ", " << p.z
            << "), off the screen: while the start island is open the board camera shows x "
            << b.xMin - kReachX << " to " << b.xMax + kReachX << ", z " << b.zMin - kReachZ
            << " to " << b.zMax + kReachZ;
        // The fault is pinned to the origin because moving it shifts the start tile directly; the
        // pitch and the start square count as well, so the text gives the resulting position and
        // the visible range.
        board.at("origin").fail(out.str());
    }
}

// Fills d.stock, which later sections search to learn which goods can be held at all. A count of 0
// is valid and still makes the good known, so list a good here even if the player starts without
// any.
void readStock(const Cursor& stock, IslandData& d) {
    std::set<int> seen;
    for (size_t i = 0; i < stock.size(); ++i) {
        StockRow row{readItem(stock[i].at("item")), stock[i].at("count").asInt(0, 1000000000)};
        // insert() reports false in second when the item is already in the set, which is how a
        // repeated record is caught.
        if (!seen.insert(static_cast<int>(row.item)).second) {
            stock[i].at("item").fail("lists " + std::string(game::itemName(row.item)) + " twice");
        }
        d.stock.push_back(row);
    }
    if (d.stock.empty()) stock.fail("the stock has no records");
    // front() is undefined on an empty vector, so this test has to stay after the one for no
    // records.
    if (d.stock.front().item != game::Item::Coin) {
        stock[0].at("item").fail("the coin record must come first: every coin price reads it by position");
    }
}

constexpr const char* kWorkshopKinds[] = {"sawmill", "kiln", "forge", "bakery"};

// Ties each entry to a building by name, so buildings and stock must already be read. The checks
// run from the building to the goods to the numbers, and an entry is added only once all of them
// pass.
void readWorkshops(const Cursor& list, IslandData& d) {
    for (size_t i = 0; i < list.size(); ++i) {
        const Cursor w = list[i];
        WorkshopData s;
        s.building = w.at("building").asString();
        // Points into d.buildings and stays valid because this function adds only to d.workshops.
        // Building names are unique by now, so at most one can match.
        const Placement* home = nullptr;
        for (const Placement& p : d.buildings) {
            if (p.name == s.building) home = &p;
        }
        if (!home) w.at("building").fail("no building is named '" + s.building + "'");
        bool workshop = false;
        for (const char* k : kWorkshopKinds) workshop = workshop || home->kind == k;
        if (!workshop) {
            w.at("building").fail("'" + s.building + "' is a " + home->kind +
                                  "; workshops are sawmill, kiln, forge or bakery buildings");
        }
        // Only workshops added so far are compared, so in a pair naming the same building the
        // second one gets the blame.
        for (const WorkshopData& seen : d.workshops) {
            if (seen.building == s.building) w.at("building").fail("'" + s.building + "' has a workshop already");
        }
        s.item = readItem(w.at("item"));
        bool stocked = false;
        for (const StockRow& st : d.stock) stocked = stocked || st.item == s.item;
        if (!stocked) {
            w.at("item").fail("the stock keeps no " + std::string(game::itemName(s.item)) +
                              ", so nothing made could be collected");
        }
        s.perRoll = w.at("perRoll").asInt(0, 5);
        s.capacity = w.at("capacity").asInt(1, 1000000);
        // The capacity just read is the upper limit, so it must come first. With capacity 10, a
        // store of 10 passes and 11 fails.
        if (w.has("store")) s.store = w.at("store").asInt(0, s.capacity);
        if (w.has("spawnTime")) {
            s.spawnTime = w.at("spawnTime").asFloat();
            // Plain comparisons are enough, as asFloat has already refused NaN, which would slip
            // through both of them.
            if (s.spawnTime < 0.0f || s.spawnTime > 10.0f) w.at("spawnTime").fail("expected 0 to 10 seconds");
        }
        // The upgrade object and its three fields are required, though each may be 0.
        const Cursor up = w.at("upgrade");
        s.upgradeCost = up.at("cost").asInt(0, 1000000);
        s.costStep = up.at("costStep").asInt(0, 1000000);
        s.capacityStep = up.at("capacityStep").asInt(0, 1000000);
        d.workshops.push_back(s);
    }
}

// Writes through a reference straight into d. Once the section is present all of its fields are
// required; the defaults of TownHallData apply only when the whole section is left out.
void readTownHall(const Cursor& hall, IslandData& d) {
    TownHallData& t = d.townHall;
    t.helpers = hall.at("helpers").asInt(0, 100);
    const Cursor row = hall.at("helperUpgrade");
    t.helperCost = row.at("cost").asInt(0, 1000000);
    t.helperCostStep = row.at("costStep").asInt(0, 1000000);
    t.helperStep = row.at("step").asInt(0, 100);
}

}  // namespace

// Highlight colours multiply the tile's own; above 4 a colour is all white.
eng::vec4 readTint(const Cursor& c) {
    if (c.size() != 3) c.fail("expected [red, green, blue]");
    // Starts with all four parts at 1; the loop writes only red, green and blue, so alpha stays 1.
    eng::vec4 out{1.0f};
    for (size_t i = 0; i < 3; ++i) {
        const float v = c[i].asFloat();
        if (!(v >= 0.0f && v <= 4.0f))
            c[i].fail("expected 0 to 4 (it multiplies the tile's colour)");
        // The vector is indexed with an int, hence the cast; the size check above keeps i within
        // the three colour parts.
        out[static_cast<int>(i)] = v;
    }
    return out;
}

// The pulse may be left out, but if given it needs both amount and period. The palettes are
// required as soon as the section exists, so a file cannot change the pulse alone.
void readHighlights(const Cursor& h, IslandData& d) {
    h.onlyKeys({"pulse", "palettes"});
    if (h.has("pulse")) {
        const Cursor pulse = h.at("pulse");
        pulse.onlyKeys({"amount", "period"});
        d.pulse.amount = pulse.at("amount").asFloat();
        if (!(d.pulse.amount >= 0.0f && d.pulse.amount <= 1.0f))
            pulse.at("amount").fail("expected 0 to 1");
        d.pulse.period = pulse.at("period").asFloat();
        if (!(d.pulse.period >= 0.2f && d.pulse.period <= 10.0f))
            pulse.at("period").fail("expected 0.2 to 10 seconds");
    }
    const Cursor list = h.at("palettes");
    if (list.size() == 0) list.fail("needs at least one palette");
    // IslandData starts out with a built-in palette named "standard". Dropping it makes the file's
    // list replace it, so the first palette listed is the one in use at start, and a file may
    // reuse the name "standard" without being told it is listed twice.
    d.palettes.clear();
    for (size_t i = 0; i < list.size(); ++i) {
        const Cursor p = list[i];
        p.onlyKeys({"name", "reach", "special", "own", "refused"});
        game::HighlightPalette pal;
        pal.name = p.at("name").asString();
        if (pal.name.empty()) p.at("name").fail("a palette needs a name");
        for (const game::HighlightPalette& other : d.palettes) {
            if (other.name == pal.name) p.at("name").fail("'" + pal.name + "' is listed twice");
        }
        pal.reach = readTint(p.at("reach"));
        pal.special = readTint(p.at("special"));
        pal.own = readTint(p.at("own"));
        pal.refused = readTint(p.at("refused"));
        d.palettes.push_back(pal);
    }
}

// Fills one IslandData from top to bottom and returns it only if every check passes; a fault
// throws, so callers never get a half-read island. Keep a section below those it looks things up
// in: warehouse trees, for instance, are compared with the harvestables already stored.
IslandData parseIsland(const json& doc, const std::string& source) {
    IslandData d;
    d.source = source;
    // Borrows d.source, which lives as long as this function does and so outlasts all cursors made
    // from top.
    const Cursor top(doc, "", d.source);
    if (!doc.is_object()) top.fail("expected an object");

    readBoard(top.at("board"), d);
    readStock(top.at("stock"), d);

    // Nothing from this section is stored. It must be there, and its four probes must come in
    // exactly this order.
    const Cursor tile = top.at("tile");
    const Cursor probes = tile.at("probes");
    const char* kProbeOrder[] = {"left", "right", "front", "back"};
    if (probes.size() != 4) probes.fail("a tile needs its four neighbour probes: left, right, front, back");
    for (size_t i = 0; i < 4; ++i) {
        if (probes[i].asString() != kProbeOrder[i]) {
            probes[i].fail(std::string("expected '") + kProbeOrder[i] + "' (probes are left, right, front, back)");
        }
    }

    const Cursor player = top.at("player");
    d.playerStart = readPos(player.at("start"), d, true);
    if (d.square(d.playerStart).area != 0) player.at("start").fail("the player must start on the open island");
    // Comes after the start square is known to be on the board, because tileCentre would compute a
    // position for any row and column.
    checkInCameraView(top.at("board"), d);
    if (player.has("speed")) {
        d.playerSpeed = player.at("speed").asFloat(
            kMinSpeed, kMaxSpeed,
            "world units a second; slower stalls every turn, faster crosses tiles within a frame");
    }

    std::set<std::string> names;
    // Buildings, areas and pets share one set of names, so a pet cannot take a building's name
    // either. The set is captured by reference and must outlive the calls.
    auto uniqueName = [&](const Cursor& c) {
        const std::string n = c.asString();
        if (n.empty()) c.fail("a name is needed");
        if (!names.insert(n).second) c.fail("the name '" + n + "' is used twice; saved progress needs unique names");
        return n;
    };

    std::set<std::pair<int, int>> taken;
    // Shared by harvestables, buildings, area sites, the enemy spawner and pets, so no two of them
    // stand on one square. Each calls it after readPos, and the later of two in reading order is
    // the one reported.
    auto claim = [&](const Cursor& c, GridPos p) {
        if (!taken.insert({p.row, p.col}).second) {
            c.fail("square (" + std::to_string(p.row) + ", " + std::to_string(p.col) + ") already holds something");
        }
    };

    if (top.has("harvestables")) {
        const Cursor list = top.at("harvestables");
        for (size_t i = 0; i < list.size(); ++i) {
            const Cursor h = list[i];
            Placement p;
            p.kind = h.at("kind").asString();
            const HarvestDefault* def = nullptr;
            for (const auto& k : kHarvestKinds) {
                if (p.kind == k.kind) def = &k;
            }
            if (!def) h.at("kind").fail("unknown harvestable '" + p.kind + "' (tree, palm, apple, rock, ore)");
            p.at = readPos(h.at("at"), d, true);
            claim(h.at("at"), p.at);
            p.item = h.has("item") ? readItem(h.at("item")) : def->item;
            p.weapon = h.has("weapon") ? readWeapon(h.at("weapon")) : def->weapon;
            p.hits = h.has("hits") ? h.at("hits").asInt(1, 1000) : def->hits;
            // Built from kind and square, for example "apple_4_7". Since claim lets only one thing
            // stand on a square, no two harvestables get the same name. Moving one in the data
            // changes its name.
            p.name = p.kind + "_" + std::to_string(p.at.row) + "_" + std::to_string(p.at.col);
            d.harvestables.push_back(p);
        }
    }

    if (top.has("buildings")) {
        const Cursor list = top.at("buildings");
        for (size_t i = 0; i < list.size(); ++i) {
            const Cursor b = list[i];
            Placement p;
            p.kind = b.at("kind").asString();
            bool known = false;
            for (const char* k : kBuildingKinds) known = known || p.kind == k;
            if (!known) b.at("kind").fail("unknown building '" + p.kind + "'");
            // Position and claim come before the name, so a building with several faults is
            // reported for its square first.
            p.at = readPos(b.at("at"), d, true);
            claim(b.at("at"), p.at);
            p.name = uniqueName(b.at("name"));
            if (b.has("stepName")) p.stepName = b.at("stepName").asString();
            if (b.has("upgradeStepName")) p.upgradeStepName = b.at("upgradeStepName").asString();
            if (b.has("price")) {
                const Cursor price = b.at("price");
                for (size_t k = 0; k < price.size(); ++k) {
                    // Nothing owed would never count as paid: every amount starts above 0.
                    StockRow row{readItem(price[k].at("item")), price[k].at("count").asInt(1, 1000000)};
                    const std::string kind(game::itemName(row.item));
                    // Goods already in this price are searched one by one, so asking for 5 Wood
                    // and again 3 Wood is refused rather than added up to 8.
                    for (const StockRow& seen : p.price) {
                        if (seen.item == row.item) price[k].at("item").fail("lists " + kind + " twice");
                    }
                    bool stocked = false;
                    for (const StockRow& st : d.stock) stocked = stocked || st.item == row.item;
                    if (!stocked) price[k].at("item").fail("the stock keeps no " + kind + ", so it could never be paid");
                    p.price.push_back(row);
                }
                if (p.price.empty()) price.fail("a price needs at least one good; leave it out for an open building");
            }
            d.buildings.push_back(p);
        }
    }

    if (top.has("areas")) {
        const Cursor list = top.at("areas");
        for (size_t i = 0; i < list.size(); ++i) {
            const Cursor a = list[i];
            AreaData s;
            s.name = uniqueName(a.at("name"));
            s.landName = a.at("landName").asString();
            s.area = a.at("area").asInt(1, 3);
            // The number must match the place in the list: the first entry is area 1, the second
            // area 2. With the limit of 3 above, this also rules out gaps, repeats and a fourth
            // entry.
            if (s.area != static_cast<int>(i) + 1) a.at("area").fail("areas open in order 1, 2, 3");
            s.price = a.at("price").asInt(1, 1000000);
            s.site = readPos(a.at("site"), d, true);
            claim(a.at("site"), s.site);
            // The site has to be reachable before paying and the spawn only afterwards. For area 2
            // the site may stand on area 0 or 1, while the spawn must be on a square marked 2.
            if (d.square(s.site).area >= s.area) a.at("site").fail("the site must stand on land that is open before the area");
            s.spawn = readPos(a.at("spawn"), d, true);
            if (d.square(s.spawn).area != s.area) a.at("spawn").fail("the spawn must lie in the area itself");
            d.areas.push_back(s);
        }
    }

    if (top.has("enemySpawner")) {
        // Assigning sets the optional, so the dereference in the next line is valid; without this
        // section it stays empty.
        d.enemySpawner = readPos(top.at("enemySpawner"), d, true);
        claim(top.at("enemySpawner"), *d.enemySpawner);
    }

    if (top.has("pets")) {
        const Cursor list = top.at("pets");
        for (size_t i = 0; i < list.size(); ++i) {
            Placement p;
            p.kind = list[i].at("animal").asString();
            if (p.kind != "cat" && p.kind != "dog") list[i].at("animal").fail("a pet is a cat or a dog");
            p.at = readPos(list[i].at("at"), d, true);
            claim(list[i].at("at"), p.at);
            p.name = uniqueName(list[i].at("name"));
            // Pets use the same hits field as harvestables, with a default of 5 and a lower top
            // limit of 100.
            p.hits = list[i].has("hits") ? list[i].at("hits").asInt(1, 100) : 5;
            d.pets.push_back(p);
        }
    }

    const Cursor dice = top.at("dice");
    // Has to be settled before the kinds, as it limits the levels their faces may have.
    if (dice.has("faceLevels")) d.faceLevels = dice.at("faceLevels").asInt(6, 99);
    d.addDiceCoin = dice.at("addDiceCoin").asInt(0, 1000000);
    const Cursor kinds = dice.at("kinds");
    if (kinds.size() < 1 || kinds.size() > 4) kinds.fail("one to four dice kinds, in the order they are bought");
    // The file's order is kept in d.dice, because it is also the order in which dice are bought.
    for (size_t i = 0; i < kinds.size(); ++i) {
        const Cursor k = kinds[i];
        DiceData s;
        const std::string t = k.at("type").asString();
        const auto type = game::parseDiceType(t);
        if (!type) k.at("type").fail("unknown die '" + t + "' (Red, Blue, Violet, Orange)");
        s.type = *type;
        const Cursor levels = k.at("faces");
        const Cursor costs = k.at("costs");
        if (levels.size() != 6) levels.fail("a die has six faces");
        if (costs.size() != 6) costs.fail("a die has six faces");
        for (size_t f = 0; f < 6; ++f) {
            // Levels count from 0 and level L shows L + 1. With the default of 9 faceLevels,
            // entries run from 0 to 8, which are the faces 1 to 9.
            s.faceLevels.push_back(levels[f].asInt(0, d.faceLevels - 1));
            s.faceCosts.push_back(costs[f].asInt(0, 1000000));
        }
        d.dice.push_back(s);
    }

    if (top.has("weapons")) {
        const Cursor list = top.at("weapons");
        for (size_t i = 0; i < list.size(); ++i) {
            WeaponData w;
            w.type = readWeapon(list[i].at("type"));
            w.damage = list[i].at("damage").asInt(0, 1000);
            w.cost = list[i].at("cost").asInt(0, 1000000);
            // A yes or no kept as an int, so JSON true or false is refused; write 1 or 0.
            w.bought = list[i].at("bought").asInt(0, 1);
            if (list[i].has("stepName")) w.stepName = list[i].at("stepName").asString();
            if (list[i].has("incVal")) w.incVal = list[i].at("incVal").asInt(0, 1000);
            if (list[i].has("costInc")) w.costInc = list[i].at("costInc").asInt(0, 1000000);
            d.weapons.push_back(w);
        }
    }
    if (top.has("market")) {
        // A market section must have its rates. The rows keep the file's order, which is the order
        // of the market's menu.
        const Cursor rates = top.at("market").at("rates");
        std::set<game::Item> seen;
        for (size_t i = 0; i < rates.size(); ++i) {
            MarketRate r;
            r.item = readItem(rates[i].at("item"));
            if (r.item == game::Item::Coin) rates[i].at("item").fail("coins are what the market pays");
            if (!seen.insert(r.item).second) {
                rates[i].at("item").fail("'" + std::string(game::itemName(r.item)) + "' has a row already");
            }
            r.give = rates[i].at("give").asInt(1, 1000);
            r.take = rates[i].at("take").asInt(0, 1000000);
            d.marketRates.push_back(r);
        }
    }
    if (top.has("warehouse")) {
        const Cursor w = top.at("warehouse");
        if (w.has("spawnTime")) {
            d.warehouse.spawnTime = w.at("spawnTime").asFloat();
            // Stated as "not within the range" so that a value that compares false with everything
            // would fail as well.
            if (!(d.warehouse.spawnTime >= 0.0f && d.warehouse.spawnTime <= 3600.0f)) {
                w.at("spawnTime").fail("expected 0 to 3600 seconds");
            }
        }
        if (w.has("capacity")) d.warehouse.capacity = w.at("capacity").asInt(1, 1000000);
        if (w.has("load")) d.warehouse.load = w.at("load").asInt(0, 1000000);
        if (w.has("trees")) {
            const Cursor trees = w.at("trees");
            for (size_t i = 0; i < trees.size(); ++i) {
                const GridPos p = readPos(trees[i], d, true);
                bool found = false;
                // The match is by square alone, so a rock or ore is accepted just like a tree.
                // This is why harvestables have to be read before the warehouse.
                for (const Placement& h : d.harvestables) found = found || (h.at.row == p.row && h.at.col == p.col);
                if (!found) {
                    trees[i].fail("square (" + std::to_string(p.row) + ", " + std::to_string(p.col) +
                                  ") holds no tree for a worker to work");
                }
                d.warehouse.trees.push_back(p);
            }
        }
    }
    if (top.has("converter")) {
        const Cursor c = top.at("converter");
        // One building of the kind is enough, and it is found by kind, not by name as a workshop's
        // building is.
        bool placed = false;
        for (const Placement& p : d.buildings) placed = placed || p.kind == "converter";
        if (!placed) c.fail("there is no building of kind converter to put it on");
        d.converter.give = readItem(c.at("give"));
        d.converter.take = readItem(c.at("take"));
        if (d.converter.give == d.converter.take) c.at("take").fail("is what it gives");
        // Puts both goods through the same stock check; the first letter of the key picks which
        // one, so the complaint points at "give" or "take" as it applies.
        for (const char* key : {"give", "take"}) {
            const game::Item kind = key[0] == 'g' ? d.converter.give : d.converter.take;
            bool stocked = false;
            for (const StockRow& st : d.stock) stocked = stocked || st.item == kind;
            if (!stocked) c.at(key).fail("the stock keeps no " + std::string(game::itemName(kind)));
        }
        d.converter.giveAmount = c.at("giveAmount").asInt(1, 1000);
        d.converter.takeAmount = c.at("takeAmount").asInt(1, 1000);
        if (c.has("sensitivity")) {
            d.converter.sensitivity = c.at("sensitivity").asFloat();
            // Zero is excluded, as the slider would then not move however far it is dragged.
            if (!(d.converter.sensitivity > 0.0f && d.converter.sensitivity <= 10.0f))
                c.at("sensitivity").fail("expected above 0 and at most 10");
        }
    }
    if (top.has("workshops")) readWorkshops(top.at("workshops"), d);
    if (top.has("townHall")) readTownHall(top.at("townHall"), d);
    if (top.has("highlights")) readHighlights(top.at("highlights"), d);
    // Testing doc directly is fine because it was found to be an object at the start. The
    // objectives parser receives d as filled so far, so anything it looks up there must be read
    // above this line.
    if (doc.contains("objectives")) d.objectives = parseObjectives(doc.at("objectives"), d, "objectives");
    return d;
}

// Turns the library's parsing errors into ContentError, so callers handle one exception type for
// bad syntax and bad content alike. The source is only a label for messages and need not be a
// file.
IslandData parseIslandText(const std::string& text, const std::string& source) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        // Broken syntax leaves no JSON path to name, so the byte position the parser reached
        // stands in its place.
        throw ContentError(source, "byte " + std::to_string(e.byte), "not valid JSON");
    } catch (const json::out_of_range& e) {
        // A number no double holds (1E999): the reader stops without a byte
        // position, but its message quotes the number.
        const std::string why = e.what();
        // The library's message opens with an id in brackets, such as
        // "[json.exception.out_of_range.406] ". Starting two characters from the ']' skips the
        // bracket and the space, leaving just the explanation.
        throw ContentError(source, "(file)", "not valid JSON: " + why.substr(why.find(']') + 2));
    }
    return parseIsland(doc, source);
}

// The path also serves as the source name in later messages. An empty file gets past the check
// here and is then refused by parseIslandText as invalid JSON.
IslandData loadIslandFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw ContentError(path, "(file)", "cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    return parseIslandText(ss.str(), path);
}

}  // namespace content
