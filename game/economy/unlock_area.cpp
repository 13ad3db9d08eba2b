/*
 * Sells a locked area coin by coin and then opens it. The trigger callbacks start payment chains,
 * each a GiveTime routine that calls effects once per interval; the chains share unlockAmount,
 * unlock and isEntered, and end by what these say. What is owed is saved with each coin, so start
 * can resume a half-paid site, while one saved as open goes straight to unlockIt. The last
 * function belongs to GameManager and brings the next site into play.
 */
#include "game/economy/unlock_area.h"
#include "game/util/saved_value.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/services/key_value_store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/view/mesh_filter.h"
#include "engine/view/mesh_renderer.h"
#include "game/board/camera_movement.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/grid.h"
#include "game/board/node.h"
#include "game/objectives/tutorial_manager.h"
#include "game/util/show.h"

namespace game {

// The object's name is the save key: renaming the object loses its progress, and two sites with
// one name would share theirs.
std::string UnlockArea::key() const {
    return gameObject().name();
}

void UnlockArea::showAmount() {
    if (eng::Text* t = valTxt.get()) t->setText(std::to_string(unlockAmount));
}

void UnlockArea::start() {
    // Taken before the saved amount is loaded, while unlockAmount is still the full price.
    maxAmount = unlockAmount;
    // What is still owed lies between nothing and the whole price.
    unlockAmount = loadSavedInt(scene(), key() + kAmountSuffix, unlockAmount, 0, maxAmount);
    unlock = loadSavedFlag(scene(), key(), unlock);
    if (unlock == 1) {
        unlockIt();
        return;
    }
    showAmount();
    // The image empties as coins go in: 20 owed of 50 gives 0.4. A price of zero gives 0 rather
    // than a division by zero.
    if (eng::Image* img = fillImg.get()) {
        img->fillAmount =
            maxAmount > 0 ? static_cast<float>(unlockAmount) / static_cast<float>(maxAmount) : 0.0f;
    }
}

void UnlockArea::onTriggerEnter(eng::Collider& other) {
    const eng::GameObject& o = other.gameObject();
    if (o.compareTag("Ground")) {
        // Riding on the tile keeps the site with it when the tile's body moves.
        if (Node* tile = Node::of(other)) {
            if (eng::MeshFilter* body = tile->meshFilter.get()) {
                transform().setParent(&body->transform());
            }
        }
        return;
    }
    if (o.compareTag("Player")) {
        isEntered = true;
        show(textObj, false);
        startRoutine(GiveTime());
    }
}

// Each call adds a chain beside those already waiting: entry and ten further steps can leave
// eleven chains, each taking a coin per interval.
void UnlockArea::onTriggerStay(eng::Collider& other) {
    if (other.gameObject().compareTag("Player") && isEntered) startRoutine(GiveTime());
}

void UnlockArea::onTriggerExit(eng::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    show(textObj, true);
    // No chain is stopped here. Each one tests the flag when it wakes and ends without taking a
    // coin, unless the player is back by then.
    isEntered = false;
}

eng::Routine UnlockArea::GiveTime() {
    while (isEntered && unlock != 1) {
        // No wait lies between this test and the payment, so several chains together cannot push
        // the amount below zero. The last coin does not open the area itself: the first chain to
        // wake after it does.
        if (unlockAmount <= 0) {
            const eng::vec3 at = transform().position() + eng::vec3(0.0f, 2.0f, 0.0f);
            const GameManager* gm = GameManager::Instance;
            unlock = 1;
            scene().system<eng::KeyValueStore>().setInt(key(), unlock);
            if (gm && !gm->landVfx.empty() && scene().hasTemplate(gm->landVfx)) {
                eng::GameObject& fx = scene().instantiate(gm->landVfx);
                fx.transform().setPosition(at);
            }
            // Deactivates the site, which ends this chain and every other one.
            unlockIt();
            co_return;
        }
        // A chain that found nothing to pay ends: while the player stays, the
        // next physics step starts a fresh one, so the speed-up comes back as
        // soon as coins do, and broke visits do not pile up chains.
        if (!effects()) co_return;
        co_await eng::seconds(kPayInterval);
    }
}

bool UnlockArea::effects() {
    GameManager* gm = GameManager::Instance;
    if (!gm || gm->MainResource.empty()) return false;
    Supplies& coins = gm->MainResource[0];
    if (coins.TotalItems <= 0) return false;
    // Saved with each coin, so a visit may break off anywhere: a price of 50 with 30 paid loads as
    // 20.
    --unlockAmount;
    showAmount();
    scene().system<eng::KeyValueStore>().setInt(key() + kAmountSuffix, unlockAmount);
    if (eng::Image* img = fillImg.get()) {
        img->fillAmount =
            maxAmount > 0 ? static_cast<float>(unlockAmount) / static_cast<float>(maxAmount) : 0.0f;
    }
    addToSupply(scene(), coins, -1);
    return true;
}

// Runs when the price is paid and again from start for a site saved as open, so whatever is added
// here must bear repeating on each load.
void UnlockArea::unlockIt() {
    eng::KeyValueStore& kv = scene().system<eng::KeyValueStore>();
    const eng::GameObject* spot = playerSpot.get();
    const eng::vec3 home = spot ? spot->transform().position() : transform().position();
    kv.setFloat(Follower::kPlayerXKey, home.x);
    kv.setFloat(Follower::kPlayerZKey, home.z);

    for (const auto& o : canvaChild) show(o, false);
    for (const eng::Ref<Node>& n : nodes) {
        Node* tile = n.get();
        if (!tile) continue;
        tile->isLocked = false;
        tile->isObstacle = false;
        if (eng::MeshFilter* body = tile->meshFilter.get()) body->gameObject().setActive(true);
        if (eng::MeshRenderer* r = tile->meshR.get()) r->material = tile->orgMat;
    }
    // The tile flags change first, then the obstacle list is emptied and gathered again, and
    // connections are sought last. Keep this order, so that neither step works from the locked
    // state.
    if (Grid* grid = Grid::Instance) {
        grid->obstacleObjects.clear();
        grid->StoreObstacles();
    }
    GameManager* gm = GameManager::Instance;
    if (gm) gm->findConnection();

    for (const auto& o : propsToUnlock) show(o, true);
    gameObject().setActive(false);

    if (gm) {
        const TutorialManager* tut = gm->tutManager.get();
        gm->StepComplete(landName, tut ? tut->nextStepTime : 1.0f);
        if (CameraMovement* cam = gm->camMoveScript.get()) cam->totalLands += 1;
    }
}

void GameManager::UnlockNewArea() {
    // Past the end this does nothing: with three areas, the call at index 2 shows the last one and
    // leaves 3, and later calls return here. An empty entry is passed over but still moves the
    // index on.
    if (indexArea < 0 || static_cast<size_t>(indexArea) >= Areas.size()) return;
    if (UnlockArea* area = Areas[static_cast<size_t>(indexArea)].get())
        area->gameObject().setActive(true);
    ++indexArea;
}

}  // namespace game
