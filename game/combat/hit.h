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
// or rock, and each strike of the player or an enemy in a fight, arrives here
// as a named clip event.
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
    // One strike in a fight: on an enemy it hurts the player and spends a point
    // of the enemy's roll; on the player it hurts the opponent and spends a step.
    void fight();
    // One blow on the pet site in `pet`: the cat's tree or the dog's cage.
    void SavePet();

    // What the blows strike, told by whoever starts or ends the work.
    void workOn(Tree& t);
    void workOn(SavingPet& site);
    // Let go of that tree or site, if it is the one struck.
    void leave(const Tree& t);
    void leave(const SavingPet& site);
    // Nothing to strike.
    void putDown();
    void forgetEnemy();

    bool onMessage(std::string_view name) override;

private:
    void targetPos(Item type, int index);
    eng::vec3 randomPos(eng::vec3 pos);
};

}  // namespace game
