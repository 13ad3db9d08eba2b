// Gathering a frame from the scene: the registry the view components keep
// against a scan of every component, the main-camera look-up, and building
// models from parts.

#include <benchmark/benchmark.h>

#include "engine/core/scene.h"
#include "engine/view/camera.h"
#include "engine/view/light.h"
#include "engine/view/mesh_builders.h"
#include "engine/view/mesh_filter.h"
#include "engine/view/mesh_renderer.h"
#include "engine/view/render_gather.h"

using namespace eng;

namespace {

// Game behaviour that the gatherer has to look past.
class Script : public Component {};

// A board-like scene: `models` drawn objects, each with two scripts beside its
// renderer, a camera and a sun.
void buildScene(Scene& s, int models) {
    // One mesh and one material are made before the loop and shared by all the tiles, so the model
    // count changes the number of objects and components, not the amount of geometry.
    const MeshPtr tile = shareMesh(makeBevelBox({1.8f, 0.5f, 1.8f}, 0.15f));
    const MaterialPtr green = makeMaterial("green", {0.4f, 0.8f, 0.3f, 1});
    for (int i = 0; i < models; ++i) {
        GameObject& o = s.createObject("tile");
        // Tiles fill rows of 40, two units apart: i = 41 gives column 1, row 1, so x = 2 and z =
        // 2. The division i / 40 must stay in integers, or the rows would slant.
        o.transform().setPosition(
            {static_cast<float>(i % 40) * 2.0f, 0, static_cast<float>(i / 40) * 2.0f});
        // With a script on either side of the filter and renderer, 700 models bring 2800 added
        // components, of which 700 are renderers.
        o.addComponent<Script>();
        o.addComponent<MeshFilter>(tile);
        o.addComponent<MeshRenderer>(green);
        o.addComponent<Script>();
    }
    GameObject& cam = s.createObject("camera");
    // BM_MainCameraByTagScan finds the camera by this tag.
    cam.setTag("MainCamera");
    cam.addComponent<Camera>();
    s.createObject("sun").addComponent<Light>();
}

// The same frame, found by scanning the scene's components.
void gatherByScan(Scene& scene, RenderFrame& frame) {
    // The caller reuses one frame for all iterations. Without these clears each pass would append
    // to the last one's entries, and the items counter would grow with the iteration count.
    frame.views.clear();
    frame.items.clear();
    for (Camera* c : scene.findObjectsOfType<Camera>()) {
        if (!c->isActiveAndEnabled()) continue;
        frame.views.push_back({c->viewMatrix(), c->projectionMatrix(), c->transform().position(),
                               c->cullingMask, true});
    }
    for (MeshRenderer* r : scene.findObjectsOfType<MeshRenderer>()) {
        if (!r->isActiveAndEnabled()) continue;
        // A renderer draws nothing without a filter that has a mesh. The item gets raw pointers,
        // so the frame must not outlive the mesh and material it names.
        const MeshFilter* f = r->gameObject().getComponent<MeshFilter>();
        if (!f || !f->mesh) continue;
        frame.items.push_back({f->mesh.get(), r->material.get(),
                               r->transform().localToWorldMatrix(), r->gameObject().layer(),
                               r->castsShadow});
    }
    // With no light in the scene, sunDirection keeps the value it had.
    if (Light* l = scene.findObjectOfType<Light>()) frame.sunDirection = l->direction();
    // RenderContributor is reached by a cast from Component, so this pass has to try every
    // component found, scripts included.
    for (Component* c : scene.findObjectsOfType<Component>()) {
        if (!c->isActiveAndEnabled()) continue;
        if (const auto* rc = dynamic_cast<const RenderContributor*>(c)) rc->contribute(frame);
    }
}

void BM_GatherScene(benchmark::State& state) {
    Scene scene;
    // Built before the timed loop, so only the gathering is measured.
    scene.load([&](Scene& s) { buildScene(s, static_cast<int>(state.range(0))); });
    RenderFrame frame;
    for (auto _ : state) {
        gatherScene(scene, frame);
        benchmark::DoNotOptimize(frame.items.data());
    }
    state.counters["items"] = static_cast<double>(frame.items.size());
}
BENCHMARK(BM_GatherScene)->Arg(700)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Same scene and sizes as BM_GatherScene, so the two times compare directly and the items counters
// can be checked against each other.
void BM_GatherByScan(benchmark::State& state) {
    Scene scene;
    scene.load([&](Scene& s) { buildScene(s, static_cast<int>(state.range(0))); });
    RenderFrame frame;
    for (auto _ : state) {
        gatherByScan(scene, frame);
        benchmark::DoNotOptimize(frame.items.data());
    }
    state.counters["items"] = static_cast<double>(frame.items.size());
}
BENCHMARK(BM_GatherByScan)->Arg(700)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_MainCamera(benchmark::State& state) {
    Scene scene;
    scene.load([&](Scene& s) { buildScene(s, 700); });
    for (auto _ : state) benchmark::DoNotOptimize(Camera::main(scene));
}
BENCHMARK(BM_MainCamera);

// Uses the same 700 models as BM_MainCamera.
void BM_MainCameraByTagScan(benchmark::State& state) {
    Scene scene;
    scene.load([&](Scene& s) { buildScene(s, 700); });
    for (auto _ : state) {
        Camera* found = nullptr;
        for (GameObject* o : scene.findWithTag("MainCamera")) {
            // Stops at the first tagged object that has a Camera; if none has one, found ends as
            // null.
            if ((found = o->getComponent<Camera>())) break;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_MainCameraByTagScan);

void BM_BuildTreeModel(benchmark::State& state) {
    for (auto _ : state) {
        // Created inside the loop, so each iteration pays for generating the three parts as well
        // as joining them.
        ModelBuilder tree("tree");
        tree.add(makeCylinder(0.18f, 1.2f, 6), {.position = {0, 0.6f, 0}})
            .add(makeCone(0.9f, 1.4f, 7), {.position = {0, 1.7f, 0}})
            .add(makeCone(0.7f, 1.2f, 7), {.position = {0, 2.4f, 0}});
        benchmark::DoNotOptimize(tree.share());
    }
}
BENCHMARK(BM_BuildTreeModel)->Unit(benchmark::kMicrosecond);

void BM_RoundedBox(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(makeBevelBox({1, 1, 1}, 0.2f, 4).indices.size());
}
BENCHMARK(BM_RoundedBox)->Unit(benchmark::kMicrosecond);

}  // namespace
