/*
 * Shows and hides two objects as BuildingSite's visit callbacks come in. Arrival and departure
 * swap the converter with the name canvas, while an active overview camera hides the converter
 * alone.
 */
#include "game/economy/shop.h"

#include "engine/core/game_object.h"
#include "engine/view/camera_offset.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/economy/unlock_shops.h"

namespace game {

namespace {
void setShown(const eng::Ref<eng::GameObject>& object, bool shown) {
    if (eng::GameObject* o = object.get()) o->setActive(shown);
}
}  // namespace

bool Shop::overviewActive() {
    const GameManager* gm = GameManager::Instance;
    const eng::CameraOffset* cam = gm ? gm->zoomOutCam.get() : nullptr;
    return cam && cam->gameObject().activeInHierarchy();
}

void Shop::start() {
    // An opening from an earlier run has its tile already.
    const UnlockShops* site = canvas.get();
    if (site && site->currNode) takeTile(site->currNode);
}

void Shop::frame() {
    if (overviewActive()) setShown(converter, false);
}

void Shop::tappedAgain() {
    setShown(converter, true);
}

void Shop::arrived() {
    setShown(converter, true);
    setShown(nameCanvas, false);
}

void Shop::playerStays() {
    // This sets the converter both ways, so a call after the overview has ended brings it back
    // without a new arrival.
    setShown(converter, !overviewActive());
}

void Shop::playerLeft() {
    setShown(converter, false);
    setShown(nameCanvas, true);
}

}  // namespace game
