#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

struct Supplies;

// One unit of a resource on the board: hops out to a spot, then into the player
// (credited on arrival), or, in chest mode, twice and then gone.
class DSjump : public eng::Component {
public:
    Supplies* supply = nullptr;  // a record of the stock
    int jumpPower = 5;
    int jumpSteps = 1;
    eng::vec3 target{0.0f};
    eng::vec3 chestTarget{0.0f};
    bool isRemove = false;
    // Already paid for: the unit was recorded as owed when it set off.
    bool owed = false;

    void start() override;

private:
    void arrive();
};

}  // namespace game
