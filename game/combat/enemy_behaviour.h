#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/util/presentation/character_pose.h"

namespace eng {
class Animator;
class Collider;
class GameObject;
class Image;
}  // namespace eng

namespace game {

class Follower;
class Node;

// An enemy on the board. It takes a turn after the player's moves and fights:
// a roll of 1 to 5 pays for the tiles it walks toward the player and then for
// its strikes; it dies when the player's strikes bring its health below 1.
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
    // Height above a tile's object where the enemy stands: the tile's column.
    float standHeight = 7.0f;

    void start() override;
    void update() override;
    void onTriggerEnter(eng::Collider& other) override;

    void CheckForPlayer();
    void moveToPlayer();
    void ThrowDice();
    // The whole turn offer: the range check, then a roll and a walk when in
    // range; whether it was in range.
    bool offerTurn();

    void setPlayerState(CharacterPose pose);
    CharacterPose playerState() const;

    // True while the enemy walks or still has strikes to deal in its turn.
    bool busy() const;

    // The enemy keeps its own record of its turn; the others tell it through
    // these. Its throw, as its die reads it, and the walk at the player:
    void walkThrow(int steps);
    // After a player's fight: offered its turn, and owed the dice if it sets
    // off; whether it did.
    bool takeTurnAfterFight();
    // The player's throw went elsewhere: no fight with this one.
    void letGo();
    // Jumped over by the player on his way.
    void jumpedOver();
    // Back on its spot for the first fight's objective, waiting.
    void standBy();
    void takeBlow(float damage);
    // A strike of its turn dealt; whether it has any left.
    bool spendStrike();
    // Its strikes are dealt: the turn is the player's again.
    void endStrikes();
    // The strike sequence (or the walk after a player's fight) has ended: once
    // no enemy is busy any more and the player is idle, the dice come back.
    void turnOver();
    // Shows the dice panel again when no enemy is busy or owed it and the
    // player is idle; the throw that the strikes broke off is dropped.
    static void bringBackDiceIfIdle();

    static constexpr float kFightRange = 5.0f;
    static constexpr float kWalkSpeed = 10.0f;
    static constexpr float kTurnSpeed = 20.0f;
    static constexpr float kBarShownBelow = 74.0f;
    static constexpr float kVanishDelay = 1.5f;
    // Rolls are whole numbers in [kRollMin, kRollEnd).
    static constexpr int kRollMin = 1;
    static constexpr int kRollEnd = 6;

    // Owed the dice panel when its turn is over: set when the enemy hid the
    // panel for its walk or its strikes, or was sent walking after a fight.
    bool owesDice = false;

  private:
    void holdDice();
    void walkStep();
    void endWalk();
    void die();
    bool dead_ = false;
};

}  // namespace game
