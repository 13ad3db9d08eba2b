// The interface's per-frame costs on a busy screen: gathering the quads of a
// HUD-sized tree of images, texts and grids, and finding what the pointer is
// over (which the game asks every frame while the board camera runs).

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_assets.h"
#include "engine/ui/ui_gather.h"

namespace {

using namespace eng;

GameObject& element(Scene& scene, GameObject& parent, vec2 at, vec2 size) {
    GameObject& o = scene.createObject("Element", &parent);
    RectTransform& rt = o.addComponent<RectTransform>();
    rt.setAnchors(vec2(0), vec2(0), vec2(0));
    rt.anchoredPosition = at;
    rt.sizeDelta = size;
    return o;
}

// `rows` panels, each a sliced background, an icon, a counter text and a
// grid of four buttons with labels: 12 elements per row.
void buildScreen(Scene& scene, int rows) {
    scene.input().setScreenSize({1080, 1920});
    const SpriteFactory& sprites = scene.system<UiAssets>().sprites();
    GameObject& root = scene.createObject("Canvas");
    root.addComponent<RectTransform>();
    root.addComponent<Canvas>();
    for (int r = 0; r < rows; ++r) {
        GameObject& panel = element(scene, root, {20, 20.0f + r * 90.0f}, {1040, 80});
        Image& bg = panel.addComponent<Image>(sprites.roundedRect());
        bg.type = Image::Type::Sliced;
        element(scene, panel, {10, 10}, {60, 60})
            .addComponent<Image>(sprites.icon(ResourceIcon::Coin));
        element(scene, panel, {80, 0}, {300, 80})
            .addComponent<Text>("<b>" + std::to_string(r * 37) + "</b> coins");
        GameObject& grid = element(scene, panel, {400, 0}, {640, 80});
        GridLayoutGroup& g = grid.addComponent<GridLayoutGroup>();
        g.cellSize = {150, 70};
        g.spacing = {10, 0};
        for (int b = 0; b < 4; ++b) {
            GameObject& button = element(scene, grid, {0, 0}, {1, 1});
            button.addComponent<Image>(sprites.bar());
            button.addComponent<Button>();
            element(scene, button, {0, 0}, {150, 70}).addComponent<Text>("Buy");
        }
    }
}

// Stands for the board's many other components (tiles, trees, renderers).
class Bystander : public Component {};

void addBystanders(Scene& scene, int count) {
    for (int i = 0; i < count; ++i) scene.createObject("Tile").addComponent<Bystander>();
}

void BM_GatherUi(benchmark::State& state) {
    Scene scene;
    addBystanders(scene, static_cast<int>(state.range(1)));
    buildScreen(scene, static_cast<int>(state.range(0)));
    RenderFrame frame;
    for (auto _ : state) {
        frame.ui.clear();
        frame.worldUi.clear();
        gatherUi(scene, frame);
        benchmark::DoNotOptimize(frame.ui.data());
    }
    state.counters["elements"] = static_cast<double>(state.range(0) * 12);
    state.counters["quads"] = static_cast<double>(frame.ui.size());
}
BENCHMARK(BM_GatherUi)
    ->Args({5, 0})
    ->Args({20, 0})
    ->Args({20, 5000})
    ->ArgNames({"rows", "others"})
    ->Unit(benchmark::kMicrosecond);

void BM_PointerOver(benchmark::State& state) {
    Scene scene;
    addBystanders(scene, static_cast<int>(state.range(1)));
    buildScreen(scene, static_cast<int>(state.range(0)));
    EventSystem& events = scene.createObject("EventSystem").addComponent<EventSystem>();
    scene.input().pushPointerMove({900, 25});  // over the first row's last button
    scene.tick(1.0f / 60.0f);
    for (auto _ : state) benchmark::DoNotOptimize(events.isPointerOverGameObject());
    state.counters["elements"] = static_cast<double>(state.range(0) * 12);
}
BENCHMARK(BM_PointerOver)
    ->Args({5, 0})
    ->Args({20, 0})
    ->Args({20, 5000})
    ->ArgNames({"rows", "others"})
    ->Unit(benchmark::kMicrosecond);

void BM_BuildAssets(benchmark::State& state) {
    for (auto _ : state) {
        Scene scene;
        benchmark::DoNotOptimize(&scene.system<UiAssets>().sprites());
    }
}
BENCHMARK(BM_BuildAssets)->Unit(benchmark::kMillisecond);

}  // namespace

// Laying out a text that changes (a counter), at the normal size and with
// larger text on. A text that must give back some of its larger size lays out
// up to five times; one with room, twice.
void BM_RelayoutText(benchmark::State& state) {
    Scene scene(1);
    UiAssets& assets = scene.system<UiAssets>();
    assets.atlas();
    assets.textScale = state.range(0) == 0 ? 1.0f : 1.3f;
    Text text("Wood 0");
    text.fontSize = 56.0f;
    text.wrap = false;
    // range 1: plenty of room; range 2: a box the larger text overflows, a
    // little wider than the widest counter at the normal size.
    float width = 600.0f;
    if (state.range(0) == 2) {
        const float scale = assets.textScale;
        assets.textScale = 1.0f;
        text.setText("Wood 888");
        width = text.layout({{0, 0}, {2000, 2000}}, assets).size.x * 1.12f;
        assets.textScale = scale;
    }
    const UiRect box{{0, 0}, {width, 90.0f}};
    long n = 0;
    for (auto _ : state) {
        text.setText("Wood " + std::to_string(n++ % 1000));
        benchmark::DoNotOptimize(text.layout(box, assets).size);
    }
}
BENCHMARK(BM_RelayoutText)->Arg(0)->Arg(1)->Arg(2);
