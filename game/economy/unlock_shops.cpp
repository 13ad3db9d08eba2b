/*
 * Takes a building's price from the player's stocks and opens the building once it is met.
 * Touching the ground ties the site to its tile, and the player's entry starts GiveSupply, which
 * runs until the player leaves or the price is paid. It then calls open, which saves the opening,
 * joins building and tile through connect and switches the site off. For an opening of an earlier
 * run, start calls connect itself, without the burst or the menu.
 */
#include "game/economy/unlock_shops.h"
#include "game/util/saved_value.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/services/key_value_store.h"
#include "engine/ui/text.h"
#include "engine/view/mesh_filter.h"
#include "engine/view/virtual_camera.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/grid.h"
#include "game/board/node.h"
#include "game/economy/market.h"
#include "game/economy/s_jump.h"
#include "game/economy/shop.h"
#include "game/economy/weapon_smith.h"
#include "game/util/show.h"

namespace game {

namespace {
void showOwed(const Supplies& owed) {
    if (eng::Text* t = owed.mainText.get()) t->setText(std::to_string(owed.TotalItems));
}
}  // namespace

// Without a keyName, saved progress hangs on an object's name, and renaming that object loses it.
std::string UnlockShops::keyBase() const {
    if (!keyName.empty()) return keyName;
    const eng::GameObject* root = gameObject().parentObject();
    return root ? root->name() : gameObject().name();
}

void UnlockShops::start() {
    // Counts kinds, not units: a price of 5 of one kind and 2 of another gives 2. It is the mark
    // that count has to reach.
    totalSupply = static_cast<int>(unlockShop.resources.size());
    const std::string p = keyBase();
    unlock = loadSavedFlag(scene(), p + kUnlockSuffix, unlock);
    // The amount set up in the scene is both the fallback and the upper limit, so a saved value
    // can only lower what is owed. Keys differ by kind alone, so each kind should appear once in a
    // price.
    for (Supplies& owed : unlockShop.resources) {
        owed.TotalItems =
            loadSavedInt(scene(), p + kKindInfix + std::string(itemName(owed.itemName)),
                         owed.TotalItems, 0, owed.TotalItems);
        showOwed(owed);
    }
    if (unlock == 1 && shopCam) {
        if (eng::BoxCollider* col = parentCol.get()) col->setEnabled(true);
        show(unlockShop.StoreObj, true);
        gameObject().setActive(false);
        connect(true);
    }
}

void UnlockShops::onTriggerEnter(eng::Collider& other) {
    const eng::GameObject& o = other.gameObject();
    if (o.compareTag("Ground")) {
        Node* tile = Node::of(other);
        if (!tile) return;
        // Kept for later: the player check below compares against this tile, and connect hands it
        // to the building. While it is unset, no payment starts.
        currNode = tile;
        tile->isSpecial = true;
        if (eng::BoxCollider* col = parentCol.get()) {
            if (eng::MeshFilter* body = tile->meshFilter.get())
                col->transform().setParent(&body->transform());
        }
        if (Grid* grid = Grid::Instance) grid->StoreSpecialObjects();
        return;
    }
    if (!o.compareTag("Player")) return;
    const Follower* walker = GameManager::walker();
    // Only a walker whose goal is this very tile pays; one crossing the site on the way elsewhere
    // is not charged.
    if (walker && currNode && walker->targetNode == currNode) startRoutine(GiveSupply());
}

void UnlockShops::onTriggerExit(eng::Collider& other) {
    // The routine pauses only at its wait, after a unit has been deducted, saved and thrown, so
    // leaving never splits a payment.
    if (other.gameObject().compareTag("Player")) stopAllRoutines();
}

eng::Routine UnlockShops::GiveSupply() {
    eng::KeyValueStore& kv = scene().system<eng::KeyValueStore>();
    const std::string p = keyBase();
    while (true) {
        count = loadSavedInt(scene(), p + kCountSuffix, count, 0, totalSupply);
        bool anyOwed = false;
        // This also keeps the loop from spinning: a pass that goes on has at least one owed kind,
        // and so reaches the wait below.
        for (const Supplies& owed : unlockShop.resources) anyOwed = anyOwed || owed.TotalItems > 0;
        // A price with nothing left to pay is paid, even when a kind was set
        // up owing nothing and so was never counted.
        if (count >= totalSupply || !anyOwed) {
            open();
            co_return;
        }
        // With A owing 2, B owing 1 and enough of both in stock, the first pass leaves A 1 and B 0
        // and raises count to 1. The second pays off A and raises it to 2, and the third finds 2
        // of 2 and opens, after three waits or 0.18 s.
        for (size_t i = 0; i < unlockShop.resources.size(); ++i) {
            Supplies& owed = unlockShop.resources[i];
            if (owed.TotalItems <= 0) continue;
            GameManager* gm = GameManager::Instance;
            Supplies* stock = gm ? gm->AssginResource(owed.itemName) : nullptr;
            // A kind the player has run out of stays owed and still takes its wait, so units
            // gained while standing here go in on a later pass.
            if (stock && stock->TotalItems >= 1) {
                --owed.TotalItems;
                showOwed(owed);
                kv.setInt(p + kKindInfix + std::string(itemName(owed.itemName)), owed.TotalItems);
                addToSupply(scene(), *stock, -1);
                gm->CheckMainResource();
                throwUnit(*stock);
                if (owed.TotalItems <= 0) {
                    ++count;
                    kv.setInt(p + kCountSuffix, count);
                }
            }
            co_await eng::seconds(kUnitInterval);
        }
    }
}

// Only the show of a payment: the unit is already deducted, so a missing walker or template
// changes nothing in the price.
void UnlockShops::throwUnit(const Supplies& from) {
    Follower* walker = GameManager::walker();
    if (!walker || from.itemObj.empty() || !scene().hasTemplate(from.itemObj)) return;
    eng::GameObject& player = walker->gameObject();
    const eng::vec2 u = random().insideUnitCircle();
    const eng::vec3 at =
        player.transform().position() + eng::vec3(kThrowRadius * u.x, kThrowRadius * u.y, 0.0f);
    eng::GameObject& unit = scene().instantiate(from.itemObj);
    unit.transform().setParent(&player.transform());
    unit.transform().setPosition(at);
    // A template that brings its own Sjump keeps it. It is enabled last, once target, power and
    // time are set.
    Sjump* jump = unit.getComponent<Sjump>();
    if (!jump) jump = &unit.addComponent<Sjump>();
    jump->target = transform().position();
    jump->jumpPower = kThrowPower;
    jump->time = kThrowTime;
    jump->setEnabled(true);
}

void UnlockShops::connect(bool restored) {
    // The building takes the site's tile as its own, and the tile the
    // building's stand spot, so the walker stops where the building wants it.
    if (Shop* s = shop.get()) {
        s->takeTile(currNode);
    } else if (WeaponSmith* w = Wsmith.get()) {
        w->takeTile(currNode);
        if (!restored) w->checkCoins();
    } else if (Market* m = market.get()) {
        m->takeTile(currNode);
        m->loadContent();
    }
    // Walks a copy, so a hook may change connectBuilding without upsetting the loop.
    const auto hooks = connectBuilding;
    for (const auto& hook : hooks) {
        if (hook) hook(*this, restored);
    }
}

void UnlockShops::open() {
    GameManager* gm = GameManager::Instance;
    if (gm && !gm->shopVfx.empty() && scene().hasTemplate(gm->shopVfx)) {
        const Node* tile = currNode.get();
        const eng::vec3 base = tile ? tile->transform().position() : transform().position();
        scene().instantiate(gm->shopVfx, base + eng::vec3(0.0f, 10.0f, 0.0f), eng::identityQuat());
    }
    // The opening is stored before connect runs the building's code and the hooks.
    unlock = 1;
    scene().system<eng::KeyValueStore>().setInt(keyBase() + kUnlockSuffix, unlock);
    connect(false);
    if (eng::BoxCollider* col = parentCol.get()) col->setEnabled(true);
    show(unlockShop.StoreObj, true);
    if (eng::GameObject* menu = UpgradeMenu.get()) {
        menu->setActive(true);
        if (gm) {
            if (eng::VirtualCamera* cam = gm->menuCam.get()) cam->gameObject().setActive(true);
        }
    }
    // This runs inside GiveSupply, so the call also covers the routine that made it; only
    // co_return follows there.
    stopAllRoutines();
    gameObject().setActive(false);
}

}  // namespace game
