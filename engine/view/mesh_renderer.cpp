/*
 * Enters a renderer in the scene's ViewRegistry while it is enabled, and finds the MeshFilter
 * beside it on demand.
 */
#include "engine/view/mesh_renderer.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/view/mesh_filter.h"
#include "engine/view/view_registry.h"

namespace eng {

MeshFilter* MeshRenderer::filter() const {
    MeshFilter* f = filter_.get();
    // While the handle yields null the search repeats on each call, so a filter added later is
    // still found.
    if (!f) {
        f = gameObject().getComponent<MeshFilter>();
        filter_ = Ref<MeshFilter>(f);
    }
    return f;
}

void MeshRenderer::onEnable() {
    scene().system<ViewRegistry>().add(*this);
}

void MeshRenderer::onDisable() {
    if (auto* r = scene().findSystem<ViewRegistry>()) r->remove(*this);
}

}  // namespace eng
