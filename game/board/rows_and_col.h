#pragma once

#include <vector>

#include "engine/core/handle.h"

namespace game {

class Node;

// One row of tiles, in column order.
struct RowsAndCol {
    std::vector<eng::Ref<Node>> rows;
};

}  // namespace game
