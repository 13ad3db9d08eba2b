#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class Node;

// Keeps the bodies of a listed set of tiles hidden.
class OnGiz : public eng::Component {
public:
    std::vector<eng::Ref<Node>> nodes;
    void update() override;
};

}  // namespace game
