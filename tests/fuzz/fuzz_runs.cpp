/*
 * Feeds the game seeded bad input and gathers what happened in a Report. The island run edits a
 * copy of the parsed JSON, hands the text to the parser and plays a share of the islands that
 * parse. The save run plays one unchanged island for each input, with random values put in its
 * key-value store directly or through a damaged store file. Both end in play(), which adds a
 * finding for an exception or a bad end state. Playing draws nothing from the run's generator, so
 * the number of frames does not change the inputs.
 */
#include "tests/fuzz/fuzz_runs.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <ostream>
#include <random>
#include <sstream>
#include <variant>

#include <nlohmann/json.hpp>

#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/core/scene.h"
#include "engine/services/key_value_store.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/dice/dice_manager.h"
#include "game/economy/produce_shop.h"
#include "game/economy/town_hall.h"
#include "game/economy/unlock_area.h"
#include "game/economy/unlock_shops.h"
#include "game/economy/warehouse.h"
#include "game/objectives/tutorial_manager.h"

namespace fuzz {

namespace {

using nlohmann::json;
using Rng = std::mt19937_64;

// Draws from 0 to n - 1, so n must be above 0. The standard fixes the output of mt19937_64 but not
// that of its distributions; taking the remainder keeps a seed's draws the same on every standard
// library.
int pick(Rng& rng, int n) {
    return static_cast<int>(rng() % static_cast<uint64_t>(n));
}

// Values that have broken parsers and games before: the ends of every integer
// width, signs, non-integers, huge reals and every other JSON type.
json extreme(Rng& rng) {
    // Draws 0 to 15 have a case each and 16 falls to the default. A case added here needs a larger
    // count, or the default is never reached.
    switch (pick(rng, 17)) {
        case 0:
            return std::numeric_limits<int64_t>::min();
        case 1:
            return std::numeric_limits<int64_t>::max();
        case 2:
            return std::numeric_limits<uint64_t>::max();
        case 3:
            return 2147483647;
        case 4:
            return 2147483648LL;
        case 5:
            return -2147483649LL;
        case 6:
            return -1;
        case 7:
            return 0;
        case 8:
            return 1;
        case 9:
            return 1e12;
        case 10:
            return -1e12;
        case 11:
            return 1e300;
        case 12:
            return 0.5;
        case 13:
            return "text";
        case 14:
            return true;
        case 15:
            return nullptr;
        default:
            return pick(rng, 2) ? json::array() : json::object();
    }
}

// Lists a pointer to every value, containers before their contents, starting with the root's empty
// pointer. For {"a":[5]} that is "", "/a" and "/a/0".
void collect(const json& j, const json::json_pointer& at, std::vector<json::json_pointer>& out) {
    out.push_back(at);
    if (j.is_object()) {
        for (const auto& [k, v] : j.items()) collect(v, at / k, out);
    } else if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i) collect(j[i], at / i, out);
    }
}

std::string mutateIsland(const json& original, Rng& rng) {
    json doc = original;
    const int edits = 1 + pick(rng, 3);
    for (int e = 0; e < edits; ++e) {
        // Listed anew for each edit, because the one before may have dropped, added or replaced
        // values and left old pointers leading nowhere.
        std::vector<json::json_pointer> paths;
        collect(doc, json::json_pointer(), paths);
        const json::json_pointer at =
            paths[static_cast<size_t>(pick(rng, static_cast<int>(paths.size())))];
        // The root has no parent to be edited in, so drawing it uses up an edit without a change.
        if (at.empty()) continue;
        json& parent = doc[at.parent_pointer()];
        json& here = doc[at];
        if (here.is_number() && pick(rng, 2) == 0) {
            // Near what it was: the values that pass the checks and reach play.
            const double v = here.get<double>();
            // For the integer 5 these are 6, 4, 10, 2 (2.5 cut to an integer below), 0 and -5.
            const double nudged[] = {v + 1, v - 1, v * 2, v / 2, 0, -v};
            const double n = nudged[pick(rng, 6)];
            if (here.is_number_integer()) {
                here = static_cast<int64_t>(n);
            } else {
                here = n;
            }
            continue;
        }
        // Half the draws swap in an extreme value, a quarter drop one and a quarter double one.
        // Numbers come here only when they were not nudged above.
        switch (pick(rng, 4)) {
            case 0:
            case 1:
                here = extreme(rng);
                break;
            case 2:  // drop it
                if (parent.is_object()) {
                    parent.erase(at.back());
                } else if (parent.is_array() && !parent.empty()) {
                    // In an array the element to drop is drawn afresh, so it need not be the one
                    // the pointer names.
                    parent.erase(parent.begin() + pick(rng, static_cast<int>(parent.size())));
                }
                break;
            default:  // twice
                // An object cannot hold a key twice, so for a field this edit does nothing. The
                // copy is made first because `here` lies inside `parent`, whose storage push_back
                // may move.
                if (parent.is_array()) parent.push_back(json(here));
                break;
        }
    }
    std::string text = doc.dump();
    // Now and then the bytes themselves: flipped, cut short or padded.
    if (pick(rng, 4) == 0 && !text.empty()) {
        // The index lies inside the text, so a cut leaves 0 to size - 1 bytes and removes at least
        // one.
        const size_t i = static_cast<size_t>(pick(rng, static_cast<int>(text.size())));
        switch (pick(rng, 3)) {
            case 0:
                text[i] = static_cast<char>(pick(rng, 256));
                break;
            case 1:
                text.resize(i);
                break;
            default:
                // The 11 is the number of characters in the literal and has to change with it.
                text.insert(i, 1, "{}[],:\"0-e."[pick(rng, 11)]);
                break;
        }
    }
    return text;
}

std::string describe(const std::exception& e) {
    return e.what();
}

// A short headless run of an island: a strict scene, so any exception from
// any hook ends it and is what the run found.
void play(const content::IslandData& data, const std::function<void(eng::Scene&)>& before,
          int frames, Report& r, const std::string& label) {
    try {
        eng::Scene scene(1);
        scene.log().setQuiet(true);
        // Runs before the load, so that saved values are in place when the island's parts start
        // and read them.
        if (before) before(scene);
        scene.input().setScreenSize({540.0f, 960.0f});
        scene.load(content::islandScene(data));
        // Steps of a sixtieth of a second: 240 frames are four seconds. The run counts as played
        // only after the last one, so a scene that throws is a finding but not a played input.
        for (int f = 0; f < frames; ++f) scene.tick(1.0f / 60.0f);
        ++r.played;
        // What the player has and where he stands, after the save was loaded.
        game::GameManager* gm = game::GameManager::Instance;
        if (!gm) {
            r.findings.push_back(label + ": the board never came up");
            return;
        }
        for (const game::Supplies& s : gm->MainResource) {
            if (s.TotalItems < 0) {
                r.findings.push_back(label + ": " + std::string(game::itemName(s.itemName)) +
                                     " came up as " + std::to_string(s.TotalItems));
            }
        }
        const game::Node* own = gm->PSnode.get();
        const game::Follower* player = gm->playerScript.get();
        // The position gives at most one finding: a non-finite x hides the tile check. With no
        // player the x test is passed over, but the tile is still checked.
        if (player && !std::isfinite(player->transform().position().x)) {
            r.findings.push_back(label + ": the player stands nowhere");
        } else if (!own || own->isObstacle) {
            r.findings.push_back(label + ": the player is not on an open land tile");
        }
    } catch (const std::exception& e) {
        r.findings.push_back(label + ": play threw: " + describe(e));
    }
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Report& r) {
    // In an island run, taken and refused can add up to less than tried: an input that threw
    // anything other than a content error shows only as a finding.
    out << r.what << ": " << r.tried << " inputs tried, " << r.accepted << " taken, " << r.refused
        << " refused with a complaint, " << r.played << " played; " << r.findings.size()
        << " findings\n";
    for (const std::string& f : r.findings) out << "  " << f << "\n";
    return out;
}

Report fuzzIsland(const std::string& text, uint64_t seed, int inputs, int playEvery, int frames) {
    Report r;
    r.what = "island file (seed " + std::to_string(seed) + ")";
    Rng rng(seed);
    // Parsed outside the try below, so a text that is not JSON throws out of the run instead of
    // becoming a finding.
    const json original = json::parse(text);
    for (int i = 0; i < inputs; ++i) {
        const std::string input = mutateIsland(original, rng);
        ++r.tried;
        const std::string label = "input " + std::to_string(i);
        content::IslandData data;
        try {
            data = content::parseIslandText(input, "fuzz.json");
        } catch (const content::ContentError& e) {
            ++r.refused;
            // rfind from position 0 is a starts-with test: the complaint must open with the name
            // given to the parser. The input counts as refused either way.
            if (std::string(e.what()).rfind("fuzz.json: ", 0) != 0) {
                r.findings.push_back(label +
                                     ": a complaint that does not name the file: " + e.what());
            }
            continue;
        } catch (const std::exception& e) {
            r.findings.push_back(label +
                                 ": threw something other than a complaint: " + describe(e));
            continue;
        }
        ++r.accepted;
        // Goes by accepted inputs, not tried ones: with 10, the 10th, 20th and 30th accepted
        // islands are played. Zero or less turns playing off.
        if (playEvery > 0 && r.accepted % playEvery == 0) play(data, {}, frames, r, label);
    }
    return r;
}

namespace {

// Every key the shipped island's parts read at start, by the parts' own names.
std::vector<std::string> savedKeys(const content::IslandData& d) {
    // These nine do not depend on the island, so the list is never empty and fuzzSave can always
    // draw from it. A key missing from this function is never fuzzed.
    std::vector<std::string> keys = {
        game::GameManager::kMinutePlayedKey, game::DiceManager::kDicePressKey,
        game::DiceManager::kTotalDiceKey,    game::DiceManager::kBuyDiceKey,
        game::Follower::kPlayerXKey,         game::Follower::kPlayerZKey,
        game::TownHall::kHelperCountKey,     game::TownHall::kHelperCostKey,
        game::Warehouse::kCountKey};
    for (const content::StockRow& s : d.stock) {
        keys.push_back(std::string(game::itemName(s.item)));
        keys.push_back(std::string(game::Warehouse::kKindKeyPrefix) +
                       std::string(game::itemName(s.item)));
    }
    for (const content::DiceData& die : d.dice) {
        for (int f = 0; f < 6; ++f) {
            keys.push_back(game::DiceManager::faceKey(die.type, f, "Num"));
            keys.push_back(game::DiceManager::faceKey(die.type, f, "Cost"));
        }
    }
    for (const content::WeaponData& w : d.weapons) {
        for (const char* suffix : {"_damage", "_cost", "_bought"})
            keys.push_back(std::string(game::weaponNameOf(w.type)) + suffix);
    }
    for (const content::AreaData& a : d.areas) {
        keys.push_back(a.name);
        keys.push_back(a.name + game::UnlockArea::kAmountSuffix);
    }
    // Each building gets the unlock, produce and town hall keys, whatever its kind.
    for (const content::Placement& b : d.buildings) {
        keys.push_back(b.name + game::UnlockShops::kUnlockSuffix);
        keys.push_back(b.name + game::UnlockShops::kCountSuffix);
        for (const content::StockRow& p : b.price)
            keys.push_back(b.name + game::UnlockShops::kKindInfix +
                           std::string(game::itemName(p.item)));
        keys.push_back(b.name + game::ProduceShop::kIncCountSuffix);
        keys.push_back(b.name + game::ProduceShop::kCapacitySuffix);
        keys.push_back(b.name + game::TownHall::kUpgradeCostSuffix);
    }
    for (const content::Placement& p : d.pets) keys.push_back(p.name);
    for (const content::ObjectiveData& o : d.objectives) {
        keys.push_back(o.step);
        keys.push_back(game::TutorialManager::progressKey(o.step));
    }
    return keys;
}

using SavedValue = std::variant<int32_t, float, std::string>;

// The type is drawn without regard to the key, which is how wrongly typed values arise: of 14
// cases seven give an integer, four a float and three a string.
SavedValue savedValue(Rng& rng) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    switch (pick(rng, 14)) {
        case 0:
            return std::numeric_limits<int32_t>::max();
        case 1:
            return std::numeric_limits<int32_t>::min();
        case 2:
            return -1;
        case 3:
            return 0;
        case 4:
            return 1;
        case 5:
            return 7;
        case 6:
            return static_cast<int32_t>(rng());
        case 7:
            return std::numeric_limits<float>::quiet_NaN();
        case 8:
            return pick(rng, 2) ? inf : -inf;
        case 9:
            return 1e30f;
        case 10:
            // Whole numbers from -100 to 99, held as floats.
            return static_cast<float>(pick(rng, 200) - 100);
        case 11:
            return std::string("isDone");
        case 12:
            return std::string("\n\x1b[2J");
        default:
            return std::string();
    }
}

void setValue(eng::KeyValueStore& kv, const std::string& key, const SavedValue& v) {
    // The variant holds one type at a time, so one of these three runs and the value is set under
    // the type it was drawn with.
    if (const auto* i = std::get_if<int32_t>(&v)) kv.setInt(key, *i);
    if (const auto* f = std::get_if<float>(&v)) kv.setFloat(key, *f);
    if (const auto* s = std::get_if<std::string>(&v)) kv.setString(key, *s);
}

}  // namespace

Report fuzzSave(const std::string& islandText, uint64_t seed, int inputs,
                const std::filesystem::path& folder, int frames) {
    Report r;
    r.what = "saved progress (seed " + std::to_string(seed) + ")";
    Rng rng(seed);
    const content::IslandData data = content::parseIslandText(islandText, "island.json");
    const std::vector<std::string> keys = savedKeys(data);
    std::filesystem::create_directories(folder);
    for (int i = 0; i < inputs; ++i) {
        ++r.tried;
        const std::string label = "input " + std::to_string(i);
        std::vector<std::pair<std::string, SavedValue>> values;
        // One to twelve values. A key may be drawn twice; its values are then set in the order
        // drawn.
        const int n = 1 + pick(rng, 12);
        for (int k = 0; k < n; ++k) {
            values.push_back({keys[static_cast<size_t>(pick(rng, static_cast<int>(keys.size())))],
                              savedValue(rng)});
        }
        // Three inputs in four set their values straight in the scene's store and open no file.
        // They count as taken whatever play finds.
        if (pick(rng, 4) != 0) {
            ++r.accepted;
            play(
                data,
                [&](eng::Scene& s) {
                    auto& kv = s.system<eng::KeyValueStore>();
                    for (const auto& [key, v] : values) setValue(kv, key, v);
                },
                frames, r, label);
            continue;
        }
        // The same values through a store file whose bytes were then damaged.
        const std::filesystem::path file = folder / ("progress-" + std::to_string(i) + ".db");
        std::filesystem::remove(file);
        {
            // The writer is closed and its scene gone before the file's bytes are read back and
            // overwritten.
            eng::Scene writer(1);
            writer.log().setQuiet(true);
            auto& kv = writer.system<eng::KeyValueStore>();
            kv.open(file, eng::StoreWriteMode::Synchronous);
            for (const auto& [key, v] : values) setValue(kv, key, v);
            kv.close();
        }
        std::string bytes;
        {
            std::ifstream in(file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        // pick needs a size above zero, so a file that is empty or could not be read skips the
        // damage.
        if (!bytes.empty()) {
            const int flips = 1 + pick(rng, 8);
            // XOR with 1 to 255 changes the byte each time, where 0 would not. Two flips on the
            // same byte can still cancel out.
            for (int f = 0; f < flips; ++f)
                bytes[static_cast<size_t>(pick(rng, static_cast<int>(bytes.size())))] ^=
                    static_cast<char>(1 + pick(rng, 255));
            if (pick(rng, 3) == 0)
                bytes.resize(static_cast<size_t>(pick(rng, static_cast<int>(bytes.size()))));
            // The unnamed stream closes at the end of this statement, so the damaged bytes are
            // written out before play opens the file.
            std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        }
        // Set by the callback during play and read after it, so it has to live outside the scene.
        eng::KeyValueStore::OpenResult opened{};
        play(
            data,
            [&](eng::Scene& s) {
                opened =
                    s.system<eng::KeyValueStore>().open(file, eng::StoreWriteMode::Synchronous);
            },
            frames, r, label + " (damaged file)");
        // Unlike in fuzzIsland, a refused input has been played too: the island must come up sound
        // even when its store was moved aside.
        if (opened == eng::KeyValueStore::OpenResult::MovedAside)
            ++r.refused;
        else
            ++r.accepted;
    }
    return r;
}

}  // namespace fuzz
