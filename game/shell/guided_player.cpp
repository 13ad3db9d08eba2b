#include "game/shell/guided_player.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <ostream>
#include <string_view>
#include <unordered_map>

#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/board/supplies.h"
#include "game/combat/enemy_behaviour.h"
#include "game/combat/saving_pet.h"
#include "game/dice/dice_manager.h"
#include "game/dice/dice_shop.h"
#include "game/dice/dice_unlock.h"
#include "game/economy/market.h"
#include "game/economy/produce_shop.h"
#include "game/economy/shop_invs.h"
#include "game/economy/town_hall.h"
#include "game/economy/tree.h"
#include "game/economy/unlock_area.h"
#include "game/economy/unlock_shops.h"
#include "game/economy/weapon_smith.h"
#include "game/objectives/tutorial_manager.h"

namespace game {

namespace {

game::TutorialManager* chain() {
    const game::GameManager* gm = game::GameManager::Instance;
    return gm ? gm->tutManager.get() : nullptr;
}

// The objective being played; empty before the first pick and once the chain is over.
const game::Tutorial* currentObjective() {
    const game::TutorialManager* t = chain();
    if (!t || !t->isActiveAndEnabled() || t->currIndex < 0) return nullptr;
    return &t->currTutorial();
}

int stockOf(game::Item item) {
    const game::GameManager* gm = game::GameManager::Instance;
    if (!gm) return 0;
    for (const game::Supplies& s : gm->MainResource) {
        if (s.itemName == item) return s.TotalItems;
    }
    return 0;
}

// Goods at hand that the market has not taken yet.
int sellable(game::Item item) {
    const int flying = game::Market::Instance ? game::Market::Instance->inFlight(item) : 0;
    return std::max(0, stockOf(item) - flying);
}

bool owns(game::WeaponName weapon) {
    const game::GameManager* gm = game::GameManager::Instance;
    const game::WeaponSmith* smith = gm ? gm->weaponSmith.get() : nullptr;
    if (!smith) return weapon == game::WeaponName::Axe;
    for (const game::WeaponStats& w : smith->weaponsStat) {
        if (w.type == weapon) return w.boughtVal == 1;
    }
    return false;
}

bool live(const eng::Ref<eng::GameObject>& o) {
    return o && o->activeInHierarchy();
}

bool pressable(const eng::Button* b) {
    return b && b->acceptsPointer();
}

eng::Button* buttonNamed(const eng::GameObject& menu, std::string_view name) {
    for (eng::Button* b : menu.getComponentsInChildren<eng::Button>()) {
        if (b->gameObject().name() == name) return b;
    }
    return nullptr;
}

eng::Button* closeButton(const eng::GameObject& menu) {
    return buttonNamed(menu, "Close");
}

// The tile under a site that stands on the board by itself.
game::Node* tileUnder(eng::vec3 at) {
    const game::GameManager* gm = game::GameManager::Instance;
    if (!gm) return nullptr;
    game::Node* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    for (const eng::Ref<game::Node>& n : gm->nodes) {
        if (!n || n->isObstacle) continue;
        const eng::vec3 p = n->transform().position();
        const float d = (p.x - at.x) * (p.x - at.x) + (p.z - at.z) * (p.z - at.z);
        if (d < bestD) {
            bestD = d;
            best = n.get();
        }
    }
    return best;
}

// Steps from every tile to the nearest of `goals`, following the tiles' links
// backwards; tiles that reach none are left out.
std::unordered_map<const game::Node*, int> stepsTo(const std::vector<game::Node*>& goals) {
    std::unordered_map<const game::Node*, std::vector<const game::Node*>> into;
    if (const game::GameManager* gm = game::GameManager::Instance) {
        for (const eng::Ref<game::Node>& n : gm->nodes) {
            if (!n) continue;
            for (const eng::Ref<game::Node>& next : n->connections) {
                if (next) into[next.get()].push_back(n.get());
            }
        }
    }
    std::unordered_map<const game::Node*, int> dist;
    std::deque<const game::Node*> open;
    for (const game::Node* g : goals) {
        if (dist.emplace(g, 0).second) open.push_back(g);
    }
    while (!open.empty()) {
        const game::Node* at = open.front();
        open.pop_front();
        const int d = dist[at];
        for (const game::Node* from : into[at]) {
            if (dist.emplace(from, d + 1).second) open.push_back(from);
        }
    }
    return dist;
}

// Dice bought so far, the first one included; pets' dice are not counted.
int ownedDice() {
    const game::DiceManager* dm = game::DiceManager::Instance;
    if (!dm) return 0;
    size_t n = 0;
    while (n < dm->totalDice.size() && n < dm->AllDice.size() && dm->totalDice[n] == dm->AllDice[n])
        ++n;
    return static_cast<int>(n);
}

bool objectiveDone(std::string_view step) {
    const game::TutorialManager* t = chain();
    if (!t) return false;
    for (const game::Tutorial& r : t->tutorial) {
        if (r.stepName == step) return r.isDone;
    }
    return false;
}

// A site or building whose tile lies on open land.
bool open(const game::Node* n) {
    return n && !n->isLocked;
}

}  // namespace

GuidedPlayer::GuidedPlayer(int turns, uint64_t seed, std::ostream& out)
    : AutoPlayer(turns, seed, out) {}

std::vector<game::Node*> GuidedPlayer::harvestTiles(int item, bool anyKind) const {
    std::vector<game::Node*> out;
    const game::GameManager* gm = game::GameManager::Instance;
    if (!gm) return out;
    for (const eng::Ref<game::Node>& n : gm->nodes) {
        const game::Tree* t = n ? n->tree.get() : nullptr;
        if (!t || !t->isActiveAndEnabled() || t->HitCount <= 0 || !owns(t->breakWeapon)) continue;
        if (anyKind || static_cast<int>(t->itemType) == item) out.push_back(n.get());
    }
    return out;
}

std::vector<game::Node*> GuidedPlayer::coinTiles(int need) {
    const int coins = stockOf(game::Item::Coin);
    if (coins >= need) return {};
    const game::Market* mk = game::Market::Instance;
    int worth = 0;
    if (mk) {
        for (const game::MarketMenu& row : mk->storeMenu) {
            if (row.giveAmount > 0) worth += sellable(row.item) / row.giveAmount * row.takeAmount;
        }
    }
    if (mk && mk->currArea && (coins + worth >= need || worth >= kSellBatch * 2)) {
        plan_ = "sell";
        return {mk->currArea.get()};
    }
    plan_ = "harvest";
    const std::vector<game::Node*> wood = harvestTiles(static_cast<int>(game::Item::Wood), false);
    return wood.empty() ? harvestTiles(0, true) : wood;
}

std::vector<game::Node*> GuidedPlayer::sideTrip(const eng::Scene& scene, const std::string& step) {
    const game::GameManager* gm = game::GameManager::Instance;
    // A fight is what the objective asks for; nothing else comes first.
    if (!gm || step == "Enemy" || !objectiveDone("SideUp")) return {};
    const int coins = stockOf(game::Item::Coin);
    // Another die: more steps every throw from then on.
    if (const game::DiceManager* dm = game::DiceManager::Instance) {
        const int want = objectiveDone("Unlock East Island") ? 3 : 2;
        const game::DiceShop* shop = scene.findObjectOfType<game::DiceShop>();
        if (shop && shop->currArea && ownedDice() < want && coins >= dm->AddDiceCoin) {
            plan_ = "buy die";
            return {shop->currArea.get()};
        }
    }
    // A pet on open land: a few blows, and its die rolls along from then on.
    for (const game::SavingPet* pet : scene.findObjectsOfType<game::SavingPet>()) {
        if (pet->unlockVal == 1 || pet->hitCount <= 0 || !open(pet->currArea.get())) continue;
        if (!owns(pet->weapon)) continue;
        plan_ = "free pet";
        return {pet->currArea.get()};
    }
    // A workshop with its store half full: its pieces are worth more at the market
    // than raw goods. Not every throw, though: the walk there costs turns.
    if (const game::ProduceShop* shop = collecting_.get()) {
        // Emptied (its store fell back below half) or too long on the way: the trip is over.
        if (!shop->isActiveAndEnabled() || shop->currCount * 2 < shop->TotalCapacity ||
            turnsPlayed() - collectSince_ > kCollectTrip) {
            collecting_ = {};
            nextCollect_ = turnsPlayed() + kCollectGap;
        } else {
            plan_ = "collect";
            return {shop->currArea.get()};
        }
    }
    const game::Follower* walker = gm->playerScript.get();
    const game::Node* here = walker ? tileUnder(walker->transform().position()) : nullptr;
    // While goods are gathered for a building's site, a workshop's pieces pay nothing towards it.
    bool building = false;
    for (const game::ShopInvs* marker : scene.findObjectsOfType<game::ShopInvs>(true)) {
        building = building || marker->stepName == step;
    }
    if (here && !building && turnsPlayed() >= nextCollect_) {
        game::ProduceShop* fullest = nullptr;
        for (const eng::Ref<game::ProduceShop>& ref : gm->produceShops) {
            game::ProduceShop* shop = ref.get();
            if (!shop || !shop->isActiveAndEnabled() || !open(shop->currArea.get())) continue;
            if (const game::UnlockShops* lock = shop->lockCanvas.get(); lock && lock->unlock != 1)
                continue;
            if (shop->currCount * 2 < shop->TotalCapacity) continue;
            // Only a short detour: a walk across the island for it costs more than it brings.
            const auto near = stepsTo({shop->currArea.get()});
            if (const auto it = near.find(here); it == near.end() || it->second > kCollectReach)
                continue;
            // The one visited longest ago first, so that every workshop gets its trip; then by
            // share of its store, so a small store that is full comes before a big one.
            const auto last = [&](const game::ProduceShop* p) {
                const auto it = lastTrip_.find(p);
                return it == lastTrip_.end() ? -1 : it->second;
            };
            if (!fullest || last(shop) < last(fullest) ||
                (last(shop) == last(fullest) && shop->currCount * fullest->TotalCapacity >
                                                    fullest->currCount * shop->TotalCapacity))
                fullest = shop;
        }
        if (fullest) {
            collecting_ = eng::Ref<game::ProduceShop>(fullest);
            collectSince_ = turnsPlayed();
            lastTrip_[fullest] = turnsPlayed();
            plan_ = "collect";
            return {fullest->currArea.get()};
        }
    }
    // One more helper for the warehouse once its island is open.
    if (objectiveDone("Unlock Far Island")) {
        if (const game::TownHall* hall = scene.findObjectOfType<game::TownHall>();
            hall && hall->currArea && hall->totalHelperUnlocked < 2) {
            for (const game::PshopUpgrades& row : hall->Pshops) {
                if (!row.shop && coins >= row.upgradeCost + 100) {
                    plan_ = "hire";
                    return {hall->currArea.get()};
                }
            }
        }
    }
    return {};
}

std::vector<game::Node*> GuidedPlayer::goalTiles(const eng::Scene& scene) {
    plan_ = "any";
    const game::Tutorial* t = currentObjective();
    const game::GameManager* gm = game::GameManager::Instance;
    if (!t || !gm || t->isDone) return {};
    const std::string& step = t->stepName;
    if (std::vector<game::Node*> trip = sideTrip(scene, step); !trip.empty()) return trip;

    if (step == "Enemy") {
        std::vector<game::Node*> out;
        for (const eng::Ref<game::Node>& n : gm->nodes) {
            if (n && n->enemy) out.push_back(n.get());
        }
        plan_ = "fight";
        return out;
    }
    if (step == "SideUp") {
        const game::DiceManager* dm = game::DiceManager::Instance;
        const game::DiceShop* shop = scene.findObjectOfType<game::DiceShop>();
        if (!dm || !shop || !shop->currArea) return {};
        int cheapest = std::numeric_limits<int>::max();
        for (const game::DiceUps& kind : dm->DiceUpg) {
            for (const game::DiceUpProperty& face : kind.diceProperty) {
                cheapest = std::min(cheapest, face.cost);
            }
            break;  // the first die is the one always owned
        }
        std::vector<game::Node*> coins = coinTiles(cheapest);
        if (!coins.empty()) return coins;
        plan_ = "dice shop";
        return {shop->currArea.get()};
    }
    for (const eng::Ref<game::UnlockArea>& a : gm->Areas) {
        if (!a || a->landName != step || a->unlock == 1) continue;
        std::vector<game::Node*> coins = coinTiles(std::max(1, a->unlockAmount));
        // Coins already paid in stay paid: a good part payment is worth the
        // walk, but a small one costs more turns in walking than it saves.
        const int part = std::min(std::max(1, a->unlockAmount), kPartPayment);
        if (!coins.empty() && stockOf(game::Item::Coin) < part) return coins;
        plan_ = "area site";
        if (game::Node* site = tileUnder(a->transform().position())) return {site};
        return {};
    }
    if (const game::WeaponSmith* smith = gm->weaponSmith.get()) {
        for (const game::WeaponStats& w : smith->weaponsStat) {
            if (w.stepName != step) continue;
            std::vector<game::Node*> coins = coinTiles(w.cost);
            if (!coins.empty()) return coins;
            plan_ = "weapon smith";
            if (smith->currArea) return {smith->currArea.get()};
            return {};
        }
    }
    // A workshop's upgrade is bought in the town hall.
    if (const game::TownHall* hall = scene.findObjectOfType<game::TownHall>()) {
        for (const game::PshopUpgrades& row : hall->Pshops) {
            if (!row.shop || row.shop->stepName_upgrade != step) continue;
            std::vector<game::Node*> coins = coinTiles(row.upgradeCost);
            if (!coins.empty()) return coins;
            plan_ = "town hall";
            if (hall->currArea) return {hall->currArea.get()};
            return {};
        }
    }
    // A building behind a site: its marker carries the objective's name.
    for (const game::ShopInvs* marker : scene.findObjectsOfType<game::ShopInvs>(true)) {
        if (marker->stepName != step) continue;
        const eng::Transform* building = marker->transform().parent();
        const eng::GameObject* siteObj =
            building ? scene.find(building->gameObject().name() + " Site", true) : nullptr;
        const game::UnlockShops* lock =
            siteObj ? siteObj->getComponent<game::UnlockShops>() : nullptr;
        if (!lock || !lock->currNode || lock->unlock == 1) return {};
        // Gather the kind that is shortest first, and stay with it until it
        // is complete: switching each time the other falls further behind
        // walks the player to and fro between their trees and gathers nothing.
        // Pay once everything owed is at hand.
        int shortest = 0;
        int chosen = -1;
        bool keeping = false;
        std::vector<game::Node*> trees;
        for (const game::Supplies& owed : lock->unlockShop.resources) {
            const int missing = owed.TotalItems - stockOf(owed.itemName);
            const int kind = static_cast<int>(owed.itemName);
            const bool kept = kind == owedKind_ && missing > 0;
            if (keeping || (!kept && missing <= shortest)) continue;
            std::vector<game::Node*> found = harvestTiles(kind, false);
            if (found.empty()) continue;
            shortest = missing;
            chosen = kind;
            keeping = kept;
            trees = std::move(found);
        }
        owedKind_ = chosen;
        if (!trees.empty()) {
            plan_ = "harvest";
            return trees;
        }
        plan_ = "building site";
        return {lock->currNode.get()};
    }
    if (t->isSell) {
        const int left = t->TotalCount - t->currCount;
        const int have = sellable(t->itemName);
        const game::Market* mk = game::Market::Instance;
        if (mk && mk->currArea && have > 0 && have >= std::min(left, kSellBatch)) {
            plan_ = "sell";
            return {mk->currArea.get()};
        }
        plan_ = "harvest";
        return harvestTiles(static_cast<int>(t->itemName), false);
    }
    if (t->txtBar) {
        plan_ = "harvest";
        return harvestTiles(static_cast<int>(t->itemName), false);
    }
    return {};
}

size_t GuidedPlayer::chooseTile(const eng::Scene& scene, const std::vector<Reachable>& tiles) {
    sold_ = upgraded_ = bought_ = false;
    held_ = 0;
    const game::Tutorial* t = currentObjective();
    objective_ = t ? t->stepName : std::string("none");
    const std::vector<game::Node*> goals = goalTiles(scene);
    if (goals.empty()) return 0;
    const auto dist = stepsTo(goals);
    const bool fighting = plan_ == "fight";
    size_t best = 0;
    long bestScore = std::numeric_limits<long>::max();
    for (size_t i = 0; i < tiles.size(); ++i) {
        const game::Node* n = tiles[i].node;
        const auto it = dist.find(n);
        long score = it == dist.end() ? 100000 : it->second;
        if (it == dist.end()) {
            // No link leads there yet (a locked area): straight-line nearness.
            int nearest = std::numeric_limits<int>::max();
            for (const game::Node* g : goals) {
                nearest = std::min(nearest, std::abs(g->rowIndex - n->rowIndex) +
                                                std::abs(g->colIndex - n->colIndex));
            }
            score += nearest;
        }
        // A fight risks the goods at hand: only when the objective asks for
        // one, or when the enemy stands on the very tile the plan needs (it
        // may stay there for good).
        const bool blocksGoal = it != dist.end() && it->second == 0;
        if (n->enemy && !fighting && !blocksGoal) score += 1000000;
        if (score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

void GuidedPlayer::tap(eng::Scene& scene, eng::vec2 point) {
    scene.input().pushPointerDown(point, fromGame());
    pressPoint_ = point;
    releasePending_ = true;
}

bool GuidedPlayer::workMenu(eng::Scene& scene) {
    const auto press = [&](eng::Button* b) {
        const auto* r = b->gameObject().getComponent<eng::RectTransform>();
        if (!r) return false;
        tap(scene, r->screenRect().center());
        return true;
    };
    const game::Tutorial* t = currentObjective();
    const std::string step = t ? t->stepName : std::string();

    if (const game::Market* mk = game::Market::Instance; mk && live(mk->popup)) {
        if (!sold_ && plan_ == "sell" && pressable(mk->sellAllBt.get())) {
            sold_ = true;
            return press(mk->sellAllBt.get());
        }
        if (eng::Button* close = closeButton(*mk->popup); pressable(close)) return press(close);
    }
    // A freed pet's new die is presented on a panel that waits for its button.
    if (const game::DiceManager* dm = game::DiceManager::Instance;
        dm && dm->UiDiceUnlock && dm->UiDiceUnlock->gameObject().activeInHierarchy()) {
        if (eng::Button* collect = buttonNamed(dm->UiDiceUnlock->gameObject(), "Collect");
            pressable(collect)) {
            return press(collect);
        }
    }
    if (game::DiceManager* dm = game::DiceManager::Instance; dm && live(dm->StoreMenu)) {
        if (!bought_ && plan_ == "buy die" && pressable(dm->AddDiceBtn.get())) {
            bought_ = true;
            return press(dm->AddDiceBtn.get());
        }
        if (!upgraded_ && step == "SideUp" && dm->switchNum >= 0 &&
            dm->switchNum < static_cast<int>(dm->DiceUpg.size())) {
            for (const game::DiceUpProperty& face :
                 dm->DiceUpg[static_cast<size_t>(dm->switchNum)].diceProperty) {
                if (pressable(face.button.get())) {
                    upgraded_ = true;
                    return press(face.button.get());
                }
            }
        }
        if (eng::Button* close = closeButton(*dm->StoreMenu); pressable(close)) return press(close);
    }
    const game::GameManager* gm = game::GameManager::Instance;
    if (game::WeaponSmith* smith = gm ? gm->weaponSmith.get() : nullptr;
        smith && live(smith->UpgradePopUp)) {
        if (!bought_) {
            for (const game::WeaponStats& w : smith->weaponsStat) {
                if (w.stepName == step && !step.empty() && pressable(w.button.get())) {
                    bought_ = true;
                    return press(w.button.get());
                }
            }
        }
        if (eng::Button* close = closeButton(*smith->UpgradePopUp); pressable(close))
            return press(close);
    }
    if (game::TownHall* hall = scene.findObjectOfType<game::TownHall>();
        hall && live(hall->UpgradePopUp)) {
        if (!bought_) {
            for (const game::PshopUpgrades& row : hall->Pshops) {
                const bool wanted = row.shop ? !step.empty() && row.shop->stepName_upgrade == step
                                             : plan_ == "hire";
                if (wanted && pressable(row.button.get())) {
                    bought_ = true;
                    return press(row.button.get());
                }
            }
        }
        if (eng::Button* close = closeButton(*hall->UpgradePopUp); pressable(close))
            return press(close);
    }
    return false;
}

void GuidedPlayer::countCompletions() {
    const game::TutorialManager* t = chain();
    if (!t) return;
    done_ = static_cast<int>(std::count_if(t->tutorial.begin(), t->tutorial.end(),
                                           [](const game::Tutorial& r) { return r.isDone; }));
    total_ = static_cast<int>(t->tutorial.size());
}

bool GuidedPlayer::holdTurn(eng::Scene& scene, bool ready) {
    countCompletions();
    if (releasePending_) {
        scene.input().pushPointerUp(pressPoint_, fromGame());
        releasePending_ = false;
        // Give the press time to show: a sale starts its flights, a panel redraws.
        cooldown_ = 12;
        return true;
    }
    if (cooldown_ > 0) {
        --cooldown_;
        return true;
    }
    if (++held_ > kMaxHoldFrames) return false;
    if (workMenu(scene)) return true;
    // Between a completion and the next objective the chain pauses.
    if (const game::Tutorial* t = currentObjective(); t && t->isDone) return true;
    std::array<int, 9> now{};
    for (size_t i = 0; i < now.size(); ++i) now[i] = stockOf(static_cast<game::Item>(i));
    if (now != lastStock_) {
        lastStock_ = now;
        quiet_ = 0;
        return true;
    }
    if (++quiet_ < kQuietFrames) return true;
    if (const game::Market* mk = game::Market::Instance) {
        for (int i = 0; i < 9; ++i) {
            if (mk->inFlight(static_cast<game::Item>(i)) > 0) return true;
        }
    }
    return !ready;
}

std::string GuidedPlayer::turnNote() const {
    return ", objective " + objective_ + " (" + plan_ + ")";
}

void GuidedPlayer::watch(const eng::Scene& scene, int turn, bool midTurn) {
    if (pace_) pace_->observe(scene, turn, midTurn);
}

void GuidedPlayer::printSummary() const {
    AutoPlayer::printSummary();
    if (pace_) pace_->print(out());
    const game::TutorialManager* t = chain();
    const game::Tutorial* now = currentObjective();
    out() << "guided: " << done_ << " of " << total_ << " objectives done, now at "
          << (now ? now->stepName : std::string(t ? "the end of the chain" : "no chain")) << "\n";
}

}  // namespace game
