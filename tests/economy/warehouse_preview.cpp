// Plays the island headless with every area open and a helper at the town
// hall, and writes pictures of the warehouse's worker: walking out, chopping
// by its tree, and the store's count after it came home. Not a test: run it
// by hand.
//
//     warehouse_preview out_prefix [seed]

#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/island_scene.h"
#include "engine/services/key_value_store.h"
#include "engine/ui/text_mesh.h"
#include "engine/view/virtual_camera.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/economy/tree.h"
#include "game/economy/warehouse.h"
#include "game/economy/worker.h"
#include "game/shell/ui_manager.h"
#include "tests/testing/preview.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: warehouse_preview out_prefix [seed]\n");
        return 2;
    }
    const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    preview::Stage stage(argv[1], seed);
    eng::Scene& scene = stage.scene;
    const content::IslandData data = preview::shippedIsland();
    eng::KeyValueStore& kv = scene.system<eng::KeyValueStore>();
    for (const auto& a : data.areas) kv.setInt(a.name, 1);
    preview::objectivesDone(scene, data);
    scene.load(content::islandScene(data));
    game::Warehouse* store = scene.findObjectOfType<game::Warehouse>(true);
    if (!store) return 1;
    stage.runUntil([] { return game::UiManager::IsPlaying(); }, 10.0);
    // The island's hall starts with a helper; without one, send a worker anyway.
    if (!stage.runUntil([&] { return scene.findObjectOfType<game::Worker>() != nullptr; }, 8.0)) {
        store->SpawnHelper();
    }
    if (!scene.findObjectOfType<game::Worker>()) return 1;
    game::Worker* w = scene.findObjectOfType<game::Worker>();

    // A view that keeps the worker in the middle.
    eng::GameObject& viewObj = scene.createObject("WorkerView");
    eng::VirtualCamera& view = viewObj.addComponent<eng::VirtualCamera>();
    view.priority = 1000;
    view.follow = &w->gameObject();
    view.lookAt = &w->gameObject();
    view.followOffset = {0.0f, 13.0f, -15.0f};
    view.fieldOfView = 40.0f;
    view.blendIn = 0.0f;

    stage.run(0.7);
    stage.shot("0-walking");
    if (!stage.runUntil([&] { return w->waypoints.empty(); }, 20.0)) return 1;
    const game::Node* tile = w->targetNode.get();
    std::printf("worker cutting by the tree at row %d col %d\n", tile ? tile->rowIndex : -1,
                tile ? tile->colIndex : -1);
    // Worker and tree side by side in the middle of the picture.
    eng::GameObject& focus = scene.createObject("WorkerFocus");
    const eng::vec3 treeAt = tile ? tile->transform().position() : w->transform().position();
    const eng::vec3 workerAt = w->transform().position();
    focus.transform().setPosition(
        {(treeAt.x + workerAt.x) * 0.5f, workerAt.y, (treeAt.z + workerAt.z) * 0.5f});
    view.follow = &focus;
    view.lookAt = &focus;
    view.followOffset = {0.0f, 15.0f, -19.0f};
    stage.run(0.9);
    stage.shot("1-chopping");

    // The player uses the tree up; the worker walks home and jumps in.
    if (game::Tree* t = tile ? tile->tree.get() : nullptr) t->HitCount = 0;
    view.follow = &store->gameObject();
    view.lookAt = &store->gameObject();
    view.followOffset = {0.0f, 30.0f, -24.0f};
    eng::Ref<game::Worker> ref(w);
    if (!stage.runUntil([&] { return !ref; }, 30.0)) return 1;
    stage.run(0.5);
    std::printf("store holds %d\n", store->currCount);
    stage.shot("2-delivered");
    return 0;
}
