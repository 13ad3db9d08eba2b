#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/board/item.h"

namespace eng {
class Animator;
}

namespace game {

class Node;
class Warehouse;

// A helper from the warehouse: walks the board to the tile beside a tree,
// works it blow by blow until the tree has gone from its tile (its own blows
// or the player's), walks home, jumps into the warehouse and hands over its
// load. A helper that only watched would bring a load home only when the
// player happened to fell that very tree, which play almost never does.
class Worker : public eng::Component {
  public:
    Item resourceType = Item::Wood;
    int totalCount = 5;  // the load delivered
    eng::Ref<eng::Animator> anim;
    eng::Ref<Node> startNode;   // the warehouse's tile
    eng::Ref<Node> targetNode;  // the tree's tile
    eng::Ref<Node> currNode;    // the tile last entered
    std::vector<eng::Ref<Node>> waypoints;
    eng::Ref<Warehouse> warehouse;
    int index = 0;
    bool findHome = false;

    void start() override;
    void update() override;
    void onTriggerEnter(eng::Collider& other) override;
    // One blow of the chop on the tree it works; nothing while it walks.
    void chop();

    // True once the worker knew what it carries: a tree stood on its target
    // when it set out. A worker sent to an empty tile brings nothing back.
    bool carriesLoad() const { return carries_; }
    // True from the jump into the warehouse until the worker is gone.
    bool jumpingIn() const { return jumping_; }

    static constexpr float kWalkSpeed = 10.0f;
    static constexpr float kTurnSpeed = 20.0f;
    static constexpr float kJumpPower = 4.0f;
    static constexpr int kJumpHops = 1;
    static constexpr float kJumpTime = 0.7f;
    // Values of the "Player" parameter of the worker's state machine.
    static constexpr int kWalkState = 0;
    static constexpr int kCutState = 2;

  private:
    void walk();
    void arrive();
    void jumpIn();
    void faceTarget();
    void setState(int value);

    bool carries_ = false;
    bool jumping_ = false;
};

}  // namespace game
