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

// Goods left on a tile after a defeat; walking into it gives them back.
class Chest : public eng::Component {
public:
    std::vector<Supplies> chestSupply;  // matched by position to the stock
    eng::Ref<eng::BoxCollider> col;

    void CallOnSpawn();
    void restore();
    eng::vec3 randomPos(eng::vec3 pos);

    void onTriggerEnter(eng::Collider& other) override;
};

}  // namespace game
