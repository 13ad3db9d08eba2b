#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class Button;
class GameObject;
class Text;
}  // namespace eng

namespace game {

class Node;
class UnlockShops;

// What every building on the board does the same way, so that each building
// keeps only its own menu, prices and stock:
// - it lands on the tile under it: rides the tile's body, gives the tile its
//   stand spot and marks the tile as holding something the player acts on;
// - its unlock site keeps the player out until it is paid;
// - it answers a player whose walk ends on its tile, not one passing through,
//   and a tap on that tile by the player standing there;
// - a menu that would hide the board makes way once the tiles light for a
//   choice.
class BuildingSite : public eng::Component {
  public:
    eng::Ref<Node> currArea;           // the building's tile
    eng::Ref<eng::GameObject> Tpoint;  // where the walker stands at the building

    // Takes the tile an unlock site hands over when it opens (now or in an
    // earlier run): the building answers on it, the walker stops at its spot.
    void takeTile(const eng::Ref<Node>& tile);

    // The building's unlock site, when it has one, and whether it is still
    // unpaid: until then the building ignores the player.
    virtual UnlockShops* lock() const = 0;
    bool siteLocked() const;

    // The turn waits for the player to pick one of the lit tiles.
    static bool choosingTile();

    void update() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerStay(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;

  protected:
    // A pop-up menu of the building comes and goes with the menu camera.
    static void showMenu(const eng::Ref<eng::GameObject>& menu, bool shown);
    // A price on the building's menu: full ink and a live button when the
    // coins cover it, half ink and a button that takes no taps when not.
    static void showAffordable(const eng::Ref<eng::Text>& price, const eng::Ref<eng::Button>& buy,
                               bool affordable);

    // The player's walk ended on the building's tile, the site being open.
    virtual void arrived() = 0;
    // The player standing on the open building's tile tapped it.
    virtual void tappedAgain() {}
    // The player is inside the open building's trigger, each physics step.
    virtual void playerStays() {}
    // The player left the trigger, open or not.
    virtual void playerLeft() {}
    // The building's own work each frame, after its menu made way and before a
    // tap on its tile is answered.
    virtual void frame() {}
    // A menu that makes way for the choice of a tile: whether it shows, and
    // putting it away.
    virtual bool menuInTheWay() const { return false; }
    virtual void putMenuAway() {}

  private:
    void landOn(Node& tile);
};

}  // namespace game
