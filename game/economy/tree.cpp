/*
 * Takes blows down to zero, losing pieces on the way, then gives its tile back and disables
 * itself. Touching a ground tile links tree and tile and exchanges their stand spots; felling
 * exchanges them back. HitCount drives it all: breakTree and AppleTree show the damage, and update
 * watches the count for the fall, or for the refill of a damaged tree the player has left.
 */
#include "game/economy/tree.h"

#include <string>

#include "engine/core/scene.h"
#include "engine/motion/animation.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text.h"
#include "engine/view/mesh_filter.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/grid.h"
#include "game/board/node.h"
#include "game/combat/hit.h"
#include "game/economy/tree_fall.h"
#include "game/shell/ui_manager.h"
#include "game/util/show.h"

namespace game {

namespace {
void showCount(Tree& t) {
    if (eng::Text* label = t.hitText.get()) label->setText(std::to_string(t.HitCount));
}
}  // namespace

void Tree::onEnable() {
    totalPart = static_cast<int>(parts.size());
    // With HitCount 9 the first part comes off when 7 blows remain. This also replaces the 0 left
    // by onDisable.
    disableAt = HitCount - 2;
}

void Tree::onDisable() { disableAt = 0; }

void Tree::start() {
    dupHitCount = HitCount;
    show(CanvasObj, false);
    showCount(*this);
}

void Tree::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag("Ground")) return;
    Node* tile = Node::of(other);
    if (!tile) return;
    // A tile meets the tree with two ground colliders (its trigger and its
    // body); landing twice would exchange the stand spots back again.
    if (node.get() == tile) return;
    node = tile;
    tile->tree = this;
    tile->isSpecial = true;
    if (eng::MeshFilter* mf = tile->meshFilter.get()) transform().setParent(&mf->transform());
    show(tile->barObj, false);
    // The tile's own spot is kept in tPoint meanwhile, for update to swap back when the tree
    // falls.
    if (tPoint) std::swap(tile->Tpoint, tPoint);
    if (UiManager::IsPlaying()) {
        if (Grid* g = Grid::Instance) {
            // A negative index turns into a huge size_t and so fails the bounds check below.
            const size_t r = static_cast<size_t>(tile->rowIndex);
            const size_t c = static_cast<size_t>(tile->colIndex);
            if (r < g->specialObjects.size() && c < g->specialObjects[r].size()) {
                g->specialObjects[r][c] = &tile->gameObject();
            }
        }
    }
}

void Tree::breakTree() {
    if (HitCount <= 0) {
        show(CanvasObj, false);
        return;
    }
    show(CanvasObj, true);
    PalmTree();
}

void Tree::PalmTree() {
    // The match is exact, so a count that skips past disableAt takes no part off. As index stops
    // this at 2, at most two parts go before the fall.
    if (disableAt != HitCount || index > 1) return;
    if (index < static_cast<int>(parts.size())) show(parts[static_cast<size_t>(index)], false);
    totalPart -= 1;
    index += 1;
    // Scales the remaining blows by the parts left: with 9 blows and 3 parts, part 0 goes at 7 and
    // the next mark is 7 * 2 / 3 = 4, rounded down.
    disableAt = parts.empty() ? 0 : (HitCount * totalPart) / static_cast<int>(parts.size());
}

void Tree::fallLeaf() {
    // Up to three leaves go per call: 7 leaves go as 3, 3 and 1. A leaf without a template throws
    // no copy but is still used up.
    for (int k = 0; k < 3; ++k) {
        if (leafIndex >= static_cast<int>(leafs.size())) return;
        const eng::GameObject* leaf = leafs[static_cast<size_t>(leafIndex)].get();
        if (leaf && scene().hasTemplate(leaf->name())) {
            eng::GameObject& copy = scene().instantiate(leaf->name(), leaf->transform().position(),
                                                        leaf->transform().rotation(), &gameObject());
            if (eng::Rigidbody* rb = copy.getComponent<eng::Rigidbody>()) {
                rb->setKinematic(false);
                rb->addTorque(random().insideUnitSphere() * 500.0f);
                rb->addForce(eng::kUp * 500.0f);
            }
            scene().destroy(copy, 1.0f);
        }
        if (leafIndex < static_cast<int>(orgleafs.size())) show(orgleafs[static_cast<size_t>(leafIndex)], false);
        leafIndex += 1;
    }
}

// This lowers HitCount itself, unlike PalmTree, and goes on counting when no apples are left to
// hide.
void Tree::AppleTree() {
    if (index < static_cast<int>(apples.size())) show(apples[static_cast<size_t>(index)], false);
    HitCount -= 1;
    showCount(*this);
    index += 1;
    if (eng::Animation* a = anim.get()) a->play();
    const GameManager* gm = GameManager::Instance;
    if (gm && !gm->leafPar.empty() && scene().hasTemplate(gm->leafPar)) {
        eng::GameObject& burst = scene().instantiate(gm->leafPar);
        burst.transform().setPosition(transform().position() + eng::vec3(0.0f, 2.0f, 0.0f));
    }
}

void Tree::update() {
    GameManager* gm = GameManager::Instance;
    Follower* walker = GameManager::walker();
    Node* tile = node.get();
    if (HitCount <= 0) {
        show(arrow, false);
        // A helper may fell it while the player is busy elsewhere: only the
        // player working this tree is released from it.
        Hit* h = walker ? walker->animScript.get() : nullptr;
        const bool playerWorksIt = h && h->tree.get() == this;
        if (walker && (playerWorksIt || !h)) {
            if (gm) gm->turn.workDone();
            show(walker->vacuumVfx, false);
        }
        if (tPoint && tile) std::swap(tile->Tpoint, tPoint);
        if (playerWorksIt) h->leave(*this);
        if (tile) {
            tile->storeTree = this;
            tile->isSpecial = false;
            tile->tree.reset();
            tile->spawnTree(*this);
        }
        if (Grid* g = Grid::Instance) g->StoreSpecialObjects();
        show(CanvasObj, false);
        if (!isAppleTree) {
            // Seen to fall rather than vanish between two frames.
            const eng::vec3 from = walker ? walker->transform().position() : transform().position();
            if (TreeFall* fall = TreeFall::fell(*this, from)) fall->burst = fallVfx;
            // The last part is left as it is; writing i + 1 also keeps an empty list from wrapping
            // size() - 1 around.
            for (size_t i = 0; i + 1 < parts.size(); ++i) show(parts[i], false);
            for (const auto& l : orgleafs) show(l, false);
        }
        // Ends the updates, so the release and spawnTree above run once per felling.
        setEnabled(false);
        return;
    }
    // The timer only stands still while PSnode is this tile: 6 seconds away, a return and just
    // over 4 more away still add up to the refill, which comes on an update after the timer passes
    // 10.
    if (HitCount < dupHitCount && gm && gm->PSnode.get() != tile) {
        if (timer <= 10.0f) {
            timer += time().deltaTime;
        } else {
            HitCount = dupHitCount;
            showCount(*this);
            if (isAppleTree) {
                for (const auto& a : apples) show(a, true);
            } else {
                for (const auto& p : parts) show(p, true);
            }
            index = 0;
            timer = 0.0f;
            // The pieces are all back, so the blows must take them off again
            // from the first one.
            totalPart = static_cast<int>(parts.size());
            disableAt = HitCount - 2;
        }
    }
}

}  // namespace game
