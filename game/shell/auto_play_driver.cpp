/*
 * Hands the turns to a GuidedPlayer and takes them back. Each frame update reads the pointer
 * first: a press not marked as the game's own ends a run, and a long enough hold on the dice
 * button starts one. Then lateUpdate ends the run if a shop panel is up, or gives the player its
 * step. TurnOn and stop switch on_ and player_ together, so player_ may be used just while on_ is
 * true.
 */
#include "game/shell/auto_play_driver.h"

#include <climits>

#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "game/board/game_manager.h"
#include "game/dice/dice_manager.h"
#include "game/economy/market.h"
#include "game/economy/town_hall.h"
#include "game/economy/weapon_smith.h"
#include "game/shell/guided_player.h"

namespace game {

AutoPlayDriver* AutoPlayDriver::Instance = nullptr;

namespace {

bool shown(const eng::Ref<eng::GameObject>& o) {
    return o && o->activeInHierarchy();
}

}  // namespace

AutoPlayDriver::AutoPlayDriver() = default;
// Defaulted here because the header only forward-declares GuidedPlayer, and unique_ptr needs the
// full type to delete it.
AutoPlayDriver::~AutoPlayDriver() = default;

void AutoPlayDriver::awake() {
    // The first driver to wake keeps the slot; onDestroy clears it only for that one.
    if (!Instance) Instance = this;
    if (eng::GameObject* b = badge.get()) b->setActive(false);
}

void AutoPlayDriver::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

bool AutoPlayDriver::shopPanelOpen() const {
    if (const Market* m = Market::Instance; m && shown(m->popup)) return true;
    if (const DiceManager* d = DiceManager::Instance; d && shown(d->StoreMenu)) return true;
    const GameManager* gm = GameManager::Instance;
    if (const WeaponSmith* w = gm ? gm->weaponSmith.get() : nullptr; w && shown(w->UpgradePopUp))
        return true;
    for (const TownHall* h : scene().findObjectsOfType<TownHall>()) {
        if (shown(h->UpgradePopUp)) return true;
    }
    return false;
}

bool AutoPlayDriver::pressOnDiceButton() const {
    const DiceManager* dm = DiceManager::Instance;
    const eng::EventSystem* es = eng::EventSystem::current(scene());
    if (!dm || !es || !shown(dm->diceCanvaObj)) return false;
    const eng::Selectable* pressed = es->pressed();
    // The null test comes first, or no press and no button would compare equal.
    return pressed && pressed == dm->diceCanvaObj->getComponentInChildren<eng::Button>();
}

void AutoPlayDriver::TurnOn() {
    if (on_) return;
    on_ = true;
    stopReason_.clear();
    // A fresh player each time: it starts from whatever the board is doing.
    player_ = std::make_unique<GuidedPlayer>(INT_MAX, 1, quiet_);
    player_->setFromGame(true);
    if (eng::GameObject* b = badge.get()) b->setActive(true);
    changed.invoke();
}

void AutoPlayDriver::TurnOff() {
    stop("off");
}

void AutoPlayDriver::stop(const std::string& why) {
    // Keeps the last run's reason and raises no second event when already off.
    if (!on_) return;
    on_ = false;
    stopReason_ = why;
    player_.reset();
    if (eng::GameObject* b = badge.get()) b->setActive(false);
    changed.invoke();
}

void AutoPlayDriver::OnButtonClick() {
    if (swallowClick_) {
        swallowClick_ = false;
        return;
    }
    if (on_) {
        TurnOff();
    } else {
        TurnOn();
    }
}

void AutoPlayDriver::update() {
    const eng::Input& in = scene().input();
    if (in.pointerDown()) {
        playerHold_ = !in.transitionFromGame();
        held_ = 0.0f;
        holdCounted_ = false;
        if (playerHold_) {
            // The person takes the turns back with any press, the button's own included.
            swallowClick_ = on_;
            stop("tap");
        }
    }
    // holdCounted_ allows one start per hold, even if the run ends while the finger is still down.
    if (!on_ && in.pointerHeld() && playerHold_ && !holdCounted_ && pressOnDiceButton()) {
        // Unscaled, so game speed doesn't matter: two frames of 0.25 s reach the 0.5 s limit.
        held_ += time().unscaledDeltaTime;
        if (held_ >= kHoldSeconds) {
            holdCounted_ = true;
            TurnOn();
            // The release throws this very press: the player takes that throw.
            player_->joinThrow();
        }
    }
    if (!in.pointerHeld()) {
        held_ = 0.0f;
        holdCounted_ = false;
        playerHold_ = false;
    }
}

void AutoPlayDriver::lateUpdate() {
    if (!on_) return;
    if (shopPanelOpen()) {
        stop("shop");
        return;
    }
    // While the person's finger is down (the hold that started it), wait.
    const eng::Input& in = scene().input();
    if (in.pointerHeld() && playerHold_) return;
    // INT_MAX turns are allowed, so a false here normally means failure.
    if (!player_->beforeFrame(scene())) stop(player_->failed() ? player_->failure() : "done");
}

}  // namespace game
