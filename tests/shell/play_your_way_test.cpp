// Auto play, fast forward and the other ways to play, on the shipped island:
// the play screen's buttons, the dice button held down, the settings panel,
// and the settings kept across a restart.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/services/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_assets.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/dice/dice_manager.h"
#include "game/economy/market.h"
#include "game/shell/auto_play_driver.h"
#include "game/shell/frame_time_graph.h"
#include "game/shell/play_settings.h"
#include "game/shell/ui_manager.h"
#include "content/models.h"
#include "tests/testing/colour_vision.h"
#include "tests/testing/headless.h"

using namespace eng;
using game::AutoPlayDriver;
using game::PlaySettings;

namespace {

namespace fs = std::filesystem;

// The engine sits behind a pointer so that a test can replace it with a new one, either to stand
// for a restart or to repeat a run from the same beginning. References and pointers into the old
// scene must not be used after that.
struct PlayYourWay : ::testing::Test {
    std::unique_ptr<testing_support::Headless> h = std::make_unique<testing_support::Headless>();

    void start() {
        // The size is fixed before the scene loads, because one test taps a raw screen point: x
        // 270 is the middle of a width of 540.
        h->scene.input().setScreenSize(vec2(540.0f, 960.0f));
        h->load(content::islandScene(
            content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json")));
        // The limit is in frames. At 60 frames a second, 600 allows ten seconds for play to begin.
        ASSERT_TRUE(h->runUntil([] { return game::UiManager::IsPlaying(); }, 600));
        h->advance(2.5);  // the tiles find their neighbours, the move search builds
    }
    GameObject& find(const std::string& name) {
        GameObject* o = h->scene.find(name, true);
        if (!o) throw std::runtime_error("no object named " + name);
        return *o;
    }
    vec2 centre(const std::string& name) {
        return find(name).getComponent<RectTransform>()->screenRect().center();
    }
    void tapOn(const std::string& name) { h->tap(centre(name)); }
    // The count is a running total, so tests take it before an action and compare the difference.
    int throws() const { return game::DiceManager::Instance->DiceTap; }
    bool badgeShown() { return find("AutoBadge").activeInHierarchy(); }
    // A settings row's switch is named after the row, so "Speed x2" is looked up as "Speed
    // x2Toggle". The state is read from the text the player sees, not from the setting behind it.
    bool settingOn(const std::string& row) {
        return find(row + "Toggle").getComponentInChildren<Text>()->text() == "ON";
    }
};

}  // namespace

TEST_F(PlayYourWay, TheAutoButtonHandsTheTurnsOverUntilThePlayerTaps) {
    start();
    ASSERT_NE(AutoPlayDriver::Instance, nullptr);
    EXPECT_FALSE(badgeShown());
    const int before = throws();
    tapOn("AutoButton");
    EXPECT_TRUE(AutoPlayDriver::Instance->isOn());
    EXPECT_TRUE(badgeShown());
    // Turns go on by themselves, each through the dice button.
    ASSERT_TRUE(h->runUntil([&] { return throws() >= before + 3; }, 60 * 120))
        << "stopped: " << AutoPlayDriver::Instance->stopReason();
    EXPECT_TRUE(AutoPlayDriver::Instance->isOn()) << AutoPlayDriver::Instance->stopReason();

    // A press anywhere, even on the sea, takes the turns back.
    h->tap(vec2(270.0f, 600.0f));
    EXPECT_FALSE(AutoPlayDriver::Instance->isOn());
    EXPECT_EQ(AutoPlayDriver::Instance->stopReason(), "tap");
    EXPECT_FALSE(badgeShown());
    // The condition is never true, so this always runs the full 360 frames, six seconds, and its
    // result is of no use. The count is read only afterwards, so that whatever was still under way
    // when auto play stopped has finished.
    h->runUntil([] { return false; }, 60 * 6);  // the last walk ends
    const int after = throws();
    h->advance(10.0);
    EXPECT_EQ(throws(), after) << "no throw without the player once auto play is off";

    // The button itself turns it off, and its click does not turn it on again.
    tapOn("AutoButton");
    ASSERT_TRUE(AutoPlayDriver::Instance->isOn());
    tapOn("AutoButton");
    EXPECT_FALSE(AutoPlayDriver::Instance->isOn());
}

TEST_F(PlayYourWay, HoldingTheDiceButtonHalfASecondStartsAutoPlayWithThatThrow) {
    start();
    // The dice button has no name of its own here; it is reached as the first Button found under
    // the dice panel.
    GameObject& panel = *game::DiceManager::Instance->diceCanvaObj;
    const vec2 dice = panel.getComponentInChildren<Button>()
                          ->gameObject()
                          .getComponent<RectTransform>()
                          ->screenRect()
                          .center();
    const int before = throws();
    h->press(dice);
    // Two waits of 0.3 seconds bracket the half-second hold: auto play is still off at 0.3 and on
    // by 0.6.
    h->advance(0.3);
    EXPECT_FALSE(AutoPlayDriver::Instance->isOn()) << "a short press is an ordinary throw";
    h->advance(0.3);
    EXPECT_TRUE(AutoPlayDriver::Instance->isOn());
    h->release(dice);
    h->frame();
    // The long press must count as exactly one throw. A second one on release would make this
    // before + 2.
    EXPECT_EQ(throws(), before + 1);
    // The throw the player held is walked by auto play: the player moves off the start.
    game::GameManager* gm = game::GameManager::Instance;
    // Tiles are compared by address, so the wait below ends as soon as the player's tile is a
    // different object from the one it started on.
    const game::Node* startTile = gm->PSnode.get();
    ASSERT_TRUE(h->runUntil([&] { return gm->PSnode.get() != startTile; }, 60 * 20));
    ASSERT_TRUE(h->runUntil([&] { return throws() >= before + 2; }, 60 * 60))
        << AutoPlayDriver::Instance->stopReason();
}

TEST_F(PlayYourWay, AShopPanelTakesTheTurnsBack) {
    start();
    tapOn("AutoButton");
    ASSERT_TRUE(AutoPlayDriver::Instance->isOn());
    game::Market* market = game::Market::Instance;
    ASSERT_NE(market, nullptr);
    ASSERT_TRUE(market->popup);
    // The panel is switched on directly instead of walking the player to a shop. One frame is then
    // enough for auto play to notice it and give its reason.
    market->popup->setActive(true);
    h->frame();
    EXPECT_FALSE(AutoPlayDriver::Instance->isOn());
    EXPECT_EQ(AutoPlayDriver::Instance->stopReason(), "shop");
}

TEST_F(PlayYourWay, FastForwardDoublesGameTimeFromThePlayScreenAndTheSettings) {
    start();
    EXPECT_FLOAT_EQ(h->scene.time().timeScale, 1.0f);
    tapOn("FastButton");
    EXPECT_FLOAT_EQ(h->scene.time().timeScale, 2.0f);
    // Game time is measured as a difference, since the clock has been running since start(). Sixty
    // frames are one real second, and at scale 2 they add 2.0.
    const double t0 = h->scene.time().time;
    h->frames(60);
    EXPECT_NEAR(h->scene.time().time - t0, 2.0, 1e-3) << "a second of frames is two of game time";
    EXPECT_EQ(h->scene.system<KeyValueStore>().getInt(PlaySettings::kFastForwardKey), 1);

    tapOn("SettingsButton");
    // The play screen's button and the settings row drive the same setting: what the first turned
    // on, the second shows and turns off again.
    EXPECT_TRUE(settingOn("Speed x2"));
    tapOn("Speed x2Toggle");
    EXPECT_FALSE(settingOn("Speed x2"));
    EXPECT_FLOAT_EQ(h->scene.time().timeScale, 1.0f);
    EXPECT_EQ(h->scene.system<KeyValueStore>().getInt(PlaySettings::kFastForwardKey), 0);
}

// The dice read their faces a fixed game time after the throw: at double speed
// the same throw is read in half the frames.
TEST_F(PlayYourWay, AtDoubleSpeedTheDiceAreReadInHalfTheFrames) {
    // Runs one complete throw in a new engine and returns how many frames passed before it was
    // read. The speed is stored before start(), so the scene comes up with it already in force.
    auto framesToRead = [&](bool fast) {
        h = std::make_unique<testing_support::Headless>();
        h->scene.system<KeyValueStore>().setInt(PlaySettings::kFastForwardKey, fast ? 1 : 0);
        start();
        GameObject& panel = *game::DiceManager::Instance->diceCanvaObj;
        const vec2 dice = panel.getComponentInChildren<Button>()
                              ->gameObject()
                              .getComponent<RectTransform>()
                              ->screenRect()
                              .center();
        h->tap(dice);
        int frames = 0;
        // stepsTomove stays 0 until the dice have been read. The cap of 600 ends the loop if that
        // never happens, and the check on the normal run then reports it.
        while (game::GameManager::Instance->stepsTomove == 0 && frames < 600) {
            h->frame();
            ++frames;
        }
        return frames;
    };
    const int normal = framesToRead(false);
    const int fast = framesToRead(true);
    ASSERT_LT(normal, 600) << "the throw was never read";
    // If the normal run took 120 frames, the fast one would have to take between 57 and 63. The
    // margin of three absorbs rounding to whole frames.
    EXPECT_NEAR(fast, normal / 2.0, 3.0) << normal << " frames at normal speed";
}

TEST_F(PlayYourWay, TheSettingsSurviveARestart) {
    // The process id keeps test runs that overlap from sharing a file. Any file left under the
    // same name is removed first, since the test needs all four settings to begin off.
    const fs::path save =
        fs::temp_directory_path() / ("stepstone-playway-" + std::to_string(::getpid()) + ".db");
    fs::remove(save);
    // The store is opened before start() so that the scene reads its settings from this file.
    h->scene.system<KeyValueStore>().open(save);
    start();
    tapOn("SettingsButton");
    // Each row is checked as off before it is tapped, so finding it on after the restart can only
    // come from the save.
    for (const char* row : {"Speed x2", "Colour-blind", "Large text", "Frame time"}) {
        EXPECT_FALSE(settingOn(row)) << row;
        tapOn(std::string(row) + "Toggle");
        EXPECT_TRUE(settingOn(row)) << row;
    }
    // The first store is closed before the second engine opens the same file.
    h->scene.system<KeyValueStore>().close();

    h = std::make_unique<testing_support::Headless>();
    h->scene.system<KeyValueStore>().open(save);
    start();
    EXPECT_FLOAT_EQ(h->scene.time().timeScale, 2.0f);
    EXPECT_TRUE(PlaySettings::IsColourBlind());
    EXPECT_FLOAT_EQ(h->scene.system<UiAssets>().textScale, PlaySettings::kLargeTextScale);
    tapOn("SettingsButton");
    for (const char* row : {"Speed x2", "Colour-blind", "Large text", "Frame time"}) {
        EXPECT_TRUE(settingOn(row)) << row;
    }
    // The graph's plate is up without a visit to its switch, so the loaded setting has been
    // applied and not merely shown in its row.
    EXPECT_TRUE(find("FrameTimeGraph").activeInHierarchy());
    // Sound and vibration are untouched by the new rows.
    EXPECT_TRUE(settingOn("Sound"));
    EXPECT_TRUE(settingOn("Vibration"));
    h->scene.system<KeyValueStore>().close();
    // The engine goes first so that nothing still uses the files being deleted. The two companion
    // files may not exist, and fs::remove just returns false for those.
    h.reset();
    fs::remove(save);
    fs::remove(save.string() + "-wal");
    fs::remove(save.string() + "-shm");
}

TEST_F(PlayYourWay, TheColourBlindSettingSwapsTheBoardsHighlightPalette) {
    start();
    game::GameManager* gm = game::GameManager::Instance;
    ASSERT_EQ(gm->highlights.name, "standard");
    tapOn("SettingsButton");
    tapOn("Colour-blindToggle");
    EXPECT_EQ(gm->highlights.name, PlaySettings::kColourBlindPalette);
    ASSERT_TRUE(gm->red);
    // Comparing the material with the palette catches a switch that changes the palette's name but
    // leaves the tiles in their old colours.
    EXPECT_EQ(gm->red->color, gm->highlights.own) << "the own-tile material is recoloured at once";
    EXPECT_EQ(gm->refusedMat->color, gm->highlights.refused);
    tapOn("Colour-blindToggle");
    EXPECT_EQ(gm->highlights.name, "standard");
    EXPECT_EQ(gm->red->color, gm->highlights.own);
}

// The shipped colour-blind palette, as the tiles show it (each tint multiplies
// the grass): the grass, the reach, the work tiles, the own tile and the
// refused flash stay plainly apart for normal sight and under full protanopia
// and deuteranopia.
TEST(ColourBlindPalette, EveryHighlightStaysApartUnderRedGreenBlindness) {
    using namespace colour_vision;
    // The palette is read straight from the island file, with no scene loaded. The pointer found
    // below points into this object, so it has to stay alive for the whole test.
    const content::IslandData data =
        content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json");
    const game::HighlightPalette* pal = nullptr;
    for (const game::HighlightPalette& p : data.palettes) {
        if (p.name == PlaySettings::kColourBlindPalette) pal = &p;
    }
    ASSERT_NE(pal, nullptr) << "the island has no colour-blind palette";
    const vec3 grass(content::palette::kGrass);
    // Multiplies channel by channel and caps at 1, dropping the tint's alpha. A grass channel of
    // 0.5 under a tint of 3 gives 1.5, which is shown as 1.
    auto onGrass = [&](vec4 tint) { return glm::min(grass * vec3(tint), vec3(1.0f)); };
    // The order matters: the brightness check further down picks the own tile by its index, 3.
    // Grass is entered as it is, without a tint.
    const std::pair<const char*, vec3> roles[] = {{"grass", grass},
                                                  {"reach", onGrass(pal->reach)},
                                                  {"special", onGrass(pal->special)},
                                                  {"own", onGrass(pal->own)},
                                                  {"refused", onGrass(pal->refused)}};
    for (Vision v : {Vision::Normal, Vision::Protanopia, Vision::Deuteranopia}) {
        for (size_t i = 0; i < std::size(roles); ++i) {
            // Starting at i + 1 compares each pair once and never a colour with itself. Five roles
            // make ten pairs, checked under three kinds of sight.
            for (size_t j = i + 1; j < std::size(roles); ++j) {
                const vec3 a = simulate(roles[i].second, v), b = simulate(roles[j].second, v);
                EXPECT_GE(deltaE(a, b), 30.0f)
                    << roles[i].first << " and " << roles[j].first << " under " << name(v);
            }
        }
        // The player's own tile stands out from the grass by brightness alone.
        EXPECT_GE(contrastRatio(simulate(roles[3].second, v), simulate(grass, v)), 1.5f) << name(v);
    }
}

TEST_F(PlayYourWay, TheFrameTimeGraphShowsTheLastFramesWhileItsSettingIsOn) {
    start();
    GameObject& plate = find("FrameTimeGraph");
    EXPECT_FALSE(plate.activeInHierarchy()) << "off until asked for";
    tapOn("SettingsButton");
    tapOn("Frame timeToggle");
    EXPECT_TRUE(settingOn("Frame time"));
    EXPECT_EQ(h->scene.system<KeyValueStore>().getInt(PlaySettings::kFrameGraphKey), 1);
    EXPECT_TRUE(plate.activeInHierarchy());
    tapOn("Close");

    const auto& graph = *plate.getComponent<game::FrameTimeGraph>();
    // Counts the opaque pixels in the texture's first row. A pixel takes four bytes with alpha
    // last, so column 2 is read at index 2 * 4 + 3 = 11.
    auto columnsDrawn = [&] {
        const Texture& t = graph.picture();
        int columns = 0;
        for (int x = 0; x < t.width; ++x) {
            // The bottom row (the texture's first) holds every drawn column.
            columns += t.pixels[static_cast<size_t>(x) * 4 + 3] == 255;
        }
        return columns;
    };
    // Frames have already passed since the graph was switched on, so the count starts from what is
    // drawn now. With 5 columns, 30 more frames give 35, or kFrames if that is smaller.
    const int before = columnsDrawn();
    h->frames(30);
    EXPECT_EQ(columnsDrawn(), std::min(before + 30, game::FrameTimeGraph::kFrames));
    h->frames(200);
    EXPECT_EQ(columnsDrawn(), game::FrameTimeGraph::kFrames) << "a full window, no more";
    EXPECT_GT(graph.worstMs(), 0.0f);
    // rfind with position 0 can only match at the very start, so this is a prefix test: 0 on a
    // match, npos otherwise.
    EXPECT_EQ(plate.getComponentInChildren<Text>()->text().rfind("worst ", 0), 0u);

    tapOn("SettingsButton");
    tapOn("Frame timeToggle");
    EXPECT_FALSE(plate.activeInHierarchy());
    EXPECT_EQ(h->scene.system<KeyValueStore>().getInt(PlaySettings::kFrameGraphKey), 0);
}
