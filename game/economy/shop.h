#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class GameObject;
}

namespace game {

class Node;
class UnlockShops;

// The entrance of a building used through the in-world converter: it claims
// its tile, and shows the converter while the player stands at the building
// and the board is not seen from the overview camera.
class Shop : public eng::Component {
  public:
    eng::Ref<eng::GameObject> nameCanvas;
    eng::Ref<eng::GameObject> Tpoint;
    eng::Ref<Node> currArea;
    // The building's unlock site; while its object is active the entrance does nothing.
    eng::Ref<UnlockShops> canvas;
    eng::Ref<eng::GameObject> converter;

    void start() override;
    void update() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerStay(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;

  private:
    bool siteLocked() const;
    static bool overviewActive();
};

}  // namespace game
