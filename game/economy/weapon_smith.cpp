/*
 * Runs the smith's weapon rows: draws each from the saved progress and turns coins into a purchase
 * or an upgrade. One pass over the rows handles damage and prices, another handles ownership, and
 * both load the stored values back into the rows. They run at start, on arrival and after each
 * purchase attempt, so a purchase has to be in the store before they follow. Opening the menu also
 * schedules a delayed turn of the player.
 */
#include "game/economy/weapon_smith.h"
#include "game/util/saved_value.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/services/key_value_store.h"
#include "engine/ui/image.h"
#include "engine/view/virtual_camera.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/supplies.h"
#include "game/economy/unlock_shops.h"
#include "game/objectives/tutorial_manager.h"
#include "game/util/show.h"

namespace game {

namespace {

// The weapon's name is part of the saved key, so changing that text or a suffix leaves progress
// already saved unread.
std::string keyOf(const WeaponStats& w, const char* suffix) {
    return std::string(weaponNameOf(w.type)) + suffix;
}

}  // namespace

void WeaponSmith::start() {
    checkCoins();
    checkActive();
}

void WeaponSmith::checkCoins() {
    // A missing coin record counts as zero coins.
    const Supplies* coin = coinStock();
    const int have = coin ? coin->TotalItems : 0;
    for (WeaponStats& w : weaponsStat) {
        // Affordability is judged on the price held before the saved one is
        // read: a refresh after a purchase that changed the price lags by one.
        showAffordable(w.costText, w.button, have >= w.cost);
        w.damage = loadSavedCount(scene(), keyOf(w, "_damage"), w.damage);
        showNumber(w.currDamage, w.damage);
        showNumber(w.TobeDamage, addCount(w.damage, w.incVal));
        w.cost = loadSavedCount(scene(), keyOf(w, "_cost"), w.cost);
        showNumber(w.costText, w.cost);
    }
}

void WeaponSmith::checkActive() {
    for (WeaponStats& w : weaponsStat) {
        w.boughtVal = loadSavedFlag(scene(), keyOf(w, "_bought"), w.boughtVal);
        const bool bought = w.boughtVal == 1;
        show(w.upgradeObj, bought);
        show(w.unlockObj, !bought);
        if (eng::Image* img = w.mainImg.get()) img->setColor(bought ? eng::vec4(1.0f) : green);
    }
}

// A bad index, a missing coin record or too few coins buys nothing, and only the refresh at the
// end runs. With cost 20, costInc 10, damage 1 and incVal 1, the first purchase takes 20 and
// leaves cost 30 and damage 1; the second takes 30 and leaves cost 40 and damage 2.
void WeaponSmith::UpgradeButton(int indexVal) {
    Supplies* coin = coinStock();
    const bool valid = indexVal >= 0 && indexVal < static_cast<int>(weaponsStat.size());
    if (coin && valid && coin->TotalItems >= weaponsStat[static_cast<size_t>(indexVal)].cost) {
        WeaponStats& chosen = weaponsStat[static_cast<size_t>(indexVal)];
        // Charged before either branch below raises the cost, so the player pays the price that
        // was just checked.
        setSupplyCount(scene(), *coin, coin->TotalItems - chosen.cost);
        for (size_t i = 0; i < weaponsStat.size(); ++i) {
            const bool isChosen = static_cast<int>(i) == indexVal;
            show(weaponsStat[i].weaponObj, isChosen);
            if (!isChosen) continue;
            const eng::GameObject* model = weaponsStat[i].weaponObj.get();
            if (model && !starPar.empty() && scene().hasTemplate(starPar)) {
                scene().instantiate(starPar,
                                    model->transform().position() + eng::vec3(1.0f, 1.0f, 0.0f),
                                    eng::identityQuat());
            }
        }
        eng::KeyValueStore& kv = scene().system<eng::KeyValueStore>();
        if (chosen.boughtVal == 1) {
            chosen.cost = addCount(chosen.cost, chosen.costInc);
            kv.setInt(keyOf(chosen, "_cost"), chosen.cost);
            chosen.damage = addCount(chosen.damage, chosen.incVal);
            kv.setInt(keyOf(chosen, "_damage"), chosen.damage);
        } else {
            // Buying unlocks the weapon; only upgrades make it stronger.
            chosen.boughtVal = 1;
            kv.setInt(keyOf(chosen, "_bought"), 1);
            chosen.cost = addCount(chosen.cost, chosen.costInc);
            kv.setInt(keyOf(chosen, "_cost"), chosen.cost);
        }
        // A row with an empty step name reports nothing. Without a tutorial manager StepComplete
        // does nothing, so the 1.0f only fills the argument.
        if (!chosen.stepName.empty()) {
            GameManager* gm = GameManager::Instance;
            const TutorialManager* t = gm ? gm->tutManager.get() : nullptr;
            if (gm) gm->StepComplete(chosen.stepName, t ? t->nextStepTime : 1.0f);
        }
    }
    checkCoins();
    checkActive();
}

void WeaponSmith::lookToUser() {
    if (Follower* walker = GameManager::walker()) {
        walker->transform().setEulerAngles({0.0f, kLookYaw, 0.0f});
    }
}

void WeaponSmith::closeMenu() {
    showMenu(UpgradePopUp, false);
    showObjectivePanel(true);
}

void WeaponSmith::openMenu() {
    showMenu(UpgradePopUp, true);
    // Through the handle, the delayed call does nothing if the smith is gone by then.
    const eng::Ref<WeaponSmith> self(this);
    invoke(kLookDelay, [self] {
        if (WeaponSmith* s = self.get()) s->lookToUser();
    });
}

void WeaponSmith::arrived() {
    checkCoins();
    checkActive();
    openMenu();
    showObjectivePanel(false);
}

}  // namespace game
