#pragma once

#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/economy/building_site.h"
#include "game/economy/unlock_shops.h"
#include "game/economy/weapon_stats.h"

namespace eng {
class GameObject;
}

namespace game {

// The weapon smith: buys each weapon once and upgrades it after. Its records
// are read by the walker to arm the player; its menu is the pop-up that opens
// when the player walks onto the smith's tile.
class WeaponSmith : public BuildingSite {
  public:
    std::string starPar;                        // effect template spawned at a purchase
    eng::vec4 green{0.45f, 0.8f, 0.45f, 1.0f};  // tint of a weapon not yet bought
    std::vector<WeaponStats> weaponsStat;
    eng::Ref<eng::GameObject> UpgradePopUp;
    eng::Ref<UnlockShops> lockCanvas;  // optional: shut until its site is paid

    // Each purchase raises the price by the row's step; every purchase after
    // the first raises the damage by the row's step.
    void UpgradeButton(int indexVal);
    // Affordability, damage and price of every row, from the saved progress.
    void checkCoins();
    // The bought state of every row, from the saved progress.
    void checkActive();
    // Turns the player to face the camera of the menu.
    void lookToUser();
    // Hides the pop-up and the menu camera, and gives the objective panel back.
    void closeMenu();

    void start() override;
    UnlockShops* lock() const override { return lockCanvas.get(); }

    static constexpr float kLookDelay = 0.5f;
    static constexpr float kLookYaw = 100.0f;

  private:
    void arrived() override;
    void tappedAgain() override { openMenu(); }
    void openMenu();
};

}  // namespace game
