/*
 * Turns readings of the board, taken call after call, into turn numbers and counts, and prints
 * them as a table. Each call of observe() compares the present state with what the last call left
 * behind, so an event is a difference between two readings. Menus, stocks and counters all pass
 * through rise(), which keeps the last value and hands real uses to reach(). Objectives, defeats
 * and the first purchase are tracked directly in observe(). Printing only reads what has been
 * gathered.
 */
#include "game/shell/pace_report.h"

#include <algorithm>
#include <ostream>
#include <sstream>

#include "engine/core/scene.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/supplies.h"
#include "game/combat/saving_pet.h"
#include "game/dice/dice_manager.h"
#include "game/economy/market.h"
#include "game/economy/produce_shop.h"
#include "game/economy/town_hall.h"
#include "game/economy/warehouse.h"
#include "game/economy/weapon_smith.h"
#include "game/objectives/tutorial_manager.h"

namespace game {

namespace {

bool live(const eng::Ref<eng::GameObject>& o) {
    return o && o->activeInHierarchy();
}

// An item with no entry counts as 0, the same as an empty stock.
int stockOf(const GameManager& gm, Item item) {
    for (const Supplies& s : gm.MainResource) {
        if (s.itemName == item) return s.TotalItems;
    }
    return 0;
}

}  // namespace

void PaceReport::reach(const std::string& feature, int turn) {
    Feature& f = features_[feature];
    if (f.times++ == 0) f.first = turn;
}

void PaceReport::rise(const std::string& key, int now, int turn) {
    // The first reading of a key only sets its baseline, so goods or progress already there are
    // not counted as a use. Stock going 3, 4, 5 within turn 7 is one use; a drop to 0 and a rise
    // to 2 in turn 9 is a second.
    auto [it, fresh] = last_.emplace(key, now);
    // Several rises in one turn (pieces arriving one by one) are one use.
    if (!fresh && now > it->second && lastTurn_[key] != turn) {
        reach(key, turn);
        lastTurn_[key] = turn;
    }
    // Falls are stored too: a menu closing takes the value back to 0, which lets its next opening
    // count.
    it->second = now;
}

int PaceReport::defeatsBy(int turn) const {
    return static_cast<int>(
        std::count_if(defeatTurns_.begin(), defeatTurns_.end(), [&](int t) { return t <= turn; }));
}

void PaceReport::observe(const eng::Scene& scene, int turn, bool midTurn) {
    const GameManager* gm = GameManager::Instance;
    if (!gm) return;
    // Things done between turns (a sale in the market's panel, a face bought)
    // belong to the turn that brought the player there.
    const int ended = midTurn ? turn : std::max(turn - 1, 1);

    if (const TutorialManager* chain = gm->tutManager.get()) {
        // The list is built on the first call that sees the chain, and again if its length
        // changes. Whatever is done at that moment is marked as saved and gets no turns.
        if (objectives_.size() != chain->tutorial.size()) {
            objectives_.clear();
            for (const Tutorial& t : chain->tutorial) {
                objectives_.push_back({t.stepName, 0, 0, t.isDone});
            }
        }
        for (size_t i = 0; i < objectives_.size(); ++i) {
            const Tutorial& t = chain->tutorial[i];
            Objective& o = objectives_[i];
            if (o.doneAtStart) continue;
            const bool current = chain->isActiveAndEnabled() && t.stepNo == chain->currIndex;
            // Uses the turn itself, not the ended one: an objective that comes up between turns is
            // first played in the next.
            if ((current || t.isDone) && o.began == 0) o.began = turn;
            // Keeps the end from preceding the start. One first seen already done before turn 5
            // has began 5 and ended max(4, 5) = 5.
            if (t.isDone && o.ended == 0) o.ended = std::max(ended, o.began);
        }
    }

    const Follower* walker = gm->playerScript.get();
    const bool down = walker && walker->p != 0;
    // Only the change to down counts, so a defeat lasting many frames is entered once.
    if (down && !down_) {
        ++defeats_;
        defeatTurns_.push_back(ended);
    }
    down_ = down;

    const int coins = stockOf(*gm, Item::Coin);
    // The starting value of -1 keeps the first reading from looking like a drop. Coins that fall
    // while the walker is down are not a purchase, and storing them below keeps that loss from
    // counting later.
    if (coins_ >= 0 && coins < coins_ && !down && firstPurchase_ == 0) firstPurchase_ = ended;
    coins_ = coins;

    if (!found_) {
        // Set whatever the search finds, so it is not repeated and objects added later go
        // unwatched.
        found_ = true;
        hall_ = scene.findObjectOfType<TownHall>(true);
        warehouse_ = scene.findObjectOfType<Warehouse>(true);
        for (ProduceShop* shop : scene.findObjectsOfType<ProduceShop>(true))
            workshops_.push_back(shop);
        for (SavingPet* pet : scene.findObjectsOfType<SavingPet>(true)) pets_.push_back(pet);
    }

    // A menu counts as used each time it comes up.
    rise("market opened", Market::Instance && live(Market::Instance->popup) ? 1 : 0, ended);
    const DiceManager* dm = DiceManager::Instance;
    // Without a manager this reads as closed, yet the key is still entered, so the summary can say
    // "never".
    rise("dice shop opened", dm && live(dm->StoreMenu) ? 1 : 0, ended);
    if (const WeaponSmith* smith = gm->weaponSmith.get()) {
        rise("weapon smith opened", live(smith->UpgradePopUp) ? 1 : 0, ended);
    }
    if (const TownHall* hall = hall_.get()) {
        rise("town hall opened", live(hall->UpgradePopUp) ? 1 : 0, ended);
        rise("helper hired", hall->totalHelperUnlocked, ended);
    }
    // Only a workshop makes these goods, so more of them at hand is a collection.
    for (const eng::Ref<ProduceShop>& shop : workshops_) {
        if (!shop) continue;
        // The object's name is the key, so workshops need different names to be counted apart.
        rise(shop->gameObject().name() + " collected", stockOf(*gm, shop->item), ended);
    }
    if (const Warehouse* store = warehouse_.get()) {
        rise("warehouse delivery", store->currCount, ended);
    }
    for (const eng::Ref<SavingPet>& pet : pets_) {
        if (!pet) continue;
        rise(pet->gameObject().name() + " freed", pet->unlockVal == 1 ? 1 : 0, ended);
    }
    if (dm) {
        // The price of the next die rises with every die bought.
        rise("die bought", dm->AddDiceCoin, ended);
        // One sum over the faces of all kinds, so raising any of them shows as a rise.
        int levels = 0;
        for (const DiceUps& kind : dm->DiceUpg) {
            for (const DiceUpProperty& face : kind.diceProperty) levels += face.num;
        }
        rise("face raised", levels, ended);
    }
}

void PaceReport::print(std::ostream& out) const {
    out << "pace: | # | objective | began | ended | turns |\n";
    for (size_t i = 0; i < objectives_.size(); ++i) {
        const Objective& o = objectives_[i];
        std::ostringstream row;
        row << "pace: | " << i + 1 << " | " << o.name << " | ";
        if (o.doneAtStart) {
            row << "saved | saved | - |";
        } else {
            row << (o.began ? std::to_string(o.began) : "-") << " | "
                << (o.ended ? std::to_string(o.ended) : "-") << " | ";
            if (o.began && o.ended) {
                // Both end turns count: began 3 and ended 5 gives 3 turns.
                row << std::max(0, o.ended - o.began + 1);
            } else {
                row << "-";
            }
            row << " |";
        }
        out << row.str() << "\n";
    }
    out << "pace: features:";
    // Walks the watched keys rather than the used ones, so features that were not used get a line
    // too.
    for (const auto& seen : last_) {
        const auto f = features_.find(seen.first);
        if (f == features_.end()) {
            out << " " << seen.first << " never;";
        } else {
            out << " " << seen.first << " x" << f->second.times << " from turn " << f->second.first
                << ";";
        }
    }
    out << "\npace: first purchase at turn " << firstPurchase_ << "; defeats " << defeats_
        << ", in the first 100 turns " << defeatsBy(100) << "\n";
}

}  // namespace game
