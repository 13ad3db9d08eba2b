// Plays the island headless, taps the dice button and writes a picture at a
// few moments of the throw, for looking at the dice, the panel and the sum
// display. Not a test: run it by hand.
//
//     dice_preview out_prefix [seed]

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/island_scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/view/virtual_camera.h"
#include "game/dice/dice_drop.h"
#include "game/dice/dice_manager.h"
#include "tests/testing/preview.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: dice_preview out_prefix [seed]\n");
        return 2;
    }
    const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    preview::Stage stage(argv[1], seed);
    eng::Scene& scene = stage.scene;
    scene.load(content::islandScene(preview::shippedIsland()));
    const float dt = preview::kFrame;
    stage.untilPlaying();
    stage.ticks(30);
    game::DiceManager* dm = game::DiceManager::Instance;
    if (!dm) return 1;
    // Three dice, as a player who bought two more would throw.
    dm->totalDice = {dm->AllDice[0], dm->AllDice[1], dm->AllDice[2], dm->AllDice[3]};
    stage.shot("0-ready");
    eng::RectTransform* button =
        dm->diceCanvaObj->transform().child(0)->gameObject().getComponent<eng::RectTransform>();
    const eng::vec2 at = button->screenRect().center();
    scene.input().pushPointerDown(at);
    scene.tick(dt);
    scene.input().pushPointerUp(at);
    const struct {
        float t;
        const char* name;
    } moments[] = {{0.25f, "1-flying"},
                   {0.6f, "2-landing"},
                   {1.7f, "3-still"},
                   {2.0f, "4-sum"},
                   {2.9f, "5-moves"}};
    double start = scene.time().time;
    for (const auto& m : moments) {
        while (scene.time().time - start < m.t) scene.tick(dt);
        stage.shot(m.name);
        if (std::string(m.name) == "3-still") {
            // A close look at the dice as they lie, to hold their faces
            // against the values the sum display shows next.
            std::vector<game::DiceDrop*> dice = scene.findObjectsOfType<game::DiceDrop>();
            if (!dice.empty()) {
                eng::GameObject& eye = scene.createObject("CloseUp");
                auto& cam = eye.addComponent<eng::VirtualCamera>();
                cam.priority = 1000;
                cam.follow = &dice[0]->gameObject();
                cam.lookAt = &dice[0]->gameObject();
                cam.followOffset = {0.0f, 9.0f, -5.0f};
                cam.fieldOfView = 60.0f;
                cam.blendIn = 0.0f;
                scene.tick(dt);
                stage.shot("3-close");
                scene.destroy(eye);
            }
        }
    }
    // A close look at the dice as they are read, to check the faces against
    // the values the sum display shows.
    std::printf("steps %d\n",
                dm->ShowMovesText ? std::atoi(dm->ShowMovesText->text().c_str()) : -1);
    return 0;
}
