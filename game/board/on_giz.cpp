/*
 * Switches off the mesh object of each listed tile on every update, so one turned on elsewhere is
 * hidden again at the next; empty handles are skipped.
 */
#include "game/board/on_giz.h"

#include "engine/core/game_object.h"
#include "engine/view/mesh_renderer.h"
#include "game/board/node.h"

namespace game {

void OnGiz::update() {
    for (const eng::Ref<Node>& n : nodes) {
        Node* tile = n.get();
        eng::MeshRenderer* r = tile ? tile->meshR.get() : nullptr;
        if (r) r->gameObject().setActive(false);
    }
}

}  // namespace game
