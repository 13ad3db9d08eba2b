/*
 * Opens and closes the shop panel that DiceManager holds, swapping it with the objective panel:
 * arriving opens it, a further tap reloads and shows it again, and closing brings the objective
 * panel back.
 */
#include "game/dice/dice_shop.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/services/key_value_store.h"
#include "game/board/game_manager.h"
#include "game/dice/dice_manager.h"
#include "game/economy/unlock_shops.h"
#include "game/util/show.h"

namespace game {

void DiceShop::closeMenu() {
    const DiceManager* dm = DiceManager::Instance;
    showMenu(dm ? dm->StoreMenu : eng::Ref<eng::GameObject>(), false);
    showObjectivePanel(true);
}

void DiceShop::arrived() {
    DiceManager* dm = DiceManager::Instance;
    // `isEnter` holds from the first arrival until `playerLeft`, so a panel closed during a visit
    // is not reopened by another arrival call.
    if (isEnter || !dm) return;
    showMenu(dm->StoreMenu, true);
    isEnter = true;
    showObjectivePanel(false);
    dm->LoadStoreMenu();
    if (scene().system<eng::KeyValueStore>().getInt(DiceManager::kDiceShopHandKey, 0) == 0)
        show(dm->hand_Shop, false);
}

void DiceShop::tappedAgain() {
    DiceManager* dm = DiceManager::Instance;
    if (!dm) return;
    dm->LoadStoreMenu();
    showMenu(dm->StoreMenu, true);
}

bool DiceShop::menuInTheWay() const {
    const DiceManager* manager = DiceManager::Instance;
    const eng::GameObject* menu = manager ? manager->StoreMenu.get() : nullptr;
    return menu && menu->activeSelf();
}

}  // namespace game
