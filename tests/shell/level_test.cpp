// The level flow of level-based scenes: which level comes up and how, its sky,
// and a level ending itself with a win or a loss.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/transform.h"
#include "engine/motion/tween_system.h"
#include "engine/view/light.h"
#include "engine/view/render_gather.h"
#include "game/shell/render_settings.h"
#include "level_fixture.h"

using game::GameState;
using game::LevelManager;
using game::UiManager;
using shell_test::LevelScene;

namespace {

// Builds an environment whose flat ambient colour is set with or without a sky, so a test can show
// that the sky decides whether the colour is used at all.
std::shared_ptr<game::EnvironmentRenderSettings> dusk(bool withSky) {
    auto env = std::make_shared<game::EnvironmentRenderSettings>();
    if (withSky) {
        auto sky = std::make_shared<game::SkyMaterial>();
        sky->name = "dusk";
        sky->top = {0.20f, 0.10f, 0.40f};
        sky->horizon = {0.90f, 0.50f, 0.30f};
        env->skyBox = sky;
    }
    env->ambianceMode = game::AmbientMode::Flat;
    env->ambianceColor = {0.70f, 0.20f, 0.10f, 1.0f};
    return env;
}

}  // namespace

// An empty store must read as index 0 and shown number 1. The setters are checked with no frame in
// between, so the values have to reach the store inside the call itself.
TEST(LevelCounters, FreshInstallPlaysTheFirstLevelAndSettersWriteAtOnce) {
    LevelScene s;
    s.load();
    s.h.frame();
    EXPECT_EQ(LevelManager::LevelIndex(s.scene()), 0);
    EXPECT_EQ(LevelManager::LevelDisplay(s.scene()), 1);

    LevelManager::setLevelIndex(s.scene(), 2);
    LevelManager::setLevelDisplay(s.scene(), 9);
    EXPECT_EQ(s.store().getInt("Level"), 2);
    EXPECT_EQ(s.store().getInt("LvlDisplay"), 9);
    EXPECT_EQ(LevelManager::LevelIndex(s.scene()), 2);
    EXPECT_EQ(LevelManager::LevelDisplay(s.scene()), 9);
}

// The stored index picks the level object and the stored shown number only names it, so the two
// may differ: index 2 with shown number 12 activates the third object and renames it LEVEL_12.
TEST(LevelSpawn, TheSavedLevelComesUpNamedByItsShownNumber) {
    struct Case {
        int index, shown;
        const char* name;
    };
    const Case cases[] = {
        {0, 1, "LEVEL_01"},
        {2, 12, "LEVEL_12"},
        {1, 100, "LEVEL_100"},
        // A typed jump below 1 keeps its sign and still shows two digits.
        {1, -3, "LEVEL_-03"},
        {0, -12, "LEVEL_-12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene per case, since a spawn renames the level object, raises its start-up count
        // and leaves the store filled.
        LevelScene s;
        // The counters have to be stored before the first frame, which is when the level is
        // spawned.
        s.store().setInt("Level", c.index);
        s.store().setInt("LvlDisplay", c.shown);
        s.load();
        s.h.frame();

        ASSERT_EQ(LevelManager::Instance, s.manager);
        EXPECT_EQ(s.manager->ThisLevel.get(), s.level[static_cast<size_t>(c.index)]);
        // Checks the unchosen levels too: they must stay inactive with a count of 0, while the
        // chosen one ran its callbacks exactly once.
        for (int i = 0; i < s.levels; ++i) {
            const auto at = static_cast<size_t>(i);
            EXPECT_EQ(s.level[at]->gameObject().activeSelf(), i == c.index) << i;
            EXPECT_EQ(s.inits[at], i == c.index ? 1 : 0) << i;
        }
        EXPECT_EQ(s.level[static_cast<size_t>(c.index)]->gameObject().name(), c.name);
        EXPECT_FALSE(s.loading->activeSelf());
    }
}

TEST(LevelSpawn, StartingALevelRaisesTheTweenCapacityAndHooksIntoTheStateManager) {
    LevelScene s;
    s.load();
    // Loading only builds the objects. The hooks appear in the first frame, when the level starts.
    EXPECT_TRUE(s.ui->onBeforePlayStartExtraCalls.empty());
    s.h.frame();
    EXPECT_EQ(s.scene().system<eng::TweenSystem>().capacity(), 1000u);
    EXPECT_EQ(s.ui->onBeforePlayStartExtraCalls.size(), 1u);
    EXPECT_EQ(s.ui->levelStartExtraCalls.size(), 1u);
    // The hooks do nothing, but play must still get through them.
    s.ui->WaitToStart = true;
    s.ui->Play();
    s.h.advance(3.2);
    EXPECT_TRUE(UiManager::IsPlaying());
}

// A new level manager stops whatever was still moving, without finishing it:
// a callback left over from before must not run into the new level.
TEST(LevelSpawn, ANewManagerStopsRunningTweensWithoutFinishingThem) {
    LevelScene s;
    s.load();
    s.h.frame();
    float last = -1.0f;
    int finished = 0;
    // The tween runs from 0 to 1 in half a second, so 0.1 seconds in it is well under way but not
    // done.
    s.scene()
        .system<eng::TweenSystem>()
        .number(*s.ui, 0.0f, 1.0f, 0.5f, [&](float v) { last = v; })
        .onComplete([&] { ++finished; });
    s.h.advance(0.1);
    // Both bounds matter: above 0 proves the tween was moving, below 1 proves it had something
    // left to finish.
    ASSERT_GT(last, 0.0f);
    ASSERT_LT(last, 1.0f);
    const float stoppedAt = last;

    // Adding a second manager to the running scene is what stops the tween. The full second that
    // follows is longer than the 0.4 seconds it had left, so a surviving tween would reach 1 and
    // raise the finished count.
    s.scene().createObject("NextManagers").addComponent<LevelManager>();
    s.h.advance(1.0);
    EXPECT_EQ(finished, 0);
    EXPECT_FLOAT_EQ(last, stoppedAt);
    EXPECT_EQ(s.scene().system<eng::TweenSystem>().activeCount(), 0u);
}

// With spawnOnStart off, frames alone must not bring up a level or take down the loading cover. A
// direct StartLevel() call still works afterwards, and with nothing stored it takes level 0.
TEST(LevelSpawn, NothingComesUpUnlessTheSceneAsksForALevel) {
    LevelScene s;
    s.spawnOnStart = false;
    s.load();
    s.h.frames(3);
    EXPECT_FALSE(s.manager->ThisLevel);
    for (const auto* l : s.level) EXPECT_FALSE(l->gameObject().activeSelf());
    EXPECT_TRUE(s.loading->activeSelf());

    s.manager->StartLevel();
    EXPECT_EQ(s.manager->ThisLevel.get(), s.level[0]);
    EXPECT_EQ(s.inits[0], 1);
}

// The scene has three levels, so valid indices are 0 to 2. The two values tried sit just outside
// either end.
TEST(LevelSpawn, ASavedIndexOutsideTheListIsRefusedByName) {
    for (const int index : {3, -1}) {
        LevelScene s;
        // Spawning is left to the direct call below, so that the exception is raised inside the
        // try block and not during the frame.
        s.spawnOnStart = false;
        s.store().setInt("Level", index);
        s.load();
        s.h.frame();
        try {
            s.manager->StartLevel();
            ADD_FAILURE() << "index " << index << " was accepted";
        } catch (const std::out_of_range& e) {
            const std::string what = e.what();
            // The message must name the store key with its bad value, such as "Level" = 3, and
            // also say how many levels there are.
            EXPECT_NE(what.find("\"Level\" = " + std::to_string(index)), std::string::npos) << what;
            EXPECT_NE(what.find("3-level"), std::string::npos) << what;
        }
        // A refused start must leave no current level behind.
        EXPECT_FALSE(s.manager->ThisLevel);
    }
}

TEST(LevelEnvironment, ALevelWithASkyLightsThePictureWithIt) {
    LevelScene s;
    // The list covers level 0 alone. The fixture leaves levels past its end without an
    // environment.
    s.environments = {dusk(true)};
    s.load();
    // A sun whose ambient light the level's flat colour must replace.
    s.scene().createObject("Sun").addComponent<eng::Light>().ambient = {0.1f, 0.1f, 0.1f};
    s.h.frame();

    const auto& rs = s.scene().system<game::RenderSettings>();
    ASSERT_TRUE(rs.skybox);
    EXPECT_EQ(rs.skybox->name, "dusk");
    EXPECT_EQ(rs.ambientMode, game::AmbientMode::Flat);

    // Gathers a real frame, so the check covers what reaches the picture as well as the stored
    // settings. The ambient must be the level's colour, neither the sun's nor a sum of both.
    eng::RenderFrame frame;
    eng::gatherScene(s.scene(), frame);
    EXPECT_EQ(frame.skyTop, eng::vec3(0.20f, 0.10f, 0.40f));
    EXPECT_EQ(frame.skyHorizon, eng::vec3(0.90f, 0.50f, 0.30f));
    EXPECT_EQ(frame.ambient, eng::vec3(0.70f, 0.20f, 0.10f));
}

// The environment still asks for a flat colour here, but with no sky it must be ignored as a
// whole: the sky colours stay at the frame's defaults and the ambient stays the sun's.
TEST(LevelEnvironment, WithoutASkyNothingChangesWhateverTheColourSays) {
    LevelScene s;
    s.environments = {dusk(false)};
    s.load();
    s.scene().createObject("Sun").addComponent<eng::Light>().ambient = {0.1f, 0.2f, 0.3f};
    s.h.frame();
    EXPECT_FALSE(s.scene().system<game::RenderSettings>().skybox);

    eng::RenderFrame frame;
    const eng::RenderFrame defaults;
    eng::gatherScene(s.scene(), frame);
    EXPECT_EQ(frame.skyTop, defaults.skyTop);
    EXPECT_EQ(frame.skyHorizon, defaults.skyHorizon);
    EXPECT_EQ(frame.ambient, eng::vec3(0.1f, 0.2f, 0.3f));
}

// Skybox mode fills shadows with the mean of the two sky colours: (0.2 + 0.6) / 2 = 0.4 for red,
// then 0.6 and 0.8. Flat and Trilight both use the given colour, and Custom leaves the ambient
// already in the frame.
TEST(LevelEnvironment, AmbientModesPickTheLightThatFillsShadows) {
    auto sky = std::make_shared<game::SkyMaterial>();
    sky->top = {0.2f, 0.4f, 0.6f};
    sky->horizon = {0.6f, 0.8f, 1.0f};
    const eng::vec3 colour{0.3f, 0.3f, 0.1f};
    const eng::vec3 before{0.05f, 0.05f, 0.05f};
    struct Case {
        game::AmbientMode mode;
        eng::vec3 ambient;
    };
    const Case cases[] = {
        {game::AmbientMode::Skybox, {0.4f, 0.6f, 0.8f}},
        {game::AmbientMode::Flat, colour},
        {game::AmbientMode::Trilight, colour},
        {game::AmbientMode::Custom, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // A bare scene is enough, because SetMats() writes the render settings directly and
        // apply() copies them into the frame, with no level or manager involved.
        eng::Scene scene;
        game::EnvironmentRenderSettings env;
        env.skyBox = sky;
        env.ambianceMode = c.mode;
        env.ambianceColor = eng::vec4(colour, 1.0f);
        env.SetMats(scene);
        eng::RenderFrame frame;
        // The frame starts with a known ambient that differs from the other expected values, so
        // Custom leaving it alone can be told from a mode that writes it.
        frame.ambient = before;
        scene.system<game::RenderSettings>().apply(frame);
        EXPECT_NEAR(frame.ambient.x, c.ambient.x, 1e-6f);
        EXPECT_NEAR(frame.ambient.y, c.ambient.y, 1e-6f);
        EXPECT_NEAR(frame.ambient.z, c.ambient.z, 1e-6f);
        // The sky is drawn in each mode, Custom included; the mode affects the ambient light
        // alone.
        EXPECT_EQ(frame.skyTop, sky->top);
    }
}

// Each case makes one request, then the opposite one, and expects the first to stand. In the
// splash state both are refused, so the state stays Splash and neither callback runs.
TEST(LevelEnding, AWinOrLossIsTakenOnceAndOnlyFromALevelUnderWay) {
    struct Case {
        const char* what;
        GameState from;
        bool winFirst;
        GameState after;
    };
    const Case cases[] = {
        {"win in play, then a fail", GameState::Play, true, GameState::Win},
        {"fail in play, then a win", GameState::Play, false, GameState::Loss},
        {"win before play", GameState::BeforePlay, true, GameState::Win},
        {"win when closed", GameState::Closed, true, GameState::Win},
        {"win in splash", GameState::Splash, true, GameState::Splash},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelScene s;
        s.load();
        int wins = 0, fails = 0;
        // Counts the callbacks instead of noting that they ran, so one that ran twice would show.
        s.ui->win.add([&] { ++wins; });
        s.ui->fail.add([&] { ++fails; });
        s.h.frame();
        // Set after the first frame, because that frame starts the level and the pass/fail object
        // is reached through ThisLevel.
        s.ui->setStateOfGame(c.from);
        game::LevelPassFail& pf = *s.manager->ThisLevel->passFail;

        if (c.winFirst) {
            pf.ExplicitWin();
        } else {
            pf.ExplicitFail();
        }
        EXPECT_EQ(s.ui->StateOfGame(), c.after);
        // An unchanged state means the request was refused, as in the splash case. The timer and
        // callback checks below depend on this.
        const bool ended = c.after != c.from;
        if (ended) {
            EXPECT_FLOAT_EQ(s.ui->Timer(), 1.0f);
        }
        // The second request is ignored.
        if (c.winFirst) {
            pf.ExplicitFail();
        } else {
            pf.ExplicitWin();
        }
        EXPECT_EQ(s.ui->StateOfGame(), c.after);

        // The screens come a one-second wait later.
        s.h.advance(0.8);
        // 0.8 seconds falls short of the one-second wait, and the 0.4 that follow carry the total
        // to 1.2, past it.
        EXPECT_EQ(wins + fails, 0);
        s.h.advance(0.4);
        EXPECT_EQ(wins, ended && c.winFirst ? 1 : 0);
        EXPECT_EQ(fails, ended && !c.winFirst ? 1 : 0);
    }
}

TEST(LevelEnvironment, AReloadStartsFromTheSceneOwnLightingAgain) {
    LevelScene s;
    // The second level gets an explicit null, so only the first one brings a sky.
    s.environments = {dusk(true), nullptr};
    s.load();
    s.h.frame();
    ASSERT_TRUE(s.scene().system<game::RenderSettings>().skybox);

    // The next level has no sky of its own: the last level's must not linger.
    LevelManager::setLevelIndex(s.scene(), 1);
    // The reload runs build() again, which replaces s.manager and refills s.level. Pointers taken
    // from them before this line must not be used after it.
    s.scene().reload();
    s.h.frame();
    EXPECT_EQ(s.manager->ThisLevel.get(), s.level[1]);
    EXPECT_FALSE(s.scene().system<game::RenderSettings>().skybox);
    eng::RenderFrame frame;
    eng::gatherScene(s.scene(), frame);
    EXPECT_EQ(frame.skyTop, eng::RenderFrame().skyTop);
}
