#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class Node;

// A neighbour probe: a small trigger over the neighbouring square, inactive
// until its tile asks. The first "Ground" collider it meets is the neighbour.
class Connect : public eng::Component {
public:
    eng::Ref<Node> node;  // the owner tile

    void onTriggerEnter(eng::Collider& other) override;
};

}  // namespace game
