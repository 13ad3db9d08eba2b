// The shell as the island scene builds it: the home cover and its level, the
// start of play, the settings panel reached from its button, and the sounds.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/services/analytics.h"
#include "engine/services/audio_source.h"
#include "engine/services/audio_system.h"
#include "engine/services/key_value_store.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/feedback/audio_manager.h"
#include "game/feedback/vibration_controller.h"
#include "game/shell/home_canvas.h"
#include "game/shell/persistent_canvas.h"
#include "game/shell/play_canvas.h"
#include "game/shell/ui_manager.h"
#include "tests/testing/headless.h"

using game::UiManager;
using namespace eng;

namespace {

// Each test owns a fresh headless engine. Its key-value store can be filled before start(), so a
// test can plant saved values first and then watch the scene read them.
struct Island : ::testing::Test {
    testing_support::Headless h;

    void start() {
        h.load(content::islandScene(
            content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json")));
        h.frame();
    }
    // The true lets the search return inactive objects too, which the settings test needs for a
    // canvas that is still hidden. A missing name throws because the function returns a reference,
    // and gtest's ASSERT macros need a void function.
    GameObject& find(const char* name) {
        GameObject* o = h.scene.find(name, true);
        if (!o) throw std::runtime_error(std::string("no object named ") + name);
        return *o;
    }
    // Presses the middle of the object's screen rectangle, so the tap goes through input rather
    // than calling the button. The name must belong to an object with a RectTransform, which
    // supplies the point.
    void tapOn(const char* name) {
        const vec2 at = find(name).getComponent<RectTransform>()->screenRect().center();
        h.tap(at);
    }
    int gameStarts() {
        int n = 0;
        for (const AnalyticsEvent& e : h.scene.system<Analytics>().events()) {
            n += e.name == "GameStart" && e.status == ProgressionStatus::Start ? 1 : 0;
        }
        return n;
    }
};

}  // namespace

TEST_F(Island, TheHomeCoverShowsTheLevelAndPlayStartsOneSecondIn) {
    h.scene.system<KeyValueStore>().setInt("LvlDisplay", 7);
    start();
    ASSERT_NE(UiManager::Instance, nullptr);
    ASSERT_NE(game::AudioManager::Instance, nullptr);
    ASSERT_NE(game::VibrationController::instance, nullptr);
    const game::HomeCanvas* home = UiManager::Instance->allCanvas.home.get();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->levelTxt->text(), "Level 07");
    EXPECT_TRUE(home->blockingImg->activeInHierarchy());
    // 0.9 and then 0.2 more bracket the one-second mark: play is still off at 0.9 and on by 1.1.
    h.advance(0.9);
    EXPECT_FALSE(UiManager::IsPlaying());
    h.advance(0.2);
    EXPECT_TRUE(UiManager::IsPlaying());
    EXPECT_EQ(gameStarts(), 1);
    EXPECT_FALSE(home->gameObject().activeInHierarchy());
    EXPECT_TRUE(UiManager::Instance->allCanvas.playArea->gameObject().activeInHierarchy());
}

TEST_F(Island, ThePersistentScreenShowsTheShellCoinTotal) {
    h.scene.system<KeyValueStore>().setInt("Coins", 345);
    start();
    const game::PersistentCanvas* p = UiManager::Instance->allCanvas.persistent.get();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->coinTxt->text(), "345");
}

TEST_F(Island, TheSettingsButtonOpensTogglesThatWork) {
    start();
    // 1.2 seconds is past the one-second cover, so play has started before the settings button is
    // tapped.
    h.advance(1.2);
    GameObject& settings = find("SettingsCanvas");
    EXPECT_FALSE(settings.activeInHierarchy());
    const EventSystem* events = EventSystem::current(h.scene);
    ASSERT_NE(events, nullptr);
    EXPECT_FALSE(events->sceneTapsBlockedByUi);
    tapOn("SettingsButton");
    ASSERT_TRUE(settings.activeInHierarchy());
    // A press on the panel does not reach the board behind it.
    EXPECT_TRUE(events->sceneTapsBlockedByUi);
    // The state text is the toggle's first child. The pointer is kept and read again after each
    // tap.
    Text* soundState = find("SoundToggle").transform().child(0)->gameObject().getComponent<Text>();
    Text* hapticState =
        find("VibrationToggle").transform().child(0)->gameObject().getComponent<Text>();
    EXPECT_EQ(soundState->text(), "ON");
    EXPECT_EQ(hapticState->text(), "ON");

    KeyValueStore& kv = h.scene.system<KeyValueStore>();
    tapOn("SoundToggle");
    EXPECT_FALSE(game::AudioManager::IsSoundOn());
    // The stored value is inverted: 1 means off. The default of -1 tells a key that was never
    // written from one that holds 0.
    EXPECT_EQ(kv.getInt("IsSoundOn", -1), 1);
    EXPECT_EQ(soundState->text(), "OFF");
    EXPECT_FALSE(game::AudioManager::Instance->tapSfx->enabled());
    tapOn("VibrationToggle");
    EXPECT_FALSE(game::AudioManager::IsVibrateOn());
    EXPECT_EQ(kv.getInt("IsVibrateOn", -1), 1);
    EXPECT_EQ(hapticState->text(), "OFF");
    tapOn("SoundToggle");
    EXPECT_TRUE(game::AudioManager::IsSoundOn());
    EXPECT_EQ(kv.getInt("IsSoundOn", -1), 0);
    EXPECT_EQ(soundState->text(), "ON");

    tapOn("Close");
    EXPECT_FALSE(settings.activeInHierarchy());
    EXPECT_FALSE(events->sceneTapsBlockedByUi);
    // The saved choice comes back on the next run of the scene.
    h.scene.reload();
    h.frame();
    // Sound was left on (0) and vibration off (1). As the two differ, a reload that dropped the
    // saved values could not satisfy both checks.
    EXPECT_TRUE(game::AudioManager::IsSoundOn());
    EXPECT_FALSE(game::AudioManager::IsVibrateOn());
}

TEST_F(Island, EverySoundOfTheShellHasItsOwnSynthesisedClip) {
    start();
    const game::AudioManager& a = *game::AudioManager::Instance;
    std::vector<std::string> clips;
    for (const Ref<AudioSource>* s :
         {&a.DiceButton, &a.tapSfx, &a.NodePopSfx, &a.sellSfx, &a.btnClick, &a.lvlComplete,
          &a.lvlFail, &a.upgradeBtSource}) {
        ASSERT_TRUE(*s);
        ASSERT_TRUE((*s)->clip);
        EXPECT_FALSE((*s)->clip->samples.empty());
        clips.push_back((*s)->clip->name);
    }
    // The loop below would pass on an empty list, hence this check first. Coin sources share one
    // clip, so they stay out of the uniqueness list.
    ASSERT_FALSE(a.coinSource.empty());
    for (const auto& c : a.coinSource) EXPECT_EQ(c->clip->name, "coin");
    // std::unique only drops equal neighbours, so the names are sorted first. It returns end()
    // exactly when no two names are the same.
    std::sort(clips.begin(), clips.end());
    EXPECT_EQ(std::unique(clips.begin(), clips.end()), clips.end());
}
