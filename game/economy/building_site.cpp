/*
 * Runs the shared life of a building: trigger events tie it to a ground tile and report the
 * player, while the per-frame update clears a menu that blocks a tile choice and answers taps
 * flagged on the tile. The concrete building supplies its lock and the hooks called from here.
 * currArea links the two paths: a trigger or takeTile sets it, and both the walk check and the tap
 * check read it.
 */
#include "game/economy/building_site.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/view/mesh_filter.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/grid.h"
#include "game/board/node.h"
#include "game/board/turn.h"
#include "game/economy/unlock_shops.h"
#include "game/util/show.h"

namespace game {

namespace {

// A building acts for the player who comes to it, not for one passing through.
bool walkEndsOn(const Node* tile) {
    const Follower* walker = GameManager::walker();
    return walker && tile && walker->targetNode.get() == tile;
}

}  // namespace

void BuildingSite::takeTile(const eng::Ref<Node>& tile) {
    currArea = tile;
    if (Node* n = tile.get()) n->Tpoint = Tpoint;
}

// A building without a site counts as open; with one, it opens only at unlock == 1.
bool BuildingSite::siteLocked() const {
    const UnlockShops* site = lock();
    return site && site->unlock != 1;
}

bool BuildingSite::choosingTile() {
    const Turn* turn = Turn::current();
    return turn && turn->choosing();
}

void BuildingSite::showMenu(const eng::Ref<eng::GameObject>& menu, bool shown) {
    show(menu, shown);
    showMenuCam(shown);
}

void BuildingSite::showAffordable(const eng::Ref<eng::Text>& price,
                                  const eng::Ref<eng::Button>& buy, bool affordable) {
    if (eng::Text* t = price.get()) t->setColor({0.0f, 0.0f, 0.0f, affordable ? 1.0f : 0.5f});
    if (eng::Button* b = buy.get()) b->setInteractable(affordable);
}

void BuildingSite::landOn(Node& tile) {
    currArea = &tile;
    if (eng::MeshFilter* body = tile.meshFilter.get()) {
        transform().setParent(&body->transform());
    }
    tile.Tpoint = Tpoint;
    tile.isSpecial = true;
    if (Grid* g = Grid::Instance) g->StoreSpecialObjects();
}

void BuildingSite::update() {
    if (menuInTheWay() && choosingTile()) putMenuAway();
    frame();
    // A tap made while the site is unpaid waits for it to open.
    Node* tile = currArea.get();
    if (!tile || !tile->openMenu || siteLocked()) return;
    // Cleared before the answer, so one tap gives one call.
    tile->openMenu = false;
    tappedAgain();
}

void BuildingSite::onTriggerEnter(eng::Collider& other) {
    const eng::GameObject& o = other.gameObject();
    if (o.compareTag("Ground")) {
        if (Node* tile = Node::of(other)) landOn(*tile);
        return;
    }
    // currArea has to be set by now: with no tile, walkEndsOn is false and the arrival is ignored.
    if (!o.compareTag("Player") || siteLocked() || !walkEndsOn(currArea.get())) return;
    arrived();
}

void BuildingSite::onTriggerStay(eng::Collider& other) {
    const eng::GameObject& o = other.gameObject();
    if (o.compareTag("Ground")) {
        // A building that starts inside its tile's trigger still learns its tile.
        if (!currArea) {
            // Only the link is set here: unlike landOn, this neither moves the building under the
            // tile's body nor marks the tile.
            if (Node* tile = Node::of(other)) currArea = tile;
        }
        return;
    }
    if (o.compareTag("Player") && !siteLocked()) playerStays();
}

void BuildingSite::onTriggerExit(eng::Collider& other) {
    if (other.gameObject().compareTag("Player")) playerLeft();
}

}  // namespace game
