#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/board/item.h"

namespace game {

class EnemyBehaviour;
class SavingPet;
class Tree;

// Strike events of a character's animations: each blow of the player on a tree
// or rock arrives here as a named clip event.
class Hit : public eng::Component {
public:
    eng::Ref<EnemyBehaviour> enemyScript;
    eng::Ref<Tree> tree;
    eng::Ref<SavingPet> pet;
    bool isWorker = false;
    bool isEnemy = false;

    void hit();
    void ShakeTree();
    void JustShake();

    bool onMessage(std::string_view name) override;

private:
    void targetPos(Item type, int index);
    eng::vec3 randomPos(eng::vec3 pos);
};

}  // namespace game
