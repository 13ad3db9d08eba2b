/*
 * Measures a path from the links between its tiles and prints it for diagnostics.
 */
#include "game/board/find_path.h"

#include <algorithm>
#include <sstream>

#include "engine/core/game_object.h"
#include "game/board/node.h"

namespace game {

void FindPath::Bake() {
    m_Length = 0.0f;
    std::vector<const Node*> seen;
    const auto inPath = [&](const Node* n) {
        return std::any_of(m_Nodes.begin(), m_Nodes.end(),
                           [&](const eng::Ref<Node>& r) { return r.get() == n; });
    };
    for (const eng::Ref<Node>& ref : m_Nodes) {
        const Node* node = ref.get();
        if (!node) continue;
        for (const eng::Ref<Node>& c : node->connections) {
            const Node* other = c.get();
            // Any linked pair within the path counts, even if the two tiles are not next to each
            // other in the list.
            if (!other || !inPath(other)) continue;
            // A link is counted from the end visited first. For A, B, C the distance AB is added
            // at A and BC at B, while B's link back to A is skipped.
            if (std::find(seen.begin(), seen.end(), other) != seen.end()) continue;
            m_Length += eng::distance(node->transform().position(), other->transform().position());
        }
        seen.push_back(node);
    }
}

std::string FindPath::ToString() const {
    std::ostringstream out;
    out << "Nodes: ";
    for (size_t i = 0; i < m_Nodes.size(); ++i) {
        if (i) out << ", ";
        // A tile that is gone leaves an empty name between the commas.
        if (const Node* n = m_Nodes[i].get()) out << n->gameObject().name();
    }
    out << "\nLength: " << m_Length;
    return out.str();
}

}  // namespace game
