// Plays the island headless and writes pictures of the ways to play: auto play
// walking the guided player's turns (its badge up, the tiles lit), the lit
// board in the standard and the colour-blind palette, each also as seen with
// protanopia and deuteranopia, the settings panel with its new rows, and the
// same screens with larger text, and the frame-time graph. Not a test: run it by hand.
//
//     play_way_preview out_prefix

#include <cmath>
#include <cstdio>
#include <string>

#include "content/island_scene.h"
#include "engine/ui/rect_transform.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/dice/dice_manager.h"
#include "game/shell/auto_play_driver.h"
#include "game/shell/play_settings.h"
#include "tests/testing/colour_vision.h"
#include "tests/testing/preview.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: play_way_preview out_prefix\n");
        return 2;
    }
    const std::string prefix = argv[1];
    preview::Stage stage(prefix, 1);
    eng::Scene& scene = stage.scene;
    scene.load(content::islandScene(preview::shippedIsland()));
    const float dt = preview::kFrame;
    auto shot = [&](const std::string& name, bool simulated = false) {
        const eng::PixelImage image = stage.render();
        eng::writePng(prefix + name + ".png", image);
        if (!simulated) return;
        using colour_vision::Vision;
        for (Vision v : {Vision::Protanopia, Vision::Deuteranopia}) {
            eng::PixelImage seen = image;
            for (size_t i = 0; i + 3 < seen.rgba.size(); i += 4) {
                const eng::vec3 c = colour_vision::simulate(
                    eng::vec3(seen.rgba[i], seen.rgba[i + 1], seen.rgba[i + 2]) / 255.0f, v);
                for (int k = 0; k < 3; ++k)
                    seen.rgba[i + k] = static_cast<uint8_t>(std::lround(c[k] * 255.0f));
            }
            eng::writePng(prefix + name + "-" + colour_vision::name(v) + ".png", seen);
        }
    };
    auto lit = [] {
        game::GameManager* gm = game::GameManager::Instance;
        if (!gm) return false;
        for (const auto& n : gm->nodes) {
            if (n && n->isClickable) return true;
        }
        return false;
    };
    stage.ticks(200);
    if (!stage.tap("AutoButton", true)) return 1;
    // Into the third throw, while its tiles are lit.
    game::DiceManager* dm = game::DiceManager::Instance;
    for (int i = 0; i < 60 * 120 && (!dm || dm->DiceTap < 3 || !lit()); ++i) scene.tick(dt);
    stage.ticks(20);
    shot("auto-play");
    shot("palette-standard", true);
    if (game::PlaySettings* p = game::PlaySettings::Instance) p->SetColourBlind(true);
    scene.tick(dt);
    shot("palette-colour-blind", true);
    if (game::PlaySettings* p = game::PlaySettings::Instance) p->SetColourBlind(false);
    for (int i = 0; i < 60 * 120 && (!dm || dm->DiceTap < 6); ++i) scene.tick(dt);
    stage.ticks(90);
    shot("auto-play-later");
    const bool stillOn = game::AutoPlayDriver::Instance && game::AutoPlayDriver::Instance->isOn();
    std::printf("auto play after %d throws: %s\n", dm ? dm->DiceTap : -1,
                stillOn ? "on" : game::AutoPlayDriver::Instance->stopReason().c_str());

    if (!stage.tap("SettingsButton", true)) return 1;
    stage.ticks(5);
    shot("settings");
    if (!stage.tap("Large textToggle", true)) return 1;
    stage.ticks(5);
    shot("settings-large-text");
    if (!stage.tap("Close", true)) return 1;
    stage.ticks(30);
    shot("play-large-text");
    if (game::PlaySettings* p = game::PlaySettings::Instance) p->SetFrameGraph(true);
    stage.ticks(150);
    shot("frame-time-graph");
    return 0;
}
