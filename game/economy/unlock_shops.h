#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "game/economy/unlocker.h"

namespace eng {
class BoxCollider;
class GameObject;
}  // namespace eng

namespace game {

class Market;
class Node;
class Shop;
class WeaponSmith;

// The lock of a building: a site on the building's tile that takes resources
// from the player standing on it, one unit of each owed kind per pass, until
// everything is paid and the building shows. Until then (`unlock` is 1 once
// paid) the building ignores the player.
class UnlockShops : public eng::Component {
  public:
    // The building behind the lock, the first one set of these in this order.
    eng::Ref<Shop> shop;
    eng::Ref<WeaponSmith> Wsmith;
    eng::Ref<Market> market;
    eng::Ref<eng::GameObject> UpgradeMenu;  // optional: opened as the building opens
    eng::Ref<eng::GameObject> shopCam;      // needed to restore an earlier opening
    Unlocker unlockShop;
    eng::Ref<Node> currNode;
    eng::Ref<eng::BoxCollider> parentCol;  // the building's collider, on once open
    int unlock = 0;
    int totalSupply = 0;
    int count = 0;
    // What the saved keys start with; the parent object's (the building
    // root's) name when empty, the site's own name when it has no parent.
    std::string keyName;

    // Further wiring once the building is open, after the building above is
    // connected: called with `restored` true at start for an opening of an
    // earlier run, false when it has just been paid for. For buildings that
    // have no field here (workshops, the dice shop, the town hall).
    std::vector<std::function<void(UnlockShops&, bool restored)>> connectBuilding;

    void start() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;

    // The payment routine: passes over the owed kinds until all are paid.
    eng::Routine GiveSupply();

    // Saved keys, after the building root's name.
    static constexpr const char* kUnlockSuffix = " Unlock";
    static constexpr const char* kKindInfix = "_Unlock_";
    static constexpr const char* kCountSuffix = "_UnlockCount";
    static constexpr float kUnitInterval = 0.06f;
    static constexpr float kThrowRadius = 3.0f;
    static constexpr int kThrowPower = 15;
    static constexpr float kThrowTime = 1.0f;

    // The name the saved keys start with: the building root's.
    std::string keyBase() const;

  private:
    void open();
    void connect(bool restored);
    void throwUnit(const Supplies& from);
};

}  // namespace game
