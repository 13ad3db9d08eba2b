/*
 * Ties the dice shop's building to a board tile and decides when the shop panel is on screen.
 * Touching the ground gives the shop its tile; after that the panel opens either from the trigger,
 * when the player's walk ends there, or from update, when the tile's openMenu flag is raised. Both
 * ways need the shop unlocked, and both swap in the menu camera. update also closes the panel once
 * the player has tiles to choose from.
 */
#include "game/dice/dice_shop.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/services/key_value_store.h"
#include "engine/view/virtual_camera.h"
#include "game/board/camera_movement.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/grid.h"
#include "game/board/node.h"
#include "game/dice/dice_manager.h"
#include "game/economy/building_landing.h"
#include "game/economy/unlock_shops.h"
#include "game/objectives/tutorial_manager.h"
#include "game/util/show.h"

namespace game {

bool DiceShop::unlocked() const {
    const UnlockShops* lock = canvas.get();
    return !lock || lock->unlock == 1;
}

void DiceShop::closeMenu() {
    if (DiceManager* dm = DiceManager::Instance) show(dm->StoreMenu, false);
    showMenuCam(false);
    showObjectivePanel(true);
}

// The tile is remembered first, since walkEndsOn and update both work from currArea, and it is
// already marked special when the grid stores its special objects.
void DiceShop::landOn(Node& tile) {
    currArea = &tile;
    settleOnTile(*this, tile, Tpoint);
    if (Grid* g = Grid::Instance) g->StoreSpecialObjects();
}

void DiceShop::onTriggerEnter(eng::Collider& other) {
    eng::GameObject& o = other.gameObject();
    if (o.compareTag("Ground")) {
        if (Node* tile = Node::of(other)) landOn(*tile);
        return;
    }
    // isEnter lets one visit open the panel only once, so closing it while the player still stands
    // inside does not bring it back from here.
    if (!o.compareTag("Player") || isEnter || !unlocked()) return;
    // A player passing through leaves isEnter false. The test also fails while the shop has no
    // tile yet.
    if (!walkEndsOn(currArea.get())) return;
    DiceManager* dm = DiceManager::Instance;
    if (!dm) return;
    show(dm->StoreMenu, true);
    isEnter = true;
    showMenuCam(true);
    showObjectivePanel(false);
    dm->LoadStoreMenu();
    if (scene().system<eng::KeyValueStore>().getInt(DiceManager::kDiceShopHandKey, 0) == 0)
        show(dm->hand_Shop, false);
}

// Fallback for a shop that has no tile yet: it only records the tile, without settling the
// building on it as landOn does.
void DiceShop::onTriggerStay(eng::Collider& other) {
    if (currArea || !other.gameObject().compareTag("Ground")) return;
    if (Node* tile = Node::of(other)) currArea = tile;
}

void DiceShop::onTriggerExit(eng::Collider& other) {
    if (other.gameObject().compareTag("Player")) isEnter = false;
}

// Needs both the board camera's script running and at least one clickable node; a clickable node
// alone does not count.
bool DiceShop::choosingTile() {
    GameManager* gm = GameManager::Instance;
    const CameraMovement* board = gm ? gm->camMoveScript.get() : nullptr;
    if (!board || !board->isActiveAndEnabled()) return false;
    for (const eng::Ref<Node>& n : gm->nodes) {
        if (n && n->isClickable) return true;
    }
    return false;
}

void DiceShop::update() {
    // The panel leaves the dice button free, so the player may roll from the
    // shop; once the throw lights the tiles the panel makes way for the
    // choice.
    const DiceManager* manager = DiceManager::Instance;
    const eng::GameObject* menu = manager ? manager->StoreMenu.get() : nullptr;
    if (menu && menu->activeSelf() && choosingTile()) closeMenu();
    Node* tile = currArea.get();
    if (!tile || !tile->openMenu || !unlocked()) return;
    DiceManager* dm = DiceManager::Instance;
    if (!dm) return;
    dm->LoadStoreMenu();
    show(dm->StoreMenu, true);
    showMenuCam(true);
    // The flag is a one-time request: left set, it would reopen the panel on the frame after the
    // player closes it.
    tile->openMenu = false;
}

}  // namespace game
