#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/board/supplies.h"

namespace eng {
class BoxCollider;
}

namespace game {

class Node;

// Goods left on a tile after a defeat; walking into it gives them back.
class Chest : public eng::Component {
public:
    std::vector<Supplies> chestSupply;  // matched by position to the stock
    eng::Ref<eng::BoxCollider> col;
    eng::Ref<Node> tile;  // where it was dropped; the save names it

    void CallOnSpawn();
    void restore();
    eng::vec3 randomPos(eng::vec3 pos);

    void onTriggerEnter(eng::Collider& other) override;

  private:
    bool emptied_ = false;
};

}  // namespace game
