/*
 * Sells upgrades from a list of rows: a row with a workshop raises that workshop's output and
 * capacity, and one without raises the helper count. Saved prices and counts take the place of the
 * scene's start values, and a purchase writes its new ones back at once, so a later reload of the
 * rows finds the same numbers. A visit refreshes the rows before the pop-up opens.
 */
#include "game/economy/town_hall.h"
#include "game/util/saved_value.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/services/key_value_store.h"
#include "engine/view/virtual_camera.h"
#include "game/board/game_manager.h"
#include "game/board/supplies.h"
#include "game/economy/produce_shop.h"
#include "game/economy/unlock_shops.h"
#include "game/objectives/tutorial_manager.h"
#include "game/util/show.h"

namespace game {

namespace {

// The key hangs on the object's name: renaming a workshop would leave its saved progress behind,
// and two with the same name would share it.
std::string shopKey(const ProduceShop& shop, const char* suffix) {
    return shop.gameObject().name() + suffix;
}

}  // namespace

void TownHall::checkCoins() {
    const Supplies* coin = coinStock();
    const int have = coin ? coin->TotalItems : 0;
    for (PshopUpgrades& row : Pshops) {
        showAffordable(row.costTxt, row.button, have >= row.upgradeCost);
        showNumber(row.costTxt, row.upgradeCost);
        // The capacity is the workshop's live value, so this refresh on arrival also corrects
        // texts drawn before the workshop loaded its save.
        if (const ProduceShop* shop = row.shop.get()) {
            showNumber(row.currCap, shop->TotalCapacity);
            showNumber(row.tobeCap, shop->TotalCapacity + row.incCap);
        } else {
            showNumber(row.currCap, totalHelperUnlocked);
            showNumber(row.tobeCap, totalHelperUnlocked + row.incCap);
        }
    }
}

void TownHall::checkShopActive(const ProduceShop* shop) {
    if (shop) {
        for (PshopUpgrades& row : Pshops) {
            if (row.shop.get() == shop) row.isActive = true;
        }
    }
    // Runs for a null shop too, which marks nothing but still reloads the rows.
    LoadUpgradeCosts();
}

void TownHall::LoadUpgradeCosts() {
    for (PshopUpgrades& row : Pshops) {
        if (const ProduceShop* shop = row.shop.get()) {
            // An unregistered workshop's row stays hidden with its scene price; the saved price is
            // loaded once the row is active.
            if (!row.isActive) {
                show(row.shopBg, false);
                continue;
            }
            show(row.shopBg, true);
            row.upgradeCost =
                loadSavedCount(scene(), shopKey(*shop, kUpgradeCostSuffix), row.upgradeCost);
            showNumber(row.costTxt, row.upgradeCost);
            showNumber(row.currCap, shop->TotalCapacity);
            showNumber(row.tobeCap, shop->TotalCapacity + row.incCap);
            continue;
        }
        loadHelperRow(row);
    }
}

void TownHall::start() {
    // The warehouse sends a worker per helper long before any workshop
    // registers, and a hire must add to what earlier runs hired.
    for (PshopUpgrades& row : Pshops) {
        if (!row.shop) loadHelperRow(row);
    }
}

void TownHall::loadHelperRow(PshopUpgrades& row) {
    // A hall that starts without helpers has nothing saved to load.
    if (totalHelperUnlocked < 1) return;
    const eng::KeyValueStore& kv = scene().system<eng::KeyValueStore>();
    // Without a saved count the two helper panels stay as the scene has them; the first purchase
    // then swaps them.
    if (kv.hasKey(kHelperCountKey)) {
        show(unlockHelperObj, false);
        show(upgradeHelperObj, true);
    }
    totalHelperUnlocked =
        loadSavedInt(scene(), kHelperCountKey, totalHelperUnlocked, 1, kMaxHelpers);
    row.upgradeCost = loadSavedCount(scene(), kHelperCostKey, row.upgradeCost);
    showNumber(row.costTxt, row.upgradeCost);
    showNumber(row.currCap, totalHelperUnlocked);
    showNumber(row.tobeCap, totalHelperUnlocked + row.incCap);
}

void TownHall::UpgradeButton(int indexVal) {
    Supplies* coin = coinStock();
    if (!coin || indexVal < 0 || indexVal >= static_cast<int>(Pshops.size())) return;
    PshopUpgrades& row = Pshops[static_cast<size_t>(indexVal)];
    // With 120 coins, a price of 50 and incVal 25, the purchase leaves 70 coins and the next price
    // is 75, so checkCoins at the end finds the row too dear.
    if (coin->TotalItems < row.upgradeCost) return;
    setSupplyCount(scene(), *coin, coin->TotalItems - row.upgradeCost);
    eng::KeyValueStore& kv = scene().system<eng::KeyValueStore>();
    if (ProduceShop* shop = row.shop.get()) {
        // Pieces per roll stop at 5: a purchase at 4 makes it 5, and later ones go straight on to
        // capacity and price.
        if (shop->incCount <= ProduceShop::kMaxIncCount - 1) {
            ++shop->incCount;
            kv.setInt(shopKey(*shop, ProduceShop::kIncCountSuffix), shop->incCount);
        }
        shop->TotalCapacity = addCount(shop->TotalCapacity, row.incCap);
        row.upgradeCost = addCount(row.upgradeCost, row.incVal);
        showNumber(row.costTxt, row.upgradeCost);
        kv.setInt(shopKey(*shop, kUpgradeCostSuffix), row.upgradeCost);
        kv.setInt(shopKey(*shop, ProduceShop::kCapacitySuffix), shop->TotalCapacity);
        shop->stepComplete();
        shop->CountTextUpdate();
        if (eng::GameObject* cam = row.shopCam.get()) {
            cam->setActive(true);
            const eng::Ref<eng::GameObject> view(cam);
            invoke(kShopCamTime, [view] {
                if (eng::GameObject* c = view.get()) c->setActive(false);
            });
        }
    } else {
        if (totalHelperUnlocked >= 1) {
            show(unlockHelperObj, false);
            show(upgradeHelperObj, true);
            // Near the limit a hire is cut short: 998 with incCap 5 becomes 1000, not 1003.
            totalHelperUnlocked = std::min(kMaxHelpers, addCount(totalHelperUnlocked, row.incCap));
            kv.setInt(kHelperCountKey, totalHelperUnlocked);
        }
        row.upgradeCost = addCount(row.upgradeCost, row.incVal);
        showNumber(row.costTxt, row.upgradeCost);
        kv.setInt(kHelperCostKey, row.upgradeCost);
    }
    // The coins are shared, so one purchase can put other rows out of reach as well.
    checkCoins();
}

void TownHall::closeMenu() {
    showMenu(UpgradePopUp, false);
    showObjectivePanel(true);
}

void TownHall::arrived() {
    checkCoins();
    showMenu(UpgradePopUp, true);
    showObjectivePanel(false);
}

}  // namespace game
