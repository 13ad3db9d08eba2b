// Pictures of a throw's reach on the shipped island: the lit board at rest
// and at the top of its pulse, the earlier near-invisible colours beside it,
// and the "no" of a tap out of reach. Not a test: run it by hand.
//
//     reach_preview out_prefix [steps]

#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/island_scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/event_system.h"
#include "engine/view/camera.h"
#include "engine/view/camera_offset.h"
#include "engine/view/layers.h"
#include "game/board/camera_movement.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/combat/enemy_tutorial.h"
#include "game/economy/tree.h"
#include "tests/testing/preview.h"

namespace {

// Characters where they stand on tiles with something on them: an enemy at
// each tree's stand spot in view, and the player at the dice shop's door.
template <class Shot, class Run>
void standSpots(eng::Scene& scene, game::GameManager& gm, Shot& shot, Run& run) {
    game::EnemyTutorial* spawner = game::EnemyTutorial::Instance;
    if (gm.camMoveScript) gm.camMoveScript->setEnabled(false);
    if (gm.zoomOutCam) gm.zoomOutCam->gameObject().setActive(false);
    gm.restHighlights();
    for (const eng::Ref<game::Node>& r : gm.nodes) {
        game::Node* n = r.get();
        if (!n || !n->Tpoint) continue;
        const eng::vec3 spot = n->Tpoint->transform().position();
        if (n->tree && spawner && n->rowIndex <= 4) {
            eng::GameObject& e = scene.instantiate(spawner->enemy);
            e.transform().setPosition(spot);
        }
    }
    run(0.3);
    for (const eng::Ref<game::Node>& r : gm.nodes) {
        game::Node* n = r.get();
        if (n && n->rowIndex == 3 && n->colIndex == 9 && gm.playerScript) {
            gm.playerScript->transform().setParent(nullptr);
            gm.playerScript->transform().setPosition(n->Tpoint->transform().position());
        }
    }
    run(0.5);
    shot("6-stand-spots");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: reach_preview out_prefix [steps]\n");
        return 2;
    }
    // Two steps leave dark tiles on screen around the start spot to tap.
    const int steps = argc > 2 ? std::atoi(argv[2]) : 2;
    preview::Stage stage(argv[1], 1);
    eng::Scene& scene = stage.scene;
    content::IslandData data = preview::shippedIsland();
    // The colours the board had before, to compare.
    data.palettes.push_back({"before",
                             {1.15f, 1.3f, 0.9f, 1.0f},
                             {2.3f, 1.2f, 0.5f, 1.0f},
                             {2.3f, 0.42f, 0.6f, 1.0f},
                             {1.0f, 1.0f, 1.0f, 1.0f}});
    scene.load(content::islandScene(data));
    const float dt = preview::kFrame;
    auto run = [&](double seconds) { stage.run(seconds); };
    auto shot = [&](const std::string& name) { stage.shot(name); };
    stage.untilPlaying();
    run(1.0);
    game::GameManager* gm = game::GameManager::Instance;
    if (!gm || !gm->playerScript) return 1;
    gm->stepsTomove = steps;
    gm->playerScript->RemainMoves = steps;
    gm->playerScript->checkAvability();
    run(2.0);
    // Line the pulse up: from its rest to its top, half a period.
    const float period = gm->highlightPulse.period;
    const double phase = std::fmod(scene.time().time, static_cast<double>(period));
    run(period - phase);
    shot("0-rest");
    run(period * 0.5);
    shot("1-pulse-top");
    gm->highlightPulse.amount = 0.0f;
    gm->useHighlightPalette("before");
    scene.tick(dt);
    shot("2-before");
    gm->useHighlightPalette("standard");
    gm->highlightPulse = data.pulse;

    // A tap on a dark tile on the screen.
    eng::Camera* cam = eng::Camera::main(scene);
    for (const eng::Ref<game::Node>& r : gm->nodes) {
        game::Node* n = r.get();
        if (!n || n->isClickable || n->isObstacle || n == gm->PSnode.get()) continue;
        const eng::vec3 p = cam->worldToScreenPoint(n->Tpoint->transform().position());
        if (p.z <= 0.0f || p.x < 40.0f || p.x > 500.0f || p.y < 250.0f || p.y > 780.0f) continue;
        const auto hit = scene.system<eng::PhysicsWorld>().raycast(
            cam->screenPointToRay(eng::vec2(p)), eng::kFloatMax, eng::layerMask(eng::Layer::Ground),
            true);
        if (!hit || !hit->collider || game::Node::of(*hit->collider) != n ||
            eng::raycastUi(scene, eng::vec2(p)))
            continue;
        std::printf("tapping tile (%d, %d), out of reach\n", n->rowIndex, n->colIndex);
        scene.input().pushPointerDown(eng::vec2(p));
        scene.tick(dt);
        scene.input().pushPointerUp(eng::vec2(p));
        scene.tick(dt);
        run(0.04);
        shot("3-no-flash");
        run(0.1);
        shot("4-no-wiggle");
        run(0.5);
        shot("5-after-no");
        standSpots(scene, *gm, shot, run);
        return 0;
    }
    std::fprintf(stderr, "no dark tile on the screen: light fewer steps\n");
    return 1;
}
