#pragma once

#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "game/board/item.h"
#include "game/economy/building_site.h"
#include "game/economy/market_menu.h"
#include "game/economy/unlock_shops.h"

namespace eng {
class Button;
class GameObject;
}  // namespace eng

namespace game {

struct Supplies;

// The market: its menu sells goods for coins row by row, and its sale routine
// is shared with the in-world converters. A sale takes all its goods and
// records its payment as owed the moment it starts; the goods are then shown
// flying from the player to the building, and the payment bursts out of the
// building and joins the stock piece by piece.
class Market : public BuildingSite {
  public:
    static Market* Instance;

    // More empty rows than this and there is nothing left to sell.
    static constexpr int kEmptyRowsForNothingToSell = 7;
    // Pieces that fly one by one; the rest of a sale or payment is settled at once.
    static constexpr int kMaxFlying = 50;
    static constexpr float kLaunchGap = 0.01f;
    static constexpr float kItemJumpPower = 7.0f;
    static constexpr float kItemJumpTime = 1.0f;

    std::vector<MarketMenu> storeMenu;
    eng::Ref<eng::Button> sellAllBt;
    eng::Ref<eng::GameObject> noResTxt;
    // The building's unlock site; while its object is active the market does nothing.
    eng::Ref<UnlockShops> unlockShop;
    eng::Ref<eng::GameObject> popup;

    UnlockShops* lock() const override { return unlockShop.get(); }
    void awake() override;
    void onDestroy() override;

    void loadContent();
    void SliderValue(int value);
    void sellButton(int value);
    void SellAll();
    void SellItems(eng::vec3 SpawnPos, eng::vec3 shopPos, int inCount, int outCount,
                   Supplies* supply, Supplies* take);

    eng::Routine sellWood(eng::vec3 SpawnPos, eng::vec3 shopPos, int inCount, int outCount,
                          Supplies* supply, Supplies* takeSupply);
    eng::Routine giveCoin(eng::vec3 SpawnPos, eng::vec3 Jumptarget, int index, Supplies* supply);

    // Items of a kind launched towards a building that have not landed yet
    // (already out of the stock).
    int inFlight(Item item) const;

    // The menu's Close button and a tap beside the panel.
    void closeMenu();

  private:
    void arrived() override { openMenu(); }
    void tappedAgain() override { openMenu(); }
    void playerLeft() override { closeMenu(); }
    void frame() override;
    bool menuInTheWay() const override;
    void putMenuAway() override { closeMenu(); }
    void openMenu();
    // What each row can sell now; the menu is loaded again when it changes.
    std::vector<int> sellableNow() const;
    void refreshNothingLeft(bool nothingLeft);
    eng::vec3 playerPos() const;
    void itemLanded(Supplies* supply);

    std::vector<int> inFlight_ = std::vector<int>(9, 0);
    std::vector<int> shown_;  // sellableNow() when the menu was last loaded
};

}  // namespace game
