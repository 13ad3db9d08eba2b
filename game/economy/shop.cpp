#include "game/economy/shop.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/view/camera_offset.h"
#include "engine/view/mesh_filter.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/economy/building_landing.h"
#include "game/economy/unlock_shops.h"

namespace game {

namespace {
void setShown(const eng::Ref<eng::GameObject>& object, bool shown) {
    if (eng::GameObject* o = object.get()) o->setActive(shown);
}
}  // namespace

bool Shop::siteLocked() const {
    const UnlockShops* site = canvas.get();
    return site && site->gameObject().activeInHierarchy();
}

bool Shop::overviewActive() {
    GameManager* gm = GameManager::Instance;
    const eng::CameraOffset* cam = gm ? gm->zoomOutCam.get() : nullptr;
    return cam && cam->gameObject().activeInHierarchy();
}

void Shop::start() {
    // An opening from an earlier run has its tile already.
    const UnlockShops* site = canvas.get();
    Node* tile = site ? site->currNode.get() : nullptr;
    if (!tile) return;
    currArea = tile;
    tile->Tpoint = Tpoint;
}

void Shop::update() {
    if (overviewActive()) setShown(converter, false);
    Node* tile = currArea.get();
    if (tile && tile->openMenu) {
        setShown(converter, true);
        tile->openMenu = false;
    }
}

void Shop::onTriggerEnter(eng::Collider& other) {
    if (siteLocked()) return;
    eng::GameObject& o = other.gameObject();
    if (o.compareTag("Ground")) {
        Node* tile = Node::of(other);
        if (!tile) return;
        currArea = tile;
        settleOnTile(*this, *tile, Tpoint);
        return;
    }
    if (o.compareTag("Player")) {
        Follower* walker = GameManager::walker();
        if (!walker || !currArea || currArea != walker->targetNode) return;
        setShown(converter, true);
        setShown(nameCanvas, false);
    }
}

void Shop::onTriggerStay(eng::Collider& other) {
    eng::GameObject& o = other.gameObject();
    if (o.compareTag("Ground")) {
        if (!currArea) {
            if (Node* tile = Node::of(other)) currArea = tile;
        }
        return;
    }
    if (o.compareTag("Player")) setShown(converter, !overviewActive());
}

void Shop::onTriggerExit(eng::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    setShown(converter, false);
    setShown(nameCanvas, true);
}

}  // namespace game
