#include "game/economy/worker.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/motion/animator.h"
#include "engine/motion/tween_system.h"
#include "engine/physics/collider.h"
#include "engine/ui/text.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/economy/tree.h"
#include "game/economy/warehouse.h"

namespace game {

void Worker::start() {
    Node* target = targetNode.get();
    if (const Tree* t = target ? target->tree.get() : nullptr) {
        resourceType = t->itemType;
        carries_ = true;
    }
    GameManager* gm = GameManager::Instance;
    if (gm && startNode && target) gm->ShortestPath(startNode.get(), target, waypoints);
}

void Worker::update() {
    if (jumping_) return;
    const Node* target = targetNode.get();
    if (target && !target->tree && !findHome) {
        waypoints.clear();
        index = 0;
        // Before its first tile contact the worker is still on its home tile.
        Node* from = currNode ? currNode.get() : startNode.get();
        GameManager* gm = GameManager::Instance;
        if (gm && from && startNode) gm->ShortestPath(from, startNode.get(), waypoints);
        findHome = true;
        setState(kWalkState);
        return;
    }
    if (waypoints.empty()) return;  // working by the tree
    walk();
}

void Worker::walk() {
    if (index < 0 || index >= static_cast<int>(waypoints.size())) {
        arrive();
        return;
    }
    const Node* tile = waypoints[static_cast<size_t>(index)].get();
    const eng::GameObject* spot = tile ? tile->Tpoint.get() : nullptr;
    if (!spot) {
        // A tile gone from the board: nothing to walk to, so the walk ends here.
        arrive();
        return;
    }
    const eng::vec3 p = spot->transform().position();
    const float dt = time().deltaTime;
    eng::Transform& t = transform();
    const eng::vec3 at = t.position();
    const eng::vec3 flat{p.x - at.x, 0.0f, p.z - at.z};
    if (flat.x * flat.x + flat.z * flat.z > 1e-8f) {
        t.setRotation(eng::slerpClamped(t.rotation(), eng::lookRotation(flat), kTurnSpeed * dt));
    }
    t.setPosition(eng::moveTowards(at, p, kWalkSpeed * dt));
    if (!eng::approxEqual(t.position(), p)) return;
    index += 1;
    // The route's last tile is the tree's (going out) or the warehouse's
    // (going home); the walk stops one tile short of it.
    if (index >= static_cast<int>(waypoints.size()) - 1) arrive();
}

void Worker::arrive() {
    if (!findHome) {
        waypoints.clear();
        setState(kCutState);
        faceTarget();
        return;
    }
    jumpIn();
}

void Worker::faceTarget() {
    // The last step of the walk may have been sideways to the tree: the chop
    // faces the tree itself.
    const Node* tile = targetNode.get();
    if (!tile) return;
    const Tree* tree = tile->tree.get();
    const eng::vec3 at = transform().position();
    const eng::vec3 p = tree ? tree->transform().position() : tile->transform().position();
    const eng::vec3 flat{p.x - at.x, 0.0f, p.z - at.z};
    if (flat.x * flat.x + flat.z * flat.z > 1e-8f) transform().setRotation(eng::lookRotation(flat));
}

void Worker::jumpIn() {
    jumping_ = true;
    const Warehouse* home = warehouse.get();
    const eng::vec3 to = home ? home->transform().position() : transform().position();
    const eng::Ref<Worker> self(this);
    scene()
        .system<eng::TweenSystem>()
        .jump(transform(), to, kJumpPower, kJumpHops, kJumpTime)
        .onComplete([self] {
            Worker* w = self.get();
            if (!w) return;
            if (Warehouse* h = w->warehouse.get(); h && w->totalCount > 0 && w->carries_) {
                h->CheckForResource(w->totalCount, w->resourceType);
            }
            w->scene().destroy(w->gameObject());
        });
}

void Worker::chop() {
    if (jumping_ || findHome || !waypoints.empty()) return;
    const Node* tile = targetNode.get();
    Tree* tree = tile ? tile->tree.get() : nullptr;
    if (!tree || tree->HitCount <= 0) return;
    tree->HitCount -= 1;
    if (eng::Text* label = tree->hitText.get()) label->setText(std::to_string(tree->HitCount));
    // Worked, it is not left alone: no restore to full while the helper cuts.
    tree->timer = 0.0f;
    tree->breakTree();
}

void Worker::setState(int value) {
    if (eng::Animator* a = anim.get()) a->setInteger("Player", value);
}

void Worker::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag("Ground")) return;
    if (Node* tile = Node::of(other)) currNode = tile;
}

}  // namespace game
