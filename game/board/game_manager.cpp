/*
 * Runs the board's shared state: the player's stocks, the chests dropped on defeat, the paths
 * between tiles and the tile colours. On start it loads the stocks, numbers the tiles by row and
 * column and puts saved chests back by those numbers. A defeat moves the stocks into a new chest
 * on the player's tile, PSnode, and rewrites the saved chest list. Path requests run on a plain
 * copy of the tile graph, which is rebuilt when a tile's links or pose no longer match it. Other
 * code reaches the object through Instance, which is null before awake and after onDestroy.
 */
#include "game/board/game_manager.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/services/audio_source.h"
#include "engine/services/key_value_store.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/view/camera.h"
#include "engine/view/camera_offset.h"
#include "engine/view/mesh_renderer.h"
#include "engine/view/virtual_camera.h"
#include "game/board/camera_movement.h"
#include "game/board/follower.h"
#include "game/board/node.h"
#include "game/board/path_search.h"
#include "game/combat/fight_feedback.h"
#include "game/dice/dice_manager.h"
#include "game/economy/chest.h"
#include "game/economy/ds_jump.h"
#include "game/economy/market.h"
#include "game/economy/town_hall.h"
#include "game/economy/tree.h"
#include "game/economy/ui_items.h"
#include "game/economy/unlock_shops.h"
#include "game/economy/weapon_smith.h"
#include "game/feedback/audio_manager.h"
#include "game/feedback/game_analytics_manager.h"
#include "game/objectives/tutorial_manager.h"
#include "game/util/extensions.h"
#include "game/util/saved_value.h"
#include "game/util/show.h"

namespace game {

GameManager* GameManager::Instance = nullptr;

// Null when there is no manager or it has no player, so callers must check the result.
Follower* GameManager::walker() { return Instance ? Instance->playerScript.get() : nullptr; }

// PSnode decides where a defeat drops its chest and under which tile that chest is saved, and
// resetNode leaves this tile's colour alone. It has to follow the player from tile to tile.
void GameManager::playerStandsOn(Node* tile) {
    PSnode = tile;
}

// The turn lives inside the manager, so the pointer must not be kept past the manager's
// destruction.
Turn* Turn::current() {
    return GameManager::Instance ? &GameManager::Instance->turn : nullptr;
}

namespace {
eng::KeyValueStore& store(eng::Scene& s) { return s.system<eng::KeyValueStore>(); }
}  // namespace

void GameManager::awake() { Instance = this; }

void GameManager::onDestroy() {
    // If another manager's awake has already taken over Instance, the destruction of this one must
    // not clear it.
    if (Instance == this) Instance = nullptr;
}

// The order matters. Counts are loaded before the owed goods are settled against them, and the
// rows are shown or hidden after both. Tiles get their row and column before chests are loaded,
// because saveChests writes a chest under its tile's numbers.
void GameManager::start() {
    const eng::KeyValueStore& kv = store(scene());
    minutePlayed = loadSavedCount(scene(), kMinutePlayedKey, 0);
    for (Supplies& s : MainResource) {
        s.TotalItems = loadSavedCount(scene(), itemName(s.itemName), s.TotalItems);
        showSupplyCount(s);
    }
    // Goods that were paid for or thrown out but still flying when the last
    // run stopped.
    payWhatIsOwed(scene(), MainResource);
    CheckMainResource();
    Extensions::Wait(*this, 0.8f, [this] { findConnection(); });
    AddCubeData();
    loadChests();
    if (TutorialManager* t = tutManager.get()) {
        for (Tutorial& record : t->tutorial) {
            // Progress is stored as text under the step's own name. Anything but the exact word
            // "isDone" counts as not done and falls through to the check for a building already
            // paid for.
            if (kv.getString(record.stepName) == "isDone") {
                record.isDone = true;
                if (eng::GameObject* o = record.unlockObj.get()) o->setActive(true);
            } else if (eng::GameObject* o = record.unlockObj.get()) {
                // A site paid for already opens its building whatever the
                // chain says; shown, it does that at its first step.
                const UnlockShops* site = o->getComponent<UnlockShops>();
                if (site && kv.getInt(site->keyBase() + UnlockShops::kUnlockSuffix, 0) == 1)
                    o->setActive(true);
            }
        }
    }
}

// Counts whole minutes of play, carrying on from the saved number. When the count goes from 0 to
// 1, only the start of minute 1 is sent; when it goes from 1 to 2, the start of 2 and the
// completion of 1 are sent. Time past the 60 seconds is dropped, and a part minute is not saved.
void GameManager::update() {
    _timeMinute += time().deltaTime;
    if (_timeMinute < 60.0f) return;
    _timeMinute = 0.0f;
    minutePlayed = addCount(minutePlayed, 1);
    if (GameAnalyticsManager* a = GameAnalyticsManager::Instance) {
        a->SendMinuteStartEvent(minutePlayed);
        if (minutePlayed > 1) a->SendMinuteCompleteEvent(minutePlayed - 1);
    }
    store(scene()).setInt(kMinutePlayedKey, minutePlayed);
}

// A minute still running when the game quits is reported as failed, under the number last counted
// in update.
void GameManager::onApplicationQuit() {
    if (GameAnalyticsManager* a = GameAnalyticsManager::Instance) a->SendMinuteFailEvent(minutePlayed);
}

// Gives each tile its place in Row_Col. An empty slot is skipped but still takes up a number: with
// slot 1 of row 2 empty, the tile after it still gets row 2, column 2. Saved chests refer to these
// numbers, so reordering Row_Col moves chests that are already saved.
void GameManager::AddCubeData() {
    for (size_t r = 0; r < Row_Col.size(); ++r) {
        for (size_t c = 0; c < Row_Col[r].rows.size(); ++c) {
            Node* n = Row_Col[r].rows[c].get();
            if (!n) continue;
            n->rowIndex = static_cast<int>(r);
            n->colIndex = static_cast<int>(c);
            if (eng::Text* label = n->text.get()) label->setEnabled(false);
        }
    }
}

void GameManager::findConnection() {
    // The loop runs over a copy, so a change to nodes while the rays are fired cannot invalidate
    // it.
    const std::vector<eng::Ref<Node>> list = nodes;
    for (const eng::Ref<Node>& n : list) {
        if (Node* node = n.get()) node->fireRay();
    }
}

// Tests activeInHierarchy, so a panel that is switched on under a hidden parent counts as closed.
// The market and the dice store are found through their own instances and are checked even without
// a manager; the smith and the town hall need one.
bool GameManager::shopPanelOpen() {
    const auto up = [](const eng::Ref<eng::GameObject>& o) { return o && o->activeInHierarchy(); };
    const GameManager* gm = Instance;
    if (const Market* m = Market::Instance; m && up(m->popup)) return true;
    if (const DiceManager* dm = DiceManager::Instance; dm && up(dm->StoreMenu)) return true;
    if (const WeaponSmith* smith = gm ? gm->weaponSmith.get() : nullptr;
        smith && up(smith->UpgradePopUp))
        return true;
    if (const TownHall* hall = gm ? gm->townHall.get() : nullptr; hall && up(hall->UpgradePopUp))
        return true;
    return false;
}

void GameManager::OnPlayerDie() {
    if (AudioManager* a = AudioManager::Instance) a->MakeVibrate(VibrationType::Light, 45);
    const Follower* player = playerScript.get();
    // The spot is taken now and passed by value, so the hops start from where the player fell even
    // if he is moved while the routine runs.
    const eng::vec3 at = player ? player->transform().position() : transform().position();
    startRoutine(removeItems(at));
    if (FightFeedback* f = FightFeedback::Instance) f->KnockedOut();
}

// Returns a pointer into MainResource itself, so a change made through it changes the stock. If
// two entries had the same item the later one would win; null means no entry has it.
Supplies* GameManager::AssginResource(Item item) {
    Supplies* found = nullptr;
    for (Supplies& s : MainResource) {
        if (s.itemName == item) found = &s;
    }
    return found;
}

void GameManager::CheckMainResource() {
    for (Supplies& s : MainResource) {
        eng::Text* t = s.mainText.get();
        if (!t) continue;
        // The row is the parent of the count's text, so icon and number disappear together when
        // the stock is zero.
        if (eng::GameObject* row = t->gameObject().parentObject()) row->setActive(s.TotalItems > 0);
    }
}

void GameManager::AddResBt(int num) {
    // An index outside MainResource is ignored, so a button wired to a missing slot does nothing.
    if (num < 0 || num >= static_cast<int>(MainResource.size())) return;
    Supplies& s = MainResource[static_cast<size_t>(num)];
    s.TotalItems = addCount(s.TotalItems, 100);
    showSupplyCount(s);
    CheckMainResource();
}

// Shows a gain as flying icons, at most five however large the amount: 3 gives three icons, 250
// gives five. It changes no stock. If the item has no record, the icons still appear but keep the
// template's own picture and target.
void GameManager::ShowUiElement(int totalAmount, Item type) {
    if (totalAmount < 1 || UiResObj.empty()) return;
    eng::RectTransform* canvas = persistCanva.get();
    if (!canvas) return;
    const Supplies* record = AssginResource(type);
    const int n = std::min(totalAmount, 5);
    for (int i = 0; i < n; ++i) {
        eng::GameObject& icon = scene().instantiate(UiResObj, &canvas->gameObject());
        if (UiItems* ui = icon.getComponent<UiItems>()) {
            if (record) {
                if (const eng::Text* t = record->mainText.get()) ui->target = &t->gameObject();
                if (eng::Image* img = ui->UiImg.get()) img->sprite = record->UiImg;
            }
        }
    }
}

// Turns a world position into a spot on the canvas. The viewport value is a fraction of the
// screen, so it is scaled by the canvas size and then shifted back by a random share of it, which
// scatters the icons. On a canvas 1000 wide, a target at 0.5 lands between 500 - 570 = -70 and 500
// - 420 = 80. Without a camera or canvas the rect is left as it was.
void GameManager::ResourceStartPos(eng::RectTransform& rect, eng::GameObject& showTarget) {
    const eng::Camera* cam = eng::Camera::main(scene());
    const eng::RectTransform* canvas = persistCanva.get();
    if (!cam || !canvas) return;
    const eng::vec3 v = cam->worldToViewportPoint(showTarget.transform().position());
    const float r1 = random().range(0.42f, 0.57f);
    const float r2 = random().range(0.35f, 0.42f);
    const eng::vec2 size = canvas->canvasRect().size();
    rect.anchoredPosition = {v.x * size.x - r1 * size.x, v.y * size.y - r2 * size.y};
}

// Picks a spot in a square reaching 8 units each way, at ground height whatever the height of pos.
// From (10, 3, 20) the result has x from 2 to 18, z from 12 to 28 and y 0.
eng::vec3 GameManager::randomPos(eng::vec3 pos) {
    const float x = random().range(pos.x - 8.0f, pos.x + 8.0f);
    const float z = random().range(pos.z - 8.0f, pos.z + 8.0f);
    return {x, 0.0f, z};
}

// SpawnPos is taken by value because the routine outlives the call that starts it, and a reference
// could dangle after the first wait. With nothing in stock no chest is made, no hop is listed and
// the routine ends without waiting.
eng::Routine GameManager::removeItems(eng::vec3 SpawnPos) {
    const bool any = std::any_of(MainResource.begin(), MainResource.end(),
                                 [](const Supplies& s) { return s.TotalItems > 0; });
    eng::Ref<Chest> chest;
    if (any && !chestGO.empty()) {
        eng::vec3 at = SpawnPos;
        if (const Node* n = PSnode.get()) {
            if (const eng::GameObject* spot = n->Tpoint.get()) at = spot->transform().position();
        }
        eng::GameObject& made = scene().instantiate(chestGO);
        made.transform().setPosition(at);
        chest = made.getComponent<Chest>();
        if (Chest* c = chest.get()) {
            // saveChests skips a chest without a tile, so the tile must be set before the save
            // further down.
            c->tile = PSnode;
            chests.push_back(c);
        }
    }
    // The goods go into the chest and the chest into the save in this one
    // frame; only the hops that show it are spread over the next ones.
    std::vector<std::string> hops;
    for (size_t i = 0; i < MainResource.size(); ++i) {
        Supplies& s = MainResource[i];
        if (s.TotalItems <= 0) continue;
        Chest* c = chest.get();
        // Slot i of the chest holds the same item as slot i of MainResource; saveChests and
        // loadChests rely on the same pairing. The amount is copied here before the stock is set
        // to zero below, otherwise the chest would receive nothing.
        if (c && i < c->chestSupply.size()) c->chestSupply[i].TotalItems = s.TotalItems;
        hops.push_back(s.itemObj);
        // Without a chest to take them the goods stay with the player.
        if (c && i < c->chestSupply.size()) setSupplyCount(scene(), s, 0);
    }
    if (chest) saveChests();
    for (const std::string& unitObj : hops) {
        if (!unitObj.empty() && scene().hasTemplate(unitObj)) {
            eng::GameObject& unit = scene().instantiate(unitObj);
            unit.transform().setPosition(SpawnPos);
            if (DSjump* j = unit.getComponent<DSjump>()) {
                // The chest is looked up again on each pass, since it may have gone during the
                // wait. The goods then hop back to the spot where the player fell.
                const Chest* c = chest.get();
                j->isRemove = true;
                j->target = randomPos(SpawnPos);
                j->chestTarget = c ? c->transform().position() : SpawnPos;
                j->jumpPower = 7;
                j->jumpSteps = 1;
                j->setEnabled(true);
            }
        }
        co_await eng::seconds(0.01);
    }
    // Called after the last hop has been launched, so the chest's own spawn step does not run
    // ahead of the goods.
    if (Chest* c = chest.get()) c->CallOnSpawn();
}

namespace {

// One saved chest: "row,col:Kind=n,Kind=n".
struct SavedChest {
    int row = -1, col = -1;
    std::vector<std::pair<Item, int>> goods;
};

// Reads one entry whole or not at all: a single bad pair refuses the entry, so no part of the
// goods is restored and the rest lost. Negative rows and columns pass here and are turned down by
// loadChests, which knows the board's size.
std::optional<SavedChest> readChest(std::string_view text) {
    SavedChest out;
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string where(text.substr(0, colon));
    char comma = 0;
    std::istringstream at(where);
    // Reaching the end of the text is part of the test: "2,5" is read to its end and accepted,
    // while "2,5x" stops at the x and is refused.
    if (!(at >> out.row >> comma >> out.col) || comma != ',' || !at.eof()) return std::nullopt;
    std::string_view rest = text.substr(colon + 1);
    while (!rest.empty()) {
        const size_t end = std::min(rest.find(','), rest.size());
        const std::string_view pair = rest.substr(0, end);
        rest = end < rest.size() ? rest.substr(end + 1) : std::string_view{};
        const size_t eq = pair.find('=');
        if (eq == std::string_view::npos) return std::nullopt;
        const std::optional<Item> kind = parseItem(pair.substr(0, eq));
        const std::string count(pair.substr(eq + 1));
        char* stop = nullptr;
        const long n = std::strtol(count.c_str(), &stop, 10);
        // The number must fill the whole text after the equals sign and be above zero, so "12"
        // passes while "12x", "0" and an empty count do not.
        if (!kind || count.empty() || *stop != '\0' || n <= 0 || n > INT32_MAX) return std::nullopt;
        out.goods.emplace_back(*kind, static_cast<int>(n));
    }
    if (out.goods.empty()) return std::nullopt;
    return out;
}

}  // namespace

// Rewrites the whole list from the chests now on the board, in the form readChest takes, with ';'
// between entries. Two chests give something like "2,5:Kind=3;0,4:Kind=7". Chests that are gone,
// have no tile or hold nothing are left out, which is how an emptied chest leaves the save.
void GameManager::saveChests() {
    std::string text;
    const auto add = [&text](const std::string& entry) {
        if (!text.empty()) text += ';';
        text += entry;
    };
    for (const eng::Ref<Chest>& r : chests) {
        const Chest* c = r.get();
        const Node* tile = c ? c->tile.get() : nullptr;
        if (!tile) continue;
        std::string goods;
        for (size_t i = 0; i < c->chestSupply.size() && i < MainResource.size(); ++i) {
            const int n = c->chestSupply[i].TotalItems;
            if (n <= 0) continue;
            if (!goods.empty()) goods += ',';
            goods += std::string(itemName(MainResource[i].itemName)) + "=" + std::to_string(n);
        }
        if (goods.empty()) continue;
        add(std::to_string(tile->rowIndex) + "," + std::to_string(tile->colIndex) + ":" + goods);
    }
    // Entries that loadChests could not place are written back word for word; without this the
    // first save after loading would erase them.
    for (const std::string& raw : unreadChests_) add(raw);
    eng::KeyValueStore& kv = store(scene());
    if (text.empty()) {
        kv.deleteKey(kChestsKey);
    } else {
        kv.setString(kChestsKey, text);
    }
}

// Splits the saved text at ';' and places each entry by itself, so one that cannot be read does
// not stop the others. The number counts entries from 1 and serves only the log line.
void GameManager::loadChests() {
    const std::string text = store(scene()).getString(kChestsKey);
    std::string_view rest = text;
    int number = 0;
    while (!rest.empty()) {
        const size_t end = std::min(rest.find(';'), rest.size());
        const std::string entry(rest.substr(0, end));
        rest = end < rest.size() ? rest.substr(end + 1) : std::string_view{};
        ++number;
        const std::optional<SavedChest> saved = readChest(entry);
        Node* tile = nullptr;
        // The row is checked before it is used to look up the row's length, as rows may differ in
        // length. An empty slot also leaves tile null and sends the entry to the kept ones.
        if (saved && saved->row >= 0 && saved->col >= 0 &&
            static_cast<size_t>(saved->row) < Row_Col.size() &&
            static_cast<size_t>(saved->col) < Row_Col[static_cast<size_t>(saved->row)].rows.size())
            tile = Row_Col[static_cast<size_t>(saved->row)]
                       .rows[static_cast<size_t>(saved->col)]
                       .get();
        if (!saved || !tile || chestGO.empty() || !scene().hasTemplate(chestGO)) {
            // Kept in the save as it is, so a later version or a fix can still
            // give those goods back.
            scene().log().write("saved chest " + std::to_string(number) + " in '" + kChestsKey +
                                "' cannot be placed; it is kept as it is");
            unreadChests_.push_back(entry);
            continue;
        }
        eng::GameObject& made = scene().instantiate(chestGO);
        const eng::GameObject* spot = tile->Tpoint.get();
        made.transform().setPosition(spot ? spot->transform().position()
                                          : tile->transform().position());
        Chest* c = made.getComponent<Chest>();
        if (!c) continue;
        c->tile = tile;
        for (const auto& [kind, n] : saved->goods) {
            // Goods are matched by item and not by their place in the entry, so a save still fits
            // after MainResource is reordered. Amounts add up: an entry naming the same item
            // twice, with 2 and 3, adds 5.
            for (size_t i = 0; i < c->chestSupply.size() && i < MainResource.size(); ++i) {
                if (MainResource[i].itemName == kind) c->chestSupply[i].TotalItems += n;
            }
        }
        // No defeat sequence is running: the chest is open to the first walk in.
        if (eng::BoxCollider* box = c->col.get()) box->setEnabled(true);
        c->CallOnSpawn();
    }
}

// Finds the tiles from start to end by translating both into indices of the cached graph,
// searching there and translating the result back. Throws std::invalid_argument if either tile is
// null, or if two different tiles are given and one is not in nodes.
FindPath GameManager::GetShortestPath(Node* start, const Node* end) {
    if (!start) throw std::invalid_argument("GetShortestPath: start is missing");
    if (!end) throw std::invalid_argument("GetShortestPath: end is missing");
    FindPath result;
    // This case comes before the cache, so it also answers for a tile that is not in nodes. The
    // result is that one tile, without a call to Bake.
    if (start == end) {
        result.m_Nodes.push_back(start);
        return result;
    }
    if (!pathCacheCurrent()) buildPathCache();
    const std::unordered_map<const Node*, int>& indexOf = pathCache_.indexOf;
    const std::vector<Node*>& live = pathCache_.live;
    const PathGraph& graph = pathCache_.graph;
    const auto s = indexOf.find(start);
    const auto e = indexOf.find(end);
    if (s == indexOf.end()) throw std::invalid_argument("GetShortestPath: start is not on the board");
    if (e == indexOf.end()) throw std::invalid_argument("GetShortestPath: end is not on the board");
    for (const int i : shortestPath(graph, s->second, e->second))
        result.m_Nodes.push_back(live[static_cast<size_t>(i)]);
    result.Bake();
    return result;
}

// Tells whether the copy still matches the board, at the cost of one pass over the tiles per
// search. A tile added, removed or reordered, a changed link count or links version, or a changed
// transform version makes it stale. Code that swaps one link for another has to raise
// linksVersion, as the count stays the same.
bool GameManager::pathCacheCurrent() const {
    const PathCache& c = pathCache_;
    if (!c.built || c.listed.size() != nodes.size()) return false;
    // This comparison must come first. The cache holds plain pointers, and the loop below follows
    // them only after each has been found again in nodes.
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].get() != c.listed[i]) return false;
    }
    for (size_t i = 0; i < c.live.size(); ++i) {
        const Node& n = *c.live[i];
        if (n.connections.size() != c.linkCounts[i] || n.linksVersion != c.linkVersions[i] ||
            n.transform().version() != c.poses[i]) {
            return false;
        }
    }
    return true;
}

// A plain copy of the tile graph in registration order, which settles ties.
void GameManager::buildPathCache() {
    PathCache c;
    c.listed.reserve(nodes.size());
    for (const eng::Ref<Node>& r : nodes) {
        Node* n = r.get();
        c.listed.push_back(n);
        // Empty and repeated entries stay in listed, so the comparison with nodes still lines up,
        // but get no index. Nodes A, empty, A, B give four listed entries and two live tiles, A as
        // 0 and B as 1.
        if (!n || c.indexOf.count(n)) continue;
        c.indexOf[n] = static_cast<int>(c.live.size());
        c.live.push_back(n);
    }
    c.graph.positions.reserve(c.live.size());
    c.graph.connections.resize(c.live.size());
    for (size_t i = 0; i < c.live.size(); ++i) {
        const Node& n = *c.live[i];
        c.graph.positions.push_back(n.transform().position());
        c.linkCounts.push_back(n.connections.size());
        c.linkVersions.push_back(n.linksVersion);
        c.poses.push_back(n.transform().version());
        for (const eng::Ref<Node>& link : n.connections) {
            // A second pass is needed because a tile may link to one registered after it. An empty
            // link is never in the index, so it also ends in the exception below.
            const auto it = c.indexOf.find(link.get());
            if (it == c.indexOf.end()) {
                // Not kept: the next search looks again, and fails the same way.
                throw std::invalid_argument("GetShortestPath: tile '" + n.gameObject().name() +
                                            "' links a tile that is not on the board");
            }
            c.graph.connections[i].push_back(it->second);
        }
    }
    c.built = true;
    // The copy is built aside and moved in at the end, so an exception above leaves the previous
    // cache whole instead of half filled.
    pathCache_ = std::move(c);
}

// Appends the path to waypoints without clearing them, so a caller wanting a fresh walk must empty
// the list first. path keeps the latest search result.
void GameManager::ShortestPath(Node* Start, const Node* End,
                               std::vector<eng::Ref<Node>>& waypoints) {
    path.m_Nodes.clear();
    path = GetShortestPath(Start, End);
    waypoints.insert(waypoints.end(), path.m_Nodes.begin(), path.m_Nodes.end());
    // The size tested is that of the whole list, including what it held before. With an empty list
    // and start equal to end, a throw of 3 gives the tile twice and a throw of 1 gives it once.
    if (waypoints.size() > 1 || stepsTomove == 1) return;
    // A one-tile result walks the tile twice, unless the throw was a single step.
    path.m_Nodes.clear();
    path = GetShortestPath(Start, End);
    waypoints.insert(waypoints.end(), path.m_Nodes.begin(), path.m_Nodes.end());
}

// Takes back the lit tiles while a walk or turn goes on. No tile stays clickable, but the goal and
// the player's own tile keep their colour, and the goal keeps its tree's canvas. Locked tiles are
// not recoloured.
void GameManager::resetNode() {
    if (CameraMovement* cam = camMoveScript.get()) {
        if (eng::GameObject* b = cam->resetButton.get(); b && b->activeSelf()) b->setActive(false);
    }
    const Follower* walker = playerScript.get();
    if (DiceManager* dm = DiceManager::Instance) {
        // Only while the player has steps to spend: an enemy's turn resets the
        // board every frame of its attack, and turning the counter on there
        // brought it back between the strikes that hide it, a blink each time.
        eng::Text* t = dm->ShowMovesText.get();
        if (t && walker && walker->RemainMoves > 0) {
            t->gameObject().setActive(true);
            t->setText(std::to_string(walker->RemainMoves));
        }
    }
    const Node* target = walker ? walker->targetNode.get() : nullptr;
    const Node* own = PSnode.get();
    for (const eng::Ref<Node>& r : nodes) {
        Node* n = r.get();
        if (!n) continue;
        n->isClickable = false;
        if (n != target && n != own && !n->isLocked) changeColor(n->orgMat, n->meshR.get());
        if (n != target && n->isSpecial) {
            if (Tree* t = n->tree.get()) {
                if (eng::GameObject* c = t->CanvasObj.get()) c->setActive(false);
            }
        }
    }
}

void GameManager::changeColor(const eng::MaterialPtr& showMat, eng::MeshRenderer* MR) {
    if (MR) MR->material = showMat;
}

// Switches to the first palette with this name. An unknown name returns false and leaves the
// current colours as they are.
bool GameManager::useHighlightPalette(const std::string& name) {
    for (const HighlightPalette& p : highlightPalettes) {
        if (p.name != name) continue;
        highlights = p;
        // The materials are shared by every lit tile, so recolouring them
        // recolours the board at once, lit tiles included.
        const auto tint = [](const eng::MaterialPtr& m, eng::vec4 c) {
            if (m) m->color = c;
        };
        tint(greenLight, p.reach);
        tint(yellow, p.special);
        tint(red, p.own);
        tint(refusedMat, p.refused);
        return true;
    }
    return false;
}

// Goes further than resetNode: the goal and the player's own tile also get their resting material
// back, and their tree canvases are hidden too. Locked tiles keep the look they have.
void GameManager::restHighlights() {
    for (const eng::Ref<Node>& r : nodes) {
        Node* n = r.get();
        if (!n) continue;
        n->isClickable = false;
        if (!n->isLocked && n->orgMat) changeColor(n->orgMat, n->meshR.get());
        if (Tree* t = n->tree.get()) show(t->CanvasObj, false);
    }
}

void GameManager::changeCameraFov() {
    if (eng::CameraOffset* off = zoomOutCam.get()) off->gameObject().setActive(true);
    if (CameraMovement* cam = camMoveScript.get()) cam->setEnabled(true);
}

// Goes by position, not by item: the first entry of MainResource has to be the coins. Null without
// a manager or with no stocks at all.
Supplies* coinStock() {
    GameManager* gm = GameManager::Instance;
    if (!gm || gm->MainResource.empty()) return nullptr;
    return &gm->MainResource.front();
}

void showMenuCam(bool on) {
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    if (eng::VirtualCamera* cam = gm->menuCam.get()) cam->gameObject().setActive(on);
}

void showObjectivePanel(bool on) {
    const GameManager* gm = GameManager::Instance;
    if (!gm) return;
    if (TutorialManager* t = gm->tutManager.get()) t->showPanel(on);
}

}  // namespace game
