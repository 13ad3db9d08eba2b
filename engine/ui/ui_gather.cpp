/*
 * Collects the quads of the interface into the frame. The selectables' tints are worked out once,
 * keyed by graphic, and looked up while each canvas tree is walked. Screen canvases share one quad
 * list in pixels, while world canvases and text meshes each get their own list and a model matrix.
 */
#include "engine/ui/ui_gather.h"

#include <unordered_map>

#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text_mesh.h"
#include "engine/ui/ui_assets.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_registry.h"

namespace eng {

namespace {

using Tints = std::unordered_map<const Graphic*, vec4>;

// Without an event system `pressed` is null and no selectable counts as pressed. If two
// selectables target the same graphic, the later one's tint wins.
Tints selectableTints(Scene& scene) {
    Tints tints;
    const EventSystem* events = EventSystem::current(scene);
    const Selectable* pressed = events ? events->pressed() : nullptr;
    for (const Selectable* s : scene.system<UiRegistry>().selectables()) {
        if (const Graphic* g = s->tintedGraphic()) tints[g] = s->tint(s == pressed);
    }
    return tints;
}

void gatherCanvas(const Canvas& canvas, float pixelsPerUnit, const Tints& tints, UiAssets& assets,
                  std::vector<UiQuad>& out) {
    std::vector<UiQuad> local;
    visitUiTree(canvas.gameObject(), canvasRootNode(canvas),
                [&](const GameObject& object, const UiNode& node) {
                    for (const auto& c : object.components()) {
                        const auto* g = dynamic_cast<const Graphic*>(c.get());
                        if (!g || !g->isActiveAndEnabled()) continue;
                        const auto tint = tints.find(g);
                        local.clear();
                        // A graphic no selectable targets gets white, which leaves its colour as
                        // it is.
                        g->buildQuads(node.rect, tint == tints.end() ? vec4(1.0f) : tint->second,
                                      assets, local);
                        for (UiQuad q : local) {
                            // Graphics build their quads in the node's unscaled rect; toCanvas
                            // applies the scales of the element and its ancestors, then the factor
                            // converts units: at 1.5, x = 100 lands on 150.
                            const UiRect r = node.toCanvas.apply(UiRect{q.min, q.max});
                            q.min = r.min * pixelsPerUnit;
                            q.max = r.max * pixelsPerUnit;
                            out.push_back(q);
                        }
                    }
                });
}

}  // namespace

void gatherUi(Scene& scene, RenderFrame& frame) {
    UiAssets& assets = scene.system<UiAssets>();
    const Tints tints = selectableTints(scene);
    for (const Canvas* canvas : Canvas::roots(scene, CanvasRenderMode::ScreenSpace)) {
        gatherCanvas(*canvas, canvas->scaleFactor(), tints, assets, frame.ui);
    }
    for (const Canvas* canvas : Canvas::roots(scene, CanvasRenderMode::WorldSpace)) {
        RenderFrame::WorldUi world;
        world.model = canvas->worldMatrix();
        // The factor is 1 because the model matrix takes canvas units to the world.
        gatherCanvas(*canvas, 1.0f, tints, assets, world.quads);
        // A canvas that produced no quads adds no entry.
        if (!world.quads.empty()) frame.worldUi.push_back(std::move(world));
    }
    for (const TextMesh* text : scene.system<UiRegistry>().textMeshes()) {
        RenderFrame::WorldUi world;
        world.model = text->worldMatrix();
        text->buildQuads(assets, world.quads);
        if (!world.quads.empty()) frame.worldUi.push_back(std::move(world));
    }
}

}  // namespace eng
