// The level scene played through its buttons: the first level's tutorial, a
// win moving on to the next level under its own sky, a loss replaying it.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "content/level_scene.h"
#include "engine/services/key_value_store.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/shell/level_manager.h"
#include "game/shell/level_properties.h"
#include "game/shell/render_settings.h"
#include "game/shell/tutorial_steps.h"
#include "game/shell/ui_manager.h"
#include "tests/testing/headless.h"

using namespace eng;
using game::LevelManager;

namespace {

// Fixture that plays the shipped level scene through taps alone. A test that wants a level other
// than the first must write the store before start(), because the level is picked while the scene
// comes up.
struct Levels : ::testing::Test {
    testing_support::Headless h;

    void start() {
        h.load(content::levelScene());
        h.frames(3);
    }
    KeyValueStore& store() { return h.scene.system<KeyValueStore>(); }
    GameObject* find(const std::string& name) { return h.scene.find(name); }
    void press(const char* name) {
        GameObject* o = find(name);
        // ASSERT_NE leaves press() alone, so the calling test carries on with its next line. It
        // also needs press() to return void.
        ASSERT_NE(o, nullptr) << name << " is not up";
        h.tap(o->getComponent<RectTransform>()->screenRect().center());
    }
    std::string message() { return find("LevelText")->getComponent<Text>()->text(); }
    std::string sky() {
        const auto& rs = h.scene.system<game::RenderSettings>();
        // An empty name stands for no skybox, which keeps a scene without one from dereferencing
        // null.
        return rs.skybox ? rs.skybox->name : "";
    }
};

}  // namespace

TEST_F(Levels, TheFirstLevelTeachesThenAWinMovesOnToTheNext) {
    start();
    ASSERT_NE(find("LEVEL_01"), nullptr);
    EXPECT_TRUE(game::UiManager::IsPlaying());
    EXPECT_EQ(sky(), "morning");
    EXPECT_EQ(message(), "Welcome to level one!");

    press("Next");
    EXPECT_EQ(message(), "Tap Win to finish it");
    EXPECT_EQ(find("Next"), nullptr);
    press("Win");
    // There is one key per tutorial step, and after both presses each must hold 1.
    EXPECT_EQ(store().getInt("StepNumber0"), 1);
    EXPECT_EQ(store().getInt("StepNumber1"), 1);
    EXPECT_EQ(game::UiManager::Instance->StateOfGame(), game::GameState::Win);

    // Covers the one-second wait after a win plus the reload. The index goes from 0 to 1 and the
    // shown number from 1 to 2.
    h.advance(1.5);
    EXPECT_EQ(LevelManager::LevelIndex(h.scene), 1);
    EXPECT_EQ(LevelManager::LevelDisplay(h.scene), 2);
    ASSERT_NE(find("LEVEL_02"), nullptr);
    EXPECT_EQ(sky(), "dusk");
    EXPECT_EQ(message(), "");
    EXPECT_TRUE(game::UiManager::IsPlaying());
}

TEST_F(Levels, ALossPlaysTheSameLevelAgain) {
    // The index counts from zero and the shown number from one, so 2 and 3 both mean the third
    // level.
    store().setInt("Level", 2);
    store().setInt("LvlDisplay", 3);
    start();
    ASSERT_NE(find("LEVEL_03"), nullptr);
    EXPECT_EQ(sky(), "night");
    press("Lose");
    EXPECT_EQ(game::UiManager::Instance->StateOfGame(), game::GameState::Loss);
    press("Win");  // too late: the level has ended
    EXPECT_EQ(game::UiManager::Instance->StateOfGame(), game::GameState::Loss);
    h.advance(1.5);
    ASSERT_NE(find("LEVEL_03"), nullptr);
    // A loss leaves the stored index at 2, so the reload picks the same level.
    EXPECT_EQ(LevelManager::LevelIndex(h.scene), 2);
    EXPECT_TRUE(game::UiManager::IsPlaying());
}
