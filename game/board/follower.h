#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "game/economy/weapon_name.h"
#include "game/util/presentation/character_pose.h"

namespace eng {
class Animator;
class GameObject;
class Image;
class Transform;
}  // namespace eng

namespace game {

class EnemyBehaviour;
class Hit;
class Node;

// The player on the board: owns the steps of the throw, walks the chosen path
// tile by tile, jumps past enemies, starts work or a fight on arrival, and
// handles defeat and revival. The animation parameter "Player" drives the
// character: 0 idle, 1 walk, 2 strike, 4 free a pet, 5 shake, 6 defeated, 7 jump.
class Follower : public eng::Component {
public:
    eng::Ref<eng::GameObject> flipTarget;   // stand spot to jump to past an enemy
    eng::Ref<eng::GameObject> weapCanva;
    eng::Ref<eng::GameObject> pickXc;
    eng::Ref<eng::GameObject> appleC;
    int activeWeapon_Damage = 1;
    eng::Ref<eng::GameObject> healthBarGO;
    eng::Ref<eng::Image> Fillbar;
    eng::Ref<eng::GameObject> vacuumVfx;
    float playerSpeed = 14.0f;
    eng::Ref<eng::GameObject> catPos, dogPos;
    float damage = 10.0f;
    float health = 100.0f;
    eng::Ref<EnemyBehaviour> enemy;
    eng::Ref<eng::GameObject> bgParent;
    int RemainMoves = 0;
    eng::Ref<eng::Animator> anim;
    eng::Ref<Hit> animScript;
    std::vector<eng::Ref<Node>> waypoints;
    int index = 0;
    eng::Ref<Node> targetNode;
    eng::Ref<Node> lastNode;
    float xPos = 0.0f, zPos = 0.0f;
    bool StartMoving = false;
    bool isFighting = false;
    bool makeFlip = false;
    int p = 0;

    void start() override;
    void update() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;

    void checkAvability();
    // The turn's orders; only they start or stop the walk. Off along a new
    // path, leaving the tile he stood on for the board:
    void setOff();
    // On along what is left of the path, or to the arrival:
    void goOn();
    // Stopped where he is:
    void halt();

    // The walker keeps his own record of the throw, the walk and the fight;
    // the others ask him and tell him through these.
    // The throw's steps, as the dice read them:
    void takeSteps(int steps);
    // A blow costs a step; the count on the screen follows:
    void spendStep();
    // Whatever was left of the throw is gone:
    void dropSteps();
    // The goal and the path to it from the tile he stands on:
    void headFor(Node& tile);
    // The rest of the walk goes and the goal tile rests; the next path starts
    // afresh (paths are appended to what he still holds):
    void dropPath();
    // No opponent any more, and so no fight:
    void endFight();
    void takeBlow(float damage);
    // Walking, or with a path still to go:
    bool onTheWay() const { return StartMoving || !waypoints.empty(); }
    bool moving() const { return StartMoving; }
    void switchWeapon(WeaponName weaponName);
    void MoveToTarget();
    void Defeated();

    // The "Player" parameter of the character's state machine.
    CharacterPose playerState() const;
    void setPlayerState(CharacterPose pose);

    static constexpr const char* kPlayerXKey = "PlayerX";
    static constexpr const char* kPlayerZKey = "PlayerZ";

private:
    void countStep();
    void revive();
    // The saved spot, once the board is up: on a tile of open land, or the
    // player goes back to the start tile.
    eng::Routine checkSavedSpot();
    void fallBackToStart(const char* why);
    // The board's tile under a spot of the ground; none off the tiles.
    Node* tileUnder(float x, float z) const;

    float homeX_ = 0.0f, homeZ_ = 0.0f;  // the scene's start spot
};

}  // namespace game
