// Plays the shipped island headless with the guided player and writes a
// picture every 0.1 s of game time through one turn (by default the second,
// which cuts wood): the throw, the lit tiles, the walk, the blows and the
// board back at rest. Prints the sounds that turn played, as the headless
// mixer recorded them. Not a test: run it by hand.
//
//     turn_preview out_prefix [turn] [seed] [blows]
//
// With `blows`, every tree has that many blows left when the turn begins, so
// a short turn fells one.

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "content/island_scene.h"
#include "engine/services/audio_system.h"
#include "game/dice/dice_manager.h"
#include "game/economy/tree.h"
#include "game/shell/guided_player.h"
#include "tests/testing/preview.h"

namespace {

// Frames shrunk four times and laid out eight to a row, so a whole turn can
// be looked at in one picture.
struct ContactSheet {
    static constexpr int kScale = 4;
    static constexpr int kColumns = 8;
    std::vector<eng::PixelImage> thumbs;

    void add(const eng::PixelImage& full) {
        eng::PixelImage t;
        t.width = full.width / kScale;
        t.height = full.height / kScale;
        t.rgba.resize(static_cast<size_t>(t.width * t.height * 4));
        for (int y = 0; y < t.height; ++y) {
            for (int x = 0; x < t.width; ++x) {
                const size_t from = (static_cast<size_t>(y * kScale) * full.width + x * kScale) * 4;
                const size_t to = (static_cast<size_t>(y) * t.width + x) * 4;
                for (int c = 0; c < 4; ++c) t.rgba[to + c] = full.rgba[from + c];
            }
        }
        thumbs.push_back(std::move(t));
    }
    void write(const std::string& path) const {
        if (thumbs.empty()) return;
        const int w = thumbs.front().width, h = thumbs.front().height;
        const int rows = (static_cast<int>(thumbs.size()) + kColumns - 1) / kColumns;
        eng::PixelImage sheet;
        sheet.width = kColumns * (w + 2);
        sheet.height = rows * (h + 2);
        sheet.rgba.assign(static_cast<size_t>(sheet.width * sheet.height * 4), 255);
        for (size_t i = 0; i < thumbs.size(); ++i) {
            const int ox = static_cast<int>(i % kColumns) * (w + 2),
                      oy = static_cast<int>(i / kColumns) * (h + 2);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    for (int c = 0; c < 4; ++c) {
                        sheet.rgba[(static_cast<size_t>(oy + y) * sheet.width + ox + x) * 4 + c] =
                            thumbs[i].rgba[(static_cast<size_t>(y) * w + x) * 4 + c];
                    }
                }
            }
        }
        eng::writePng(path, sheet);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: turn_preview out_prefix [turn] [seed]\n");
        return 2;
    }
    const std::string prefix = argv[1];
    const int turn = argc > 2 ? std::atoi(argv[2]) : 2;
    const uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
    const int blows = argc > 4 ? std::atoi(argv[4]) : 0;
    preview::Stage stage(prefix, seed);
    eng::Scene& scene = stage.scene;
    scene.load(content::islandScene(preview::shippedIsland()));
    std::ostringstream lines;
    game::GuidedPlayer player(turn, seed, lines);
    const float dt = preview::kFrame;
    long frames = 0;
    // Up to the turn before the one pictured.
    while (player.turnsPlayed() < turn - 1 && frames < 60L * 600) {
        if (!player.beforeFrame(scene)) break;
        scene.tick(dt);
        ++frames;
    }
    if (blows > 0) {
        for (game::Tree* t : scene.findObjectsOfType<game::Tree>()) {
            t->HitCount = blows;
            t->dupHitCount = blows;
        }
    }
    eng::AudioSystem& audio = scene.system<eng::AudioSystem>();
    const size_t soundsBefore = audio.playedTotal();
    const double start = scene.time().time;
    double nextShot = start;
    // The turn is over once the dice button is back.
    auto diceButtonUp = [] {
        game::DiceManager* dm = game::DiceManager::Instance;
        eng::GameObject* b = dm ? dm->diceCanvaObj.get() : nullptr;
        return b && b->activeInHierarchy();
    };
    int shot = 0;
    ContactSheet sheet;
    double endAt = -1.0;
    while (frames < 60L * 900) {
        if (scene.time().time + 1e-9 >= nextShot) {
            char name[32];
            std::snprintf(name, sizeof name, "%03d", shot++);
            eng::RenderFrame frame;
            app::gatherFrame(scene, frame);
            const eng::PixelImage picture = stage.camera.offscreen.render(frame);
            eng::writePng(prefix + name + ".png", picture);
            sheet.add(picture);
            nextShot += 0.1;
        }
        // A second of the board at rest after the turn.
        if (endAt < 0.0 && player.turnsPlayed() >= turn && diceButtonUp())
            endAt = scene.time().time + 1.0;
        if (endAt >= 0.0 && scene.time().time >= endAt) break;
        if (player.turnsPlayed() < turn) player.beforeFrame(scene);
        if (player.failed()) break;
        scene.tick(dt);
        ++frames;
    }
    sheet.write(prefix + "sheet.png");
    std::printf("%s", lines.str().c_str());
    std::printf("%d pictures over %.1f s of game time\n", shot, scene.time().time - start);
    const size_t count = audio.playedTotal() - soundsBefore;
    const auto& played = audio.played();
    std::map<std::string, int> tally;
    const size_t from = played.size() > count ? played.size() - count : 0;
    for (size_t i = from; i < played.size(); ++i)
        tally[played[i].clip + " (" + played[i].source + ")"] += 1;
    std::printf("sounds during the turn:\n");
    for (const auto& [what, n] : tally) std::printf("  %3d x %s\n", n, what.c_str());
    return player.failed() ? 1 : 0;
}
