// Plays the island headless with the objectives done up to the enemy, and
// writes pictures: the objective's enemy under its arrow, enemies walking up
// to the player, a fight with its strike numbers, a knock-out with its notice.
// Not a test: run it by hand.
//
//     combat_preview out_prefix [seed]

#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/island_scene.h"
#include "engine/services/key_value_store.h"
#include "engine/view/virtual_camera.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/combat/enemy_behaviour.h"
#include "game/combat/enemy_tutorial.h"
#include "tests/testing/preview.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: combat_preview out_prefix [seed]\n");
        return 2;
    }
    const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    preview::Stage stage(argv[1], seed);
    eng::Scene& scene = stage.scene;
    const content::IslandData data = preview::shippedIsland();
    preview::objectivesDone(scene, data, "Enemy");
    scene.load(content::islandScene(data));
    stage.untilPlaying();
    stage.run(0.5);
    game::EnemyTutorial* spawner = game::EnemyTutorial::Instance;
    game::GameManager* gm = game::GameManager::Instance;
    if (!spawner || !gm || !gm->playerScript) return 1;
    std::printf("objective enemy: %s\n", spawner->objectiveEnemy ? "yes" : "no");
    // The spawner's view of it, as the objective brings it up.
    if (eng::VirtualCamera* cam = spawner->showCam.get()) {
        cam->priority = 1000;
        // The objective's own timed showing may switch it off meanwhile.
        for (int i = 0; i < 90; ++i) {
            cam->gameObject().setActive(true);
            scene.tick(preview::kFrame);
        }
    }
    stage.shot("0-objective");
    if (eng::VirtualCamera* cam = spawner->showCam.get()) cam->gameObject().setActive(false);

    // Two enemies near the player, then their turn toward him.
    game::Follower* w = gm->playerScript.get();
    game::Node* own = gm->PSnode.get();
    if (!own) return 1;
    const eng::vec3 at = own->transform().position();
    for (const eng::vec3 off : {eng::vec3(18, 7, 0), eng::vec3(-12, 7, 6)}) {
        eng::GameObject& e = scene.instantiate(spawner->enemy);
        e.transform().setPosition(at + off);
    }
    stage.run(0.3);
    w->targetNode = own;
    for (const auto& r : gm->Enemies) {
        if (game::EnemyBehaviour* e = r.get(); e && e != spawner->objectiveEnemy.get()) {
            e->health = 60.0f;
            e->turn = true;
            e->moves = 4;
            e->moveToPlayer();
        }
    }
    stage.run(0.6);
    for (const auto& r : gm->Enemies) {
        if (game::EnemyBehaviour* e = r.get()) {
            const eng::vec3 p = e->transform().position();
            std::printf("enemy at %.1f %.1f %.1f active %d\n", p.x, p.y, p.z,
                        e->gameObject().activeInHierarchy());
        }
    }
    const eng::vec3 wp = w->transform().position();
    std::printf("player at %.1f %.1f %.1f\n", wp.x, wp.y, wp.z);
    stage.shot("1-walking");
    stage.run(1.6);
    stage.shot("2-striking");
    std::printf("player health %.0f\n", w->health);
    // One strike more than he can take: the knock-out and its notice.
    w->health = 5.0f;
    for (int i = 0; i < 60 * 8 && w->p == 0; ++i) scene.tick(preview::kFrame);
    stage.run(0.4);
    stage.shot("3-knocked-out");
    std::printf("knocked out: %s\n", w->p != 0 ? "yes" : "no");
    return 0;
}
