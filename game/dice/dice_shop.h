#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class GameObject;
}

namespace game {

class Node;
class UnlockShops;

// The dice shop's building: it takes the tile it stands on, and opens the
// shop panel (`DiceManager::StoreMenu`) when the player walks onto that tile
// or taps it while standing there. The panel's close control calls
// `closeMenu`; the panel also makes way when the next throw lights the tiles.
class DiceShop : public eng::Component {
  public:
    // The building's lock; the shop serves once its `unlock` is 1. A shop
    // without a lock is open from the start.
    eng::Ref<UnlockShops> canvas;
    eng::Ref<eng::GameObject> Tpoint;  // where the walker stands at the shop
    eng::Ref<Node> currArea;           // the shop's tile
    bool isEnter = false;              // the player is inside the trigger

    // Hides the panel and the menu camera, and gives the objective panel back.
    void closeMenu();
    bool unlocked() const;

    void update() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerStay(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;

  private:
    // The next throw has lit the tiles and the player is picking one.
    static bool choosingTile();
    void landOn(Node& tile);
};

}  // namespace game
