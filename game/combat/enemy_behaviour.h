#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class Animator;
class GameObject;
class Image;
}  // namespace eng

namespace game {

class Follower;
class Node;

// An enemy on the board. What is here: its record and the turn offer the
// walker makes at the end of a move (who takes a turn, and the path toward the
// player's target tile).
class EnemyBehaviour : public eng::Component {
public:
    float radius = 30.0f;
    float damage = 10.0f;
    float health = 100.0f;
    eng::Ref<eng::GameObject> healthBarGo;
    eng::Ref<eng::Image> fillbAR;
    eng::Ref<eng::Animator> anim;
    eng::Ref<Follower> playerScript;
    std::vector<eng::Ref<Node>> waypoints;
    eng::Ref<Node> currNode;
    int moves = 0;
    int moveIndex = 0;
    int RewardCoin = 10;
    bool canThrow = false;
    bool startMoving = false;
    bool canFight = false;
    bool turn = false;
    bool isFlipped = false;

    void CheckForPlayer();
    void moveToPlayer();

    void setPlayerState(int value);
};

}  // namespace game
