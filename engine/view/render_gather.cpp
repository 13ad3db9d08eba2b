/*
 * Turns the live state of a scene into a RenderFrame in one pass: views, mesh items, sun, then
 * contributors. The first three come from the lists of ViewRegistry, while contributors are found
 * by walking the scene's components. Items hold raw pointers to meshes and materials, so the frame
 * owns nothing it refers to.
 */
#include "engine/view/render_gather.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/view/camera.h"
#include "engine/view/light.h"
#include "engine/view/mesh_filter.h"
#include "engine/view/mesh_renderer.h"
#include "engine/view/view_registry.h"

namespace eng {

void gatherScene(Scene& scene, RenderFrame& frame) {
    // Each side is at least one pixel, so a screen size of 0 by 0 gives a 1 by 1 frame.
    const vec2 screen = glm::max(scene.input().screenSize(), vec2(1.0f));
    frame.width = static_cast<int>(screen.x);
    frame.height = static_cast<int>(screen.y);
    frame.views.clear();
    frame.items.clear();
    frame.particles.clear();
    frame.ui.clear();
    frame.worldUi.clear();

    ViewRegistry& registry = scene.system<ViewRegistry>();
    {
        // Sorting a copy leaves the registry in creation order. Cameras created with depths 1, 0,
        // 1 come out as second, first, third.
        std::vector<Camera*> cameras = registry.cameras();  // creation order
        std::stable_sort(cameras.begin(), cameras.end(),
                         [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
        for (const Camera* c : cameras) {
            RenderView v;
            v.view = c->viewMatrix();
            v.projection = c->projectionMatrix();
            v.eye = c->transform().position();
            v.cullingMask = c->cullingMask;
            v.clear = c->clear == CameraClear::Sky;
            frame.views.push_back(v);
        }

        frame.items.reserve(registry.renderers().size());
        for (const MeshRenderer* r : registry.renderers()) {
            const MeshFilter* f = r->filter();
            if (!f || !f->mesh || f->mesh->indices.empty()) continue;
            DrawItem item;
            item.mesh = f->mesh.get();
            item.material = r->material ? r->material.get() : &registry.defaultMaterial();
            item.model = r->transform().localToWorldMatrix();
            item.layer = r->gameObject().layer();
            item.castsShadow = r->castsShadow;
            frame.items.push_back(item);
        }

        // Later lights add nothing; with no light the frame keeps the sun values it came with.
        if (!registry.lights().empty()) {
            const Light& sun = *registry.lights().front();
            frame.sunDirection = sun.direction();
            frame.sunColor = sun.color * sun.intensity;
            frame.ambient = sun.ambient;
        }
    }

    for (Component* c : scene.findObjectsOfType<Component>()) {
        // The registry's answer guards the reference cast below, which would throw std::bad_cast
        // for a component that is no contributor.
        if (!c->isActiveAndEnabled() || !registry.contributes(typeid(*c), *c)) continue;
        dynamic_cast<const RenderContributor&>(*c).contribute(frame);
    }
}

}  // namespace eng
