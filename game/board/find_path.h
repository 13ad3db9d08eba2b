#pragma once

#include <string>
#include <vector>

#include "engine/core/handle.h"

namespace game {

class Node;

// A path of tiles, first tile first, and its length in world units.
class FindPath {
public:
    virtual ~FindPath() = default;

    virtual const std::vector<eng::Ref<Node>>& nodes() const { return m_Nodes; }
    virtual float length() const { return m_Length; }

    // Sums each link between two tiles of the path once.
    virtual void Bake();
    // "Nodes: a, b, c\nLength: 12", for diagnostics.
    std::string ToString() const;

    std::vector<eng::Ref<Node>> m_Nodes;
    float m_Length = 0.0f;
};

}  // namespace game
