#include "game/combat/pet_ground.h"

#include <vector>

#include "engine/core/scene.h"
#include "engine/services/navigation_mesh_system.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"

namespace game {

namespace {
// Land a walker may stand on: a tile with a body that is not locked away.
bool isOpen(const Node& n) {
    return n.child && !n.isLocked;
}
}  // namespace

size_t PetGround::countOpen() {
    const GameManager* gm = GameManager::Instance;
    if (!gm) return 0;
    // Nothing destroyed and no tile added since the last look: the tiles and
    // their bodies are the ones seen then.
    if (scene().destroyedCount() != tilesSeen_ || gm->nodes.size() != nodesSeen_) {
        tilesSeen_ = scene().destroyedCount();
        nodesSeen_ = gm->nodes.size();
        bodied_.clear();
        for (const eng::Ref<Node>& r : gm->nodes) {
            if (const Node* n = r.get(); n && n->child) bodied_.push_back(n);
        }
    }
    size_t open = 0;
    for (const Node* n : bodied_) open += n->isLocked ? 0 : 1;
    return open;
}

void PetGround::update() {
    // Counting is cheap next to a rebuild, which only a change of the open
    // land asks for.
    const size_t open = countOpen();
    if (open == built_) return;
    // The ground, first or grown, joins a few tiles of the mesh a frame,
    // nearest the pets first, so neither the first frame (under the start
    // screen, with every area of a long game open) nor the frame an area
    // opens in stalls.
    rebuild(true);
}

size_t PetGround::rebuild(bool overFrames) {
    std::vector<eng::NavBox> boxes;
    if (const GameManager* gm = GameManager::Instance) {
        for (const eng::Ref<Node>& r : gm->nodes) {
            const Node* n = r.get();
            if (!n || !isOpen(*n)) continue;
            // A full tile pitch wide, so the narrow gaps between the tile
            // bodies do not cut the ground apart.
            const eng::vec3 at = n->transform().position();
            const eng::vec3 centre{at.x, surfaceHeight - thickness * 0.5f, at.z};
            boxes.push_back(eng::NavBox::fromCenterSize(centre, {tileSize, thickness, tileSize}));
        }
    }
    eng::NavMeshSystem& nav = scene().system<eng::NavMeshSystem>();
    if (overFrames) {
        nav.buildOverFrames(boxes);
    } else {
        nav.build(boxes);
    }
    built_ = boxes.size();
    return built_;
}

}  // namespace game
