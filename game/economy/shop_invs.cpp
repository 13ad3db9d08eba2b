/*
 * Announces a building when its marker starts and swaps the building's materials while the player
 * is inside. A workshop marker first adds its parent's ProduceShop to the manager's list, then has
 * the town hall open the matching upgrade row. The objective step follows for workshops and other
 * buildings alike.
 */
#include "game/economy/shop_invs.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/view/mesh_renderer.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/economy/produce_shop.h"
#include "game/economy/town_hall.h"
#include "game/objectives/tutorial_manager.h"

namespace game {

void ShopInvs::start() {
    GameManager* gm = GameManager::Instance;
    if (isPshop) {
        const eng::GameObject* parent = gameObject().parentObject();
        ProduceShop* shop = parent ? parent->getComponent<ProduceShop>() : nullptr;
        if (shop && gm) {
            const eng::Ref<ProduceShop> ref(shop);
            // The search keeps a workshop from being listed twice.
            if (std::find(gm->produceShops.begin(), gm->produceShops.end(), ref) ==
                gm->produceShops.end())
                gm->produceShops.push_back(ref);
            if (TownHall* hall = gm->townHall.get()) hall->checkShopActive(shop);
        }
        Node* tile = shop ? shop->currArea.get() : nullptr;
        if (nodeMat && tile) {
            // The tile shows its new look at once unless it is lit right now.
            eng::MeshRenderer* r = tile->meshR.get();
            // The comparison needs the old orgMat, so that field is replaced only afterwards. A
            // tile showing some other material keeps it for now.
            if (r && r->material == tile->orgMat) r->material = nodeMat;
            tile->orgMat = nodeMat;
        }
    }
    if (gm && !stepName.empty()) {
        const TutorialManager* t = gm->tutManager.get();
        gm->StepComplete(stepName, t ? t->nextStepTime : 1.0f);
    }
}

void ShopInvs::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    for (const eng::Ref<eng::MeshRenderer>& r : meshR) {
        // An unset material leaves the renderer as it is, here and on exit.
        if (eng::MeshRenderer* m = r.get(); m && trans) m->material = trans;
    }
}

void ShopInvs::onTriggerExit(eng::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    for (const eng::Ref<eng::MeshRenderer>& r : meshR) {
        if (eng::MeshRenderer* m = r.get(); m && org) m->material = org;
    }
}

}  // namespace game
