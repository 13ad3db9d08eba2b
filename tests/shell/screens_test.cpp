/*
 * Checks the shell's screens and small shell components one at a time, on the scene built by
 * ShellScene or on a bare headless engine. A test loads the scene, runs a frame, hangs the parts
 * it needs on a screen and then switches that screen on, because being shown is what makes many of
 * these screens do their work. Parts therefore have to be attached before the switch. Results are
 * read back from texts, stored values, played sounds, analytics events and the shared coin total.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/motion/animator.h"
#include "engine/motion/animator_controller.h"
#include "engine/motion/particle_effect.h"
#include "engine/services/vibration.h"
#include "engine/ui/event_system.h"
#include "engine/ui/raw_image.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/shell/block_scene_taps.h"
#include "game/shell/coins_script.h"
#include "game/shell/game_over_canvas.h"
#include "game/shell/home_canvas.h"
#include "game/shell/setting_screen.h"
#include "game/shell/stage_with_screen.h"
#include "game/shell/upgrade_btn_properties.h"
#include "game/util/presentation/animation_states_holder.h"
#include "shell_fixture.h"

using game::GameState;
using game::LevelManager;
using game::UiManager;
using shell_test::ShellScene;
using namespace eng;

// Only the digits are padded, and the minus sign is not counted among them: -2 becomes "-02" while
// -40 stays as it is. Longer numbers such as 123 are not cut.
TEST(HomeCanvas, TheLevelLabelHasAtLeastTwoDigits) {
    struct Case {
        int shown;
        const char* label;
    };
    for (const Case c :
         {Case{1, "Level 01"}, Case{7, "Level 07"}, Case{10, "Level 10"}, Case{123, "Level 123"},
          Case{0, "Level 00"}, Case{-2, "Level -02"}, Case{-40, "Level -40"}}) {
        EXPECT_EQ(game::HomeCanvas::levelLabel(c.shown), c.label);
    }
}

namespace {
// Builds a home screen with just a label and a cover on top of the loaded scene. Both are assigned
// before the first frame, and the label begins as "?" so that one left unwritten cannot pass for a
// level.
struct Home : ::testing::Test {
    ShellScene s;
    game::HomeCanvas* home = nullptr;
    Text* label = nullptr;
    GameObject* cover = nullptr;
    void start(int shown) {
        // Passing 0 leaves the key unset, which is how a fresh install looks to the home screen.
        if (shown > 0) s.store().setInt("LvlDisplay", shown);
        s.load();
        GameObject& o = s.scene().createObject("Home");
        home = &o.addComponent<game::HomeCanvas>();
        label = &s.scene().createObject("Label", &o).addComponent<Text>("?");
        cover = &s.scene().createObject("Cover", &o);
        home->levelTxt = label;
        home->blockingImg = cover;
        s.h.frame();
    }
};
}  // namespace

TEST_F(Home, ShowsTheSavedLevelAndStartsPlayOneSecondIn) {
    start(7);
    EXPECT_EQ(label->text(), "Level 07");
    // 0.95 and then 0.1 more bracket the one-second mark, ending at 1.05.
    s.h.advance(0.95);
    EXPECT_TRUE(cover->activeSelf());
    EXPECT_EQ(s.ui->StateOfGame(), GameState::Splash);
    s.h.advance(0.1);
    EXPECT_FALSE(cover->activeSelf());
    EXPECT_TRUE(UiManager::IsPlaying());
    // The whole event list is compared, so a second start event would fail here as well as a
    // missing one.
    EXPECT_EQ(s.events(),
              (std::vector<shell_test::Event>{{ProgressionStatus::Start, "GameStart"}}));
}

TEST_F(Home, AFreshInstallShowsLevelOne) {
    start(0);
    EXPECT_EQ(label->text(), "Level 01");
}

// The home screen puts the player back on its saved spot at once, keeping its
// height; a spot with no depth (zPos 0) counts as none saved. The walker is
// switched off here so that only the home screen can move the player.
TEST(HomeCanvas, PutsThePlayerOnItsSavedSpotOnlyWhenOneIsSaved) {
    struct Case {
        float xPos, zPos;
        eng::vec3 expected;
    };
    const eng::vec3 from{1.0f, 2.0f, 1.0f};
    // The second row has xPos 0 and still moves the player, so only zPos decides whether a spot
    // counts as saved. Height 2 is expected throughout, because no height is stored.
    const Case cases[] = {
        {4.5f, -3.0f, {4.5f, 2.0f, -3.0f}},
        {0.0f, 6.0f, {0.0f, 2.0f, 6.0f}},
        {5.0f, 0.0f, from},
    };
    for (const Case& c : cases) {
        // Each case gets its own scene, so a player moved by one row cannot affect the next.
        ShellScene s;
        s.load();
        auto& gm = s.scene().createObject("GameManager").addComponent<game::GameManager>();
        eng::GameObject& player = s.scene().createObject("Player");
        player.transform().setPosition(from);
        auto& walker = player.addComponent<game::Follower>();
        walker.setEnabled(false);
        walker.xPos = c.xPos;
        walker.zPos = c.zPos;
        gm.playerScript = &walker;
        s.scene().createObject("Home").addComponent<game::HomeCanvas>();
        s.h.frame();
        const eng::vec3 at = player.transform().position();
        EXPECT_FLOAT_EQ(at.x, c.expected.x) << c.xPos << "," << c.zPos;
        EXPECT_FLOAT_EQ(at.y, c.expected.y) << c.xPos << "," << c.zPos;
        EXPECT_FLOAT_EQ(at.z, c.expected.z) << c.xPos << "," << c.zPos;
    }
}

TEST(PlayAndPersistentScreens, EachShowingRefreshesTheCoinText) {
    ShellScene s;
    s.load();
    s.h.frame();
    UiManager::setTotalCoins(40);
    EXPECT_EQ(s.coinText->text(), "0");  // setting the total alone does not refresh
    // Switching off and on again is what counts as a showing, as the screen is already up after
    // loading.
    s.play->gameObject().setActive(false);
    s.play->gameObject().setActive(true);
    EXPECT_EQ(s.coinText->text(), "40");
    UiManager::setTotalCoins(75);
    s.play->gameObject().setActive(false);
    s.play->gameObject().setActive(true);
    EXPECT_EQ(s.coinText->text(), "75");
    // A new amount is set before the other screen is shown. Both screens write to the same text,
    // so an unchanged total would not prove that this one refreshes it.
    UiManager::setTotalCoins(90);
    s.persistent->gameObject().setActive(false);
    s.persistent->gameObject().setActive(true);
    EXPECT_EQ(s.coinText->text(), "90");
}

TEST(PlayScreen, PopTextIsIgnoredWhileItsAnimationPlays) {
    ShellScene s;
    s.load();
    s.h.frame();
    s.play->PlayTxtAppearAnim("3");
    EXPECT_TRUE(s.popAnim->isPlaying());
    EXPECT_EQ(s.popText->text(), "3");
    // The same "2" is refused here and accepted after 1.05 seconds. Only the animation has changed
    // in between, so it must be what holds the text back.
    s.play->PlayTxtAppearAnim("2");
    EXPECT_EQ(s.popText->text(), "3");
    s.h.advance(1.05);
    s.play->PlayTxtAppearAnim("2");
    EXPECT_EQ(s.popText->text(), "2");
}

namespace {
// A figure whose "State" picks one of four poses; values off the defaults so
// that a pose set by number rather than through the holder shows.
game::AnimationStatesHolder& posingFigure(Scene& scene, GameObject& parent) {
    GameObject& o = scene.createObject("Figure", &parent);
    auto clip = [](const char* n) {
        // The clip holds the scale at 1 and moves nothing. The tests only need states with names
        // they can tell apart.
        return ClipBuilder(n, 1.0f).loop().scale("", {{0.0f, vec3(1.0f)}}).build();
    };
    auto& holder = o.addComponent<game::AnimationStatesHolder>();
    // The holder maps a pose index to an animator value: index 2 gives 12, "Happy", and index 3
    // gives 13, "Sad". A screen that wrote the bare index would match none of the states.
    holder.AnimationStates = {10, 11, 12, 13};
    holder.MainAnimator = &o.addComponent<Animator>(ControllerBuilder("figure")
                                                        .parameter("State", 10)
                                                        .state("Idle", clip("idle"))
                                                        .when("State", 10)
                                                        .state("Run", clip("run"))
                                                        .when("State", 11)
                                                        .state("Happy", clip("happy"))
                                                        .when("State", 12)
                                                        .state("Sad", clip("sad"))
                                                        .when("State", 13)
                                                        .build());
    return holder;
}

// Prepares a success screen with its button and particles, but leaves the reward text created and
// not assigned. Tests that need the level to advance assign countAdding themselves, and another
// relies on its absence.
struct Success : ::testing::Test {
    ShellScene s;
    Text* count = nullptr;
    Button* next = nullptr;
    ParticleEffect* party = nullptr;
    void SetUp() override {
        // These options are set before load() because the scene is built from them.
        s.levels = 5;
        s.withAudio = true;
        s.load();
        s.h.frame();
        GameObject& screen = s.success->gameObject();
        count = &s.scene().createObject("Count", &screen).addComponent<Text>();
        next = &s.scene().createObject("Next", &screen).addComponent<Button>();
        ParticleSettings quiet;
        // With playOnAwake off, the particles run only if the screen starts them, which is what
        // the celebration check depends on.
        quiet.playOnAwake = false;
        party = &s.scene().createObject("Party", &screen).addComponent<ParticleEffect>(quiet);
        s.success->originalBtn = next;
        s.success->celebrationParticle = party;
    }
};
}  // namespace

TEST_F(Success, ShowingItShowsTheRewardAdvancesTheLevelAndCelebrates) {
    // The shown level and the level index are separate counters. They start at 2 and 1 here, and
    // one showing moves each up by one, to 3 and 2.
    s.store().setInt("LvlDisplay", 2);
    s.store().setInt("Level", 1);
    s.success->countAdding = count;
    s.success->finalCoins = 1234;
    // The text and the amount are in place before this line, since the work happens while the
    // screen is being switched on.
    s.success->gameObject().setActive(true);
    EXPECT_EQ(count->text(), "1234");
    EXPECT_EQ(LevelManager::LevelDisplay(s.scene()), 3);
    EXPECT_EQ(LevelManager::LevelIndex(s.scene()), 2);
    EXPECT_EQ(s.played(), std::vector<std::string>{"complete"});
    EXPECT_TRUE(party->isPlaying());
}

TEST_F(Success, ShowingItPutsTheFigureInItsWinPose) {
    game::AnimationStatesHolder& figure = posingFigure(s.scene(), s.success->gameObject());
    s.success->animPlayerWin = &figure;
    s.success->gameObject().setActive(true);
    // The animator gets a frame to act on the new value before its current state is read.
    s.h.frame();
    EXPECT_EQ(figure.MainAnimator->getInteger("State"), 12);
    EXPECT_EQ(figure.MainAnimator->currentState(), "Happy");
}

TEST_F(Success, TheFlyInMessageStartsFromThePivot) {
    UiManager::setTotalCoins(10);
    s.success->finalCoins = 5;
    GameObject& screen = s.success->gameObject();
    EXPECT_FALSE(screen.sendMessage("SetValuesOriginal")) << "no one listens while it is hidden";
    screen.setActive(true);
    // Without a pivot the message is taken and nothing flies.
    EXPECT_TRUE(screen.sendMessage("SetValuesOriginal"));
    // Without a pivot the coins are not credited either, so the total stays at 10. Once one is
    // assigned, the same message adds the reward of 5 and makes 15.
    EXPECT_EQ(UiManager::TotalCoins(), 10);
    EXPECT_FALSE(s.coinAnim->isPlaying());

    s.success->pivotForCoins =
        &s.scene().createObject("Pivot", &screen).addComponent<RectTransform>();
    EXPECT_TRUE(screen.sendMessage("SetValuesOriginal"));
    EXPECT_EQ(UiManager::TotalCoins(), 15);
    EXPECT_TRUE(s.coinAnim->isPlaying());
    // One extra letter is enough for the message to be refused, so names are not matched by their
    // beginning.
    EXPECT_FALSE(screen.sendMessage("SetValuesOriginals"));
}

// Leaving countAdding unset skips the level step but not the sound: the display level stays at 2
// while "complete" still plays.
TEST_F(Success, WithoutARewardTextTheLevelDoesNotAdvance) {
    s.store().setInt("LvlDisplay", 2);
    s.success->gameObject().setActive(true);
    EXPECT_EQ(LevelManager::LevelDisplay(s.scene()), 2);
    EXPECT_EQ(s.played(), std::vector<std::string>{"complete"});
}

TEST_F(Success, ContinuePressedTwiceReloadsOnce) {
    s.success->gameObject().setActive(true);
    // The method is called directly, so the disabled button cannot be what stops the second call.
    // The guard has to be in the method itself.
    s.success->MoveToNextLevel();
    EXPECT_FALSE(next->interactable());
    EXPECT_TRUE(next->gameObject().activeSelf());
    s.success->MoveToNextLevel();
    // Ten frames leave room for a second reload to show up, if one had been queued.
    s.h.frames(10);
    EXPECT_EQ(s.reloads(), 1);
}

TEST_F(Success, CoinsFlyInFromAScreenPoint) {
    UiManager::setTotalCoins(100);
    s.success->finalCoins = 60;
    RectTransform& from = s.scene().createObject("From").addComponent<RectTransform>();
    s.success->SetValuesOriginal(from);
    // The total is credited at once, 100 + 60, while the coins are still flying. The text on
    // screen is only checked 0.55 seconds later.
    EXPECT_EQ(UiManager::TotalCoins(), 160);
    EXPECT_TRUE(s.coinAnim->isPlaying());
    s.h.advance(0.55);
    EXPECT_EQ(s.coinText->text(), "160");
}

TEST(GameOverScreen, ShowingItPlaysTheFailSoundAndShowsTheCoins) {
    ShellScene s;
    s.withAudio = true;
    s.load();
    s.h.frame();
    GameObject& o = s.scene().createObject("GameOver");
    // The object is hidden before the component is added, so that its first showing comes after
    // the text, the amount and the figure have been assigned.
    o.setActive(false);
    auto& over = o.addComponent<game::GameOverCanvas>();
    Text& t = s.scene().createObject("Count", &o).addComponent<Text>();
    over.countAdding = &t;
    over.finalCoins = 321;
    game::AnimationStatesHolder& figure = posingFigure(s.scene(), o);
    over.animPlayerWin = &figure;
    o.setActive(true);
    EXPECT_EQ(t.text(), "321");
    EXPECT_EQ(over.valueShown(), 321);
    EXPECT_EQ(s.played(), std::vector<std::string>{"fail"});
    s.h.frame();
    EXPECT_EQ(figure.MainAnimator->currentState(), "Sad");
}

namespace {
// Records which callbacks the settings screen fires, in order. The object stays hidden until all
// four are registered, because showing it already fires one for each setting.
struct Settings : ::testing::Test {
    ShellScene s;
    game::SettingScreen* screen = nullptr;
    std::vector<std::string> shown;
    void open() {
        s.withAudio = true;
        s.load();
        s.h.frame();
        GameObject& o = s.scene().createObject("Settings");
        o.setActive(false);
        screen = &o.addComponent<game::SettingScreen>();
        screen->soundOn.add([this] { shown.push_back("soundOn"); });
        screen->soundOff.add([this] { shown.push_back("soundOff"); });
        screen->hapticOn.add([this] { shown.push_back("hapticOn"); });
        screen->hapticOff.add([this] { shown.push_back("hapticOff"); });
        o.setActive(true);
    }
};
}  // namespace

TEST_F(Settings, ShowingItShowsBothSettings) {
    // A stored 1 means vibration is off. The sound key is left unset, which counts as on.
    s.store().setInt("IsVibrateOn", 1);
    open();
    EXPECT_EQ(shown, (std::vector<std::string>{"hapticOff", "soundOn"}));
}

TEST_F(Settings, TogglesStoreTheInvertedValuesAndShowTheNewState) {
    open();
    // Drops the two entries made by opening the screen, so that only the button presses are
    // compared.
    shown.clear();
    screen->OnMusicButtonPressed();
    screen->OnMusicButtonPressed();
    screen->OnVibrateButtonPressed();
    EXPECT_EQ(shown, (std::vector<std::string>{"soundOff", "soundOn", "hapticOff"}));
    // Sound was pressed twice and is on again, stored as 0. Vibration was pressed once and is off,
    // stored as 1.
    EXPECT_EQ(s.store().getInt("IsSoundOn", -1), 0);
    EXPECT_EQ(s.store().getInt("IsVibrateOn", -1), 1);
    EXPECT_TRUE(game::AudioManager::IsSoundOn());
    EXPECT_FALSE(game::AudioManager::IsVibrateOn());
    screen->PlayBtnClick();
    EXPECT_EQ(s.played(), std::vector<std::string>{"click"});
}

TEST(CoinSounds, DuringPlayACoinOnlyPulses) {
    // During Play and BeforePlay a coin pulses without a sound. In the other two states tried the
    // pulse goes with the sound: switching the sound off or disabling the source removes both,
    // while switching vibration off removes only the pulse.
    struct Case {
        GameState state;
        bool soundOff, vibrateOff, sourceDisabled;
        bool plays, pulses;
    };
    const Case cases[] = {
        {GameState::Splash, false, false, false, true, true},
        {GameState::Win, false, false, false, true, true},
        {GameState::Play, false, false, false, false, true},
        {GameState::BeforePlay, false, false, false, false, true},
        {GameState::Splash, false, true, false, true, false},
        {GameState::Splash, true, false, false, false, false},
        {GameState::Splash, false, false, true, false, false},
    };
    for (const Case& c : cases) {
        ShellScene s;
        s.withAudio = true;
        s.load();
        s.h.frame();
        GameObject& row = s.scene().createObject("Row");
        auto& coins = row.addComponent<game::CoinsScript>();
        // Two sources with different clips show that the index in the message picks the source.
        for (const char* name : {"coin0", "coin1"}) {
            auto& a = s.scene().createObject(name, &row).addComponent<AudioSource>();
            a.clip = shell_test::beep(name);
            coins.audios.push_back(&a);
        }
        auto* audio = game::AudioManager::Instance;
        // Both settings begin on in a new scene, so a single call switches one off.
        if (c.soundOff) audio->SetMusicOnOff();
        if (c.vibrateOff) audio->SetVibrateOnOff();
        if (c.sourceDisabled) coins.audios[1]->setEnabled(false);
        s.ui->setStateOfGame(c.state);

        // The message carries its argument after a colon, here index 1.
        EXPECT_TRUE(row.sendMessage("PlayThisCoinSound:1"));
        const std::vector<std::string> expected =
            c.plays ? std::vector<std::string>{"coin1"} : std::vector<std::string>{};
        EXPECT_EQ(s.played(), expected) << static_cast<int>(c.state);
        const auto& calls = s.scene().system<Vibration>().calls();
        // This has to be an ASSERT, since front() on an empty list is undefined.
        ASSERT_EQ(calls.size(), c.pulses ? 1u : 0u) << static_cast<int>(c.state);
        if (c.pulses) {
            EXPECT_EQ(calls.front().milliseconds, Vibration::kShortPulseMs);
        }
    }
}

TEST(CoinSounds, UnknownIndicesAndMessagesAreIgnored) {
    ShellScene s;
    s.withAudio = true;
    s.load();
    s.h.frame();
    GameObject& row = s.scene().createObject("Row");
    auto& coins = row.addComponent<game::CoinsScript>();
    // The row has no sources at all, so even index 0 is out of range. Neither call may sound or
    // pulse.
    coins.PlayThisCoinSound(0);
    coins.PlayThisCoinSound(-1);
    // An argument that is not a number makes the message count as not taken, just like an unknown
    // name.
    EXPECT_FALSE(row.sendMessage("PlayThisCoinSound:x"));
    EXPECT_FALSE(row.sendMessage("Hit"));
    EXPECT_TRUE(s.played().empty());
    EXPECT_TRUE(s.scene().system<Vibration>().calls().empty());
}

TEST(UpgradeButton, SetsItsPartsAndRejectsAStateWithoutAPicture) {
    testing_support::Headless h;
    game::UpgradeBtnProperties* b = nullptr;
    RawImage* img = nullptr;
    Text* level = nullptr;
    Text* coins = nullptr;
    // The pointers are filled in while the scene is being built and used after the load, so they
    // are declared outside and captured by reference.
    h.load([&](Scene& s) {
        GameObject& o = s.createObject("Upgrade");
        b = &o.addComponent<game::UpgradeBtnProperties>();
        img = &o.addComponent<RawImage>();
        level = &s.createObject("Level", &o).addComponent<Text>();
        coins = &s.createObject("Coins", &o).addComponent<Text>();
        b->imgBtn = img;
        b->levelTxt = level;
        b->coinTxt = coins;
        // Two pictures make 0 and 1 the valid states, so 2 is the first one past the end.
        for (const char* name : {"locked", "open"}) {
            auto t = std::make_shared<Texture>();
            t->name = name;
            b->stateSprites.push_back(t);
        }
    });
    h.frame();
    b->SetLevelTxtValue("Lv 3");
    b->SetCoinTxtValue("250");
    b->SetStateCoinValue(1);
    EXPECT_EQ(level->text(), "Lv 3");
    EXPECT_EQ(coins->text(), "250");
    EXPECT_EQ(img->texture->name, "open");
    // An unknown state throws here, unlike the coin row, which ignores an unknown index.
    EXPECT_THROW(b->SetStateCoinValue(2), std::out_of_range);
}

// A dialog opened over another blocking screen must leave that screen
// blocking when it closes, and the last one down gives the board its taps back.
TEST(BlockSceneTaps, EachScreenPutsBackWhatItFound) {
    testing_support::Headless h;
    EventSystem& es = h.scene.createObject("EventSystem").addComponent<EventSystem>();
    GameObject& endScreen = h.scene.createObject("EndScreen");
    endScreen.addComponent<game::BlockSceneTaps>();
    GameObject& dialog = h.scene.createObject("Dialog");
    dialog.addComponent<game::BlockSceneTaps>();
    // Both screens are put away before the test starts, and the check that follows confirms that
    // taps begin unblocked.
    dialog.setActive(false);
    endScreen.setActive(false);
    h.frame();
    ASSERT_FALSE(es.sceneTapsBlockedByUi);

    endScreen.setActive(true);
    EXPECT_TRUE(es.sceneTapsBlockedByUi);
    // The dialog opens while taps are already blocked, so on closing it must restore true. Simply
    // clearing the flag would open the board under the end screen.
    dialog.setActive(true);
    dialog.setActive(false);
    EXPECT_TRUE(es.sceneTapsBlockedByUi) << "the end screen is still up";
    endScreen.setActive(false);
    EXPECT_FALSE(es.sceneTapsBlockedByUi);
}

TEST(StageWithScreen, TheStageIsUpExactlyWhileItsScreenIs) {
    testing_support::Headless h;
    GameObject& stage = h.scene.createObject("Stage");
    GameObject& screen = h.scene.createObject("Screen");
    // The stage is a separate object and not a child of the screen, so hiding the screen would not
    // hide it without this component.
    screen.addComponent<game::StageWithScreen>().stage = &stage;
    h.frame();
    EXPECT_TRUE(stage.activeSelf());
    screen.setActive(false);
    EXPECT_FALSE(stage.activeSelf());
    screen.setActive(true);
    EXPECT_TRUE(stage.activeSelf());
}
