#include "game/combat/enemy_behaviour.h"

#include "engine/core/scene.h"
#include "engine/motion/animator.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"

namespace game {

void EnemyBehaviour::CheckForPlayer() {
    isFlipped = false;
    Follower* player = playerScript.get();
    if (!player) {
        if (GameManager* gm = GameManager::Instance) player = gm->playerScript.get();
    }
    canThrow = player && eng::distance(transform().position(), player->transform().position()) < radius;
}

void EnemyBehaviour::moveToPlayer() {
    waypoints.clear();
    moveIndex = 0;
    GameManager* gm = GameManager::Instance;
    Follower* player = playerScript.get();
    if (!gm || !player || !currNode || !player->targetNode) return;
    gm->ShortestPath(currNode.get(), player->targetNode.get(), waypoints);
    while (moves >= 0 && static_cast<int>(waypoints.size()) > moves + 1) waypoints.pop_back();
    startMoving = true;
}

void EnemyBehaviour::setPlayerState(int value) {
    if (eng::Animator* a = anim.get()) a->setInteger("Player", value);
}

}  // namespace game
