#pragma once

#include "engine/core/handle.h"
#include "game/economy/building_site.h"
#include "game/economy/unlock_shops.h"

namespace eng {
class GameObject;
}

namespace game {

// The entrance of a building used through the in-world converter: it shows
// the converter while the player stands at the building and the board is not
// seen from the overview camera.
class Shop : public BuildingSite {
  public:
    eng::Ref<eng::GameObject> nameCanvas;
    // The building's unlock site; until it is paid the entrance does nothing.
    eng::Ref<UnlockShops> canvas;
    eng::Ref<eng::GameObject> converter;

    UnlockShops* lock() const override { return canvas.get(); }
    void start() override;

  private:
    void arrived() override;
    void tappedAgain() override;
    void playerStays() override;
    void playerLeft() override;
    void frame() override;
    static bool overviewActive();
};

}  // namespace game
