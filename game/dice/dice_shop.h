#pragma once

#include "engine/core/handle.h"
#include "game/economy/building_site.h"
#include "game/economy/unlock_shops.h"

namespace game {

// The dice shop's building: it opens the shop panel (`DiceManager::StoreMenu`)
// when the player walks onto its tile or taps it while standing there. The
// panel's close control calls `closeMenu`; the panel also makes way when the
// next throw lights the tiles.
class DiceShop : public BuildingSite {
  public:
    // The building's lock; the shop serves once it is paid. A shop without a
    // lock is open from the start.
    eng::Ref<UnlockShops> canvas;
    bool isEnter = false;  // the player is inside the trigger

    // Hides the panel and the menu camera, and gives the objective panel back.
    void closeMenu();
    bool unlocked() const { return !siteLocked(); }
    UnlockShops* lock() const override { return canvas.get(); }

  private:
    void arrived() override;
    void tappedAgain() override;
    void playerLeft() override { isEnter = false; }
    // The panel leaves the dice button free, so the player may roll from the
    // shop; once the throw lights the tiles the panel makes way for the choice.
    bool menuInTheWay() const override;
    void putMenuAway() override { closeMenu(); }
};

}  // namespace game
