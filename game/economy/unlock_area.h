#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace eng {
class GameObject;
class Image;
class Text;
}  // namespace eng

namespace game {

class Node;

// A site that opens a locked area of the board for coins. While the player
// stands on it, coins flow in one at a time, and faster the longer the player
// stays: every physics step on the site joins another payment chain. When the
// price is paid the area's tiles become walkable and its props appear.
class UnlockArea : public eng::Component {
  public:
    eng::Ref<eng::GameObject> textObj;  // label shown while the player is away
    eng::Ref<eng::Image> fillImg;       // share of the price still owed
    std::string landName;               // objective reached when the area opens
    std::vector<eng::Ref<eng::GameObject>> propsToUnlock;
    std::vector<eng::Ref<Node>> nodes;  // the area's tiles
    int unlock = 0;                     // 1 once opened
    int unlockAmount = 0;               // coins still owed; the scene value is the price
    eng::Ref<eng::Text> valTxt;
    std::vector<eng::Ref<eng::GameObject>> canvaChild;  // hidden when the area opens
    bool isEntered = false;
    int maxAmount = 0;
    // Where the player is put at the next start once the area is open; the
    // site itself when none is set.
    eng::Ref<eng::GameObject> playerSpot;

    void start() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerStay(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;

    void unlockIt();
    // Takes one coin from the player into the site; false when there was none.
    bool effects();
    // One payment chain: a coin every 0.02 s while the player stays and pays.
    eng::Routine GiveTime();

    // Saved keys: the object's name for `unlock`, name + this for `unlockAmount`.
    static constexpr const char* kAmountSuffix = "unlockAmount";
    static constexpr float kPayInterval = 0.02f;

  private:
    std::string key() const;
    void showAmount();
};

}  // namespace game
