#pragma once

#include <vector>

#include "engine/core/handle.h"
#include "game/economy/building_site.h"
#include "game/economy/pshop_upgrades.h"
#include "game/economy/unlock_shops.h"

namespace eng {
class GameObject;
}

namespace game {

class ProduceShop;

// The upgrade office: one row per workshop (more made per roll, more room)
// and one row for the warehouse's helpers, each paid in coins at a price that
// rises after every purchase.
class TownHall : public BuildingSite {
  public:
    eng::Ref<eng::GameObject> UpgradePopUp;
    std::vector<PshopUpgrades> Pshops;
    eng::Ref<eng::GameObject> unlockHelperObj;   // helper row before the first helper
    eng::Ref<eng::GameObject> upgradeHelperObj;  // helper row once helpers exist
    eng::Ref<UnlockShops> lockCanvas;            // optional: shut until its site is paid
    int totalHelperUnlocked = 0;                 // the scene value is the start value

    // Buys row `indexVal` when the coins cover its price.
    void UpgradeButton(int indexVal);
    // Price, affordability and capacity texts of every row.
    void checkCoins();
    // Marks the rows of `shop` registered and reloads every row from the saved progress.
    void checkShopActive(const ProduceShop* shop);
    void LoadUpgradeCosts();
    // Hides the pop-up and the menu camera, and gives the objective panel back.
    void closeMenu();

    void start() override;
    UnlockShops* lock() const override { return lockCanvas.get(); }

    // Saved keys: the workshop's object name followed by the suffix, or the
    // helper row's own keys.
    static constexpr const char* kUpgradeCostSuffix = "_UpgradeCost";
    static constexpr const char* kHelperCountKey = "helperCount_hall";
    // Each helper is a worker walking the island: far more than any hall hires
    // in play, few enough that a damaged save cannot flood the board.
    static constexpr int kMaxHelpers = 1000;
    static constexpr const char* kHelperCostKey = "HelperUpgradeCost";
    static constexpr float kShopCamTime = 2.5f;

  private:
    void loadHelperRow(PshopUpgrades& row);
    void arrived() override;
    void tappedAgain() override { showMenu(UpgradePopUp, true); }
};

}  // namespace game
