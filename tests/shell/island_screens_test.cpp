// The play, success and game-over screens and the sum display as the island
// builds them: the drag controls beside the board's own taps and pans, the
// end screens with their figure, reward and coin flight, and the sum display's
// slots for the dice actually thrown, pets' dice included.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/motion/animation.h"
#include "engine/motion/animator.h"
#include "engine/motion/particle_effect.h"
#include "engine/services/audio_system.h"
#include "engine/services/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/view/camera.h"
#include "game/board/camera_movement.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/dice/dice_manager.h"
#include "game/dice/show_calculation.h"
#include "game/shell/game_over_canvas.h"
#include "game/shell/persistent_canvas.h"
#include "game/shell/play_canvas.h"
#include "game/shell/success_canvas.h"
#include "game/shell/ui_manager.h"
#include "game/util/presentation/animation_states_holder.h"
#include "game/util/input/drag_controller.h"
#include "tests/testing/headless.h"

using game::GameState;
using game::UiManager;
using namespace eng;

namespace {

const std::string kIsland = std::string(STEPSTONE_CONTENT_DIR) + "/island.json";

struct IslandScreens : ::testing::Test {
    testing_support::Headless h;
    // Counts how often the scene was built: 1 after start(), 2 after one restart.
    int loads = 0;

    // Builds the island and runs until play has begun. The loader runs again on each reload, and
    // the island data is captured once, so a reload doesn't read the file again.
    void start() {
        // Fixed before loading because the tests use literal screen positions: x = 270 is the
        // middle of 540, and y = 700 lies above the middle of 960.
        h.scene.input().setScreenSize({540.0f, 960.0f});
        h.load([this, data = content::loadIslandFile(kIsland)](Scene& s) {
            ++loads;
            content::islandScene(data)(s);
        });
        ASSERT_TRUE(h.runUntil([] { return UiManager::IsPlaying(); }, 600));
        // The goal banner test counts on this half second: its clip must still be playing when
        // start() returns. A longer wait here can break that test.
        h.advance(0.5);
    }
    // Looked up at each call, so that after a reload it gives the current manager and not one kept
    // from before.
    UiManager& ui() { return *UiManager::Instance; }
    game::PlayCanvas& play() { return *ui().allCanvas.playArea; }
    std::vector<std::string> played() {
        std::vector<std::string> out;
        for (const auto& r : h.scene.system<AudioSystem>().played()) out.push_back(r.clip);
        return out;
    }
    // The ending as the level flow asks for it: a wait of one second, then
    // the routine raises the event that shows the screen; runs to that frame.
    void end(GameState state) {
        ui().setTimer(1.0f);
        ui().setStateOfGame(state);
        // Any state other than Win is taken to mean the game-over screen, so pass only Win or
        // Loss.
        GameObject& screen = state == GameState::Win ? ui().allCanvas.success->gameObject()
                                                     : ui().allCanvas.gameOver->gameObject();
        ASSERT_TRUE(h.runUntil([&] { return screen.activeInHierarchy(); }, 120));
    }
    // The tile under the walker lights its reach of `steps`; returns a lit
    // plain tile other than his own.
    game::Node* lightTiles(int steps) {
        game::GameManager* gm = game::GameManager::Instance;
        game::Follower* w = gm->playerScript.get();
        // The manager and the walker each hold a step count. Both get the same value before
        // checkAvability() works out the reach, so the two agree.
        gm->stepsTomove = steps;
        w->RemainMoves = steps;
        w->checkAvability();
        h.advance(0.5);
        for (const auto& n : gm->nodes) {
            if (n && n->isClickable && n.get() != gm->PSnode.get() && !n->isSpecial) return n.get();
        }
        // Null when nothing suitable is lit; callers have to check before using the tile.
        return nullptr;
    }
    vec2 screenOf(const game::Node& n) {
        // Depends on where the camera is at this moment, so call it once the camera has come to
        // rest and tap before it moves again.
        return vec2(Camera::main(h.scene)->worldToScreenPoint(n.Tpoint->transform().position()));
    }
};

}  // namespace

// ---- Play screen -------------------------------------------------------------

TEST_F(IslandScreens, TheMarkerFollowsAPressAndTheReleaseClearsTheDragDirection) {
    start();
    game::PlayCanvas& p = play();
    ASSERT_TRUE(p.dragControls);
    ASSERT_TRUE(p.handleParent && p.handleToMove);
    // Turns the marker on and, with it, the clearing of the direction on release. The next test
    // covers the same gesture with it off.
    p.isVideo = true;
    std::vector<vec3> published;
    p.dragControls->mainDrag.add([&](vec3 d) { published.push_back(d); });

    // Over open water in the upper half, clear of every widget.
    const vec2 from{270.0f, 700.0f}, to{270.0f, 780.0f};
    h.press(from);
    h.frame();
    // The marker's alpha gets 0.15 s to reach its end value, here and again after the release.
    h.advance(0.15);
    EXPECT_NEAR(p.handleToMove->color().a, 1.0f, 1e-4f);
    const vec2 marker = p.handleParent->screenRect().center();
    EXPECT_NEAR(marker.x, from.x, 1.0f);
    EXPECT_NEAR(marker.y, from.y, 1.0f);

    // Moves 80 units in four steps of 20, one frame each, so the controls see a continuing drag
    // and not a single jump.
    for (int i = 1; i <= 4; ++i) {
        h.moveTo(from + (to - from) * (static_cast<float>(i) / 4.0f));
        h.frame();
    }
    ASSERT_FALSE(published.empty());
    // The island's controls map screen up to the world's forward axis.
    EXPECT_NEAR(published.back().z, 1.0f, 1e-4f);
    EXPECT_GT(glm::length(p.dragControls->DirectionMain()), 0.5f);
    EXPECT_NEAR(p.handleParent->screenRect().center().y, to.y, 1.0f);

    h.release(to);
    h.frame();
    // Compared exactly, because the release must reset the direction to zero and not merely let it
    // shrink.
    EXPECT_EQ(p.dragControls->DirectionMain(), vec3(0.0f));
    h.advance(0.15);
    EXPECT_NEAR(p.handleToMove->color().a, 0.0f, 1e-4f);
}

TEST_F(IslandScreens, WithoutTheMarkerAReleaseLeavesTheDragDirectionAlone) {
    start();
    game::PlayCanvas& p = play();
    // Off is what the island starts with; the test depends on that and doesn't set it itself.
    ASSERT_FALSE(p.isVideo);
    const vec2 from{270.0f, 700.0f};
    h.press(from);
    h.frame();
    for (int i = 1; i <= 3; ++i) {
        h.moveTo(from + vec2(0.0f, 30.0f * static_cast<float>(i)));
        h.frame();
    }
    h.release(from + vec2(0.0f, 90.0f));
    h.frame();
    // The last direction outlives the release here, in contrast to the test above, so code that
    // reads it can't take a nonzero value to mean that a finger is down.
    EXPECT_NE(p.dragControls->DirectionMain(), vec3(0.0f));
    EXPECT_NEAR(p.handleToMove->color().a, 0.0f, 1e-4f);
}

// The island is no drag game: with the drag controls live and the marker on,
// a tap on a lit tile still starts the walk and a drag still pans the board.
TEST_F(IslandScreens, TheDragControlsTakeNeitherTheTileTapsNorTheCameraPans) {
    start();
    play().isVideo = true;
    int drags = 0;
    play().dragControls->mainDrag.add([&](vec3) { ++drags; });
    game::GameManager* gm = game::GameManager::Instance;
    game::Follower* w = gm->playerScript.get();

    // Only makes sure that some tile is lit. The tile to tap is chosen after the pan, so the
    // result isn't kept.
    ASSERT_NE(lightTiles(3), nullptr);
    game::CameraMovement* cam = gm->camMoveScript.get();
    ASSERT_TRUE(cam && cam->isActiveAndEnabled());
    GameObject* focus = cam->showCam.get();
    ASSERT_NE(focus, nullptr);
    // The pan is measured on the object the camera follows, not on the camera itself.
    const vec3 before = focus->transform().position();
    const vec2 from{270.0f, 600.0f};
    h.press(from);
    h.frame();
    // Ten steps of 12 units sideways, 120 in all.
    for (int i = 1; i <= 10; ++i) {
        h.moveTo(from + vec2(12.0f * static_cast<float>(i), 0.0f));
        h.frame();
    }
    h.release(from + vec2(120.0f, 0.0f));
    h.frame();
    h.advance(0.5);
    // Both must have heard the same gesture: the drag controls published it and the board still
    // moved.
    EXPECT_GT(drags, 0);
    EXPECT_GT(glm::length(focus->transform().position() - before), 1.0f) << "the board pans";

    // Back over the player, then a tap on a lit tile.
    cam->resetButtonClick();
    // The camera needs time to return before screenOf() is used, or the tap would land where the
    // tile no longer is.
    h.advance(1.0);
    game::Node* target = nullptr;
    // Without a break this keeps the last lit plain tile, whereas lightTiles() returns the first.
    for (const auto& n : gm->nodes) {
        if (n && n->isClickable && n.get() != gm->PSnode.get() && !n->isSpecial) target = n.get();
    }
    ASSERT_NE(target, nullptr);
    h.tap(screenOf(*target));
    EXPECT_FALSE(w->waypoints.empty()) << "the tap on the lit tile starts the walk";
    // Having waypoints shows only that the walk began; the player's node becoming the target shows
    // that he arrived at the tile tapped.
    EXPECT_TRUE(h.runUntil([&] { return gm->PSnode.get() == target; }, 900));
}

TEST_F(IslandScreens, TheGoalBannerPopsAsPlayStarts) {
    start();
    ASSERT_TRUE(play().goalAnim && play().roundAnim);
    // Play started half a second ago; the round banner is for countdowns only.
    EXPECT_TRUE(play().goalAnim->isPlaying());
    EXPECT_FALSE(play().roundAnim->isPlaying());
    // About three seconds after play began the clip must be over and have left the banner at scale
    // zero, so that it no longer covers the board.
    h.advance(2.5);
    EXPECT_FALSE(play().goalAnim->isPlaying());
    EXPECT_EQ(play().goalAnim->transform().localScale(), vec3(0.0f));
}

// ---- End screens ---------------------------------------------------------------

TEST_F(IslandScreens, AWinShowsTheCheeringFigureAndFliesTheRewardIn) {
    start();
    game::SuccessCanvas* success = ui().allCanvas.success.get();
    ASSERT_NE(success, nullptr);
    ASSERT_TRUE(success->animPlayerWin && success->pivotForCoins && success->countAdding);
    // The figure's stage rides on the main camera, so the world's drawing
    // (confetti included) shows it in the screen's window.
    GameObject& stage = *success->animPlayerWin->gameObject().parentObject();
    ASSERT_EQ(stage.parentObject(), &Camera::main(h.scene)->gameObject());
    EXPECT_FALSE(success->gameObject().activeInHierarchy());
    EXPECT_FALSE(stage.activeInHierarchy()) << "nothing in front of the camera during play";

    UiManager::setTotalCoins(500);
    // Set before the screen comes up, since the amount is already expected on it in the frame it
    // appears.
    success->finalCoins = 120;
    end(GameState::Win);
    ASSERT_TRUE(success->gameObject().activeInHierarchy());
    ASSERT_TRUE(stage.activeInHierarchy());
    const Animator& figure = *success->animPlayerWin->MainAnimator;
    // Compared with the holder's own value and not a literal, so the states can be renumbered. The
    // state name below then shows that the animator really got there.
    EXPECT_EQ(figure.getInteger("State"), success->animPlayerWin->AnimationStates.happyState);
    EXPECT_EQ(figure.currentState(), "Cheer");
    EXPECT_EQ(success->countAdding->text(), "120");
    EXPECT_TRUE(success->celebrationParticle->isPlaying());
    EXPECT_GT(success->celebrationParticle->aliveCount(), 0u);
    const std::vector<std::string> sounds = played();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "success"), sounds.end());

    // The reward pops, then its coins fly to the total, which counts up to it.
    h.advance(0.6);
    // The payment falls between 0.6 s and 0.85 s after the screen appears: the total is still 500
    // here and 500 + 120 = 620 at the next check.
    EXPECT_EQ(UiManager::TotalCoins(), 500);
    h.advance(0.25);
    EXPECT_EQ(UiManager::TotalCoins(), 620);
    const Animation& coins = *play().coinAnims.front();
    EXPECT_TRUE(coins.isPlaying());
    // The coins have to set off from the success screen's pivot, though their animation belongs to
    // the play screen.
    const vec2 pivot = success->pivotForCoins->canvasPosition();
    EXPECT_NEAR(coins.getComponent<RectTransform>()->canvasPosition().x, pivot.x, 0.5f);
    EXPECT_NEAR(coins.getComponent<RectTransform>()->canvasPosition().y, pivot.y, 0.5f);
    const Text& total = *ui().allCanvas.persistent->coinTxt;
    // The stored total changes in one go while the text lags behind, reaching 620 only when the
    // flight's clip has run its length.
    EXPECT_NE(total.text(), "620");
    h.advance(coins.length());
    EXPECT_EQ(total.text(), "620");
    // Read again after the flight, because a second payment would have made it 740.
    EXPECT_EQ(UiManager::TotalCoins(), 620) << "the reward flies in once";
}

TEST_F(IslandScreens, ContinueOnTheSuccessScreenReloadsTheIslandOnce) {
    start();
    end(GameState::Win);
    game::SuccessCanvas& success = *ui().allCanvas.success;
    // Taken before the first tap, which may already bring the screen down; both taps then hit the
    // same spot.
    const vec2 at = success.originalBtn->getComponent<RectTransform>()->screenRect().center();
    h.tap(at);
    h.tap(at);
    h.advance(0.5);
    // One load from start() and one from the button. A second tap that counted would make it
    // three.
    EXPECT_EQ(loads, 2);
    // Asks ui() again because `success` refers to the screen from before the reload.
    EXPECT_FALSE(ui().allCanvas.success->gameObject().activeInHierarchy());
}

TEST_F(IslandScreens, ALossShowsTheSlumpedFigureAndRetryStartsAgain) {
    start();
    game::GameOverCanvas* over = ui().allCanvas.gameOver.get();
    ASSERT_NE(over, nullptr);
    ASSERT_TRUE(over->animPlayerWin && over->countAdding);
    over->finalCoins = 35;
    end(GameState::Loss);
    ASSERT_TRUE(over->gameObject().activeInHierarchy());
    const Animator& figure = *over->animPlayerWin->MainAnimator;
    EXPECT_EQ(figure.getInteger("State"), over->animPlayerWin->AnimationStates.sadState);
    // The same two-step check as for a win: the integer was set, and the animator followed it.
    EXPECT_EQ(figure.currentState(), "Slump");
    EXPECT_EQ(over->countAdding->text(), "35");
    const std::vector<std::string> sounds = played();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "fail"), sounds.end());
    // The other screen's stage stays down.
    EXPECT_TRUE(over->animPlayerWin->gameObject().activeInHierarchy());
    EXPECT_FALSE(ui().allCanvas.success->animPlayerWin->gameObject().activeInHierarchy());

    Button* retry = nullptr;
    // Ends with the last button found, so a button added after it on this screen would be tapped
    // in its place.
    for (Button* b : over->gameObject().getComponentsInChildren<Button>(true)) retry = b;
    ASSERT_NE(retry, nullptr);
    const vec2 at = retry->getComponent<RectTransform>()->screenRect().center();
    h.tap(at);
    h.tap(at);
    // Waits for both conditions, since IsPlaying() alone could still be answered by the round
    // being left.
    ASSERT_TRUE(h.runUntil([&] { return loads == 2 && UiManager::IsPlaying(); }, 120));
    EXPECT_EQ(loads, 2);
    // The fallback of -1 tells a missing key from a stored 0: the key must exist and be back at 0
    // after the restart.
    EXPECT_EQ(h.scene.system<KeyValueStore>().getInt("RestartGame", -1), 0);
}

TEST_F(IslandScreens, AnEndScreenKeepsPressesOffTheBoard) {
    start();
    // Lit before the screen appears. A tap on such a tile during play starts a walk, so an empty
    // path below means the end screen kept the tap.
    game::Node* target = lightTiles(3);
    ASSERT_NE(target, nullptr);
    game::Follower* w = game::GameManager::Instance->playerScript.get();
    end(GameState::Loss);
    h.tap(screenOf(*target));
    EXPECT_TRUE(w->waypoints.empty());
}

// ---- Sum display ---------------------------------------------------------------

TEST_F(IslandScreens, TheSumDisplayShowsTheSlotOfEachDieInTheRoll) {
    start();
    game::DiceManager& dm = *game::DiceManager::Instance;
    game::ShowCalculation& cal = *dm.showCal;
    // The two lists run in parallel: one names the dice, the other holds the slots that stand for
    // them.
    ASSERT_EQ(cal.slotDice.size(), cal.diceTxts.size());
    for (const std::string& die : cal.slotDice) {
        // A misspelled die name would match no roll and its slot would simply never show, so each
        // name is checked against the scene's templates.
        EXPECT_TRUE(h.scene.hasTemplate(die)) << die << " is the name of a die";
    }
    struct Case {
        std::vector<std::string> dice;
        std::vector<std::string> slots;  // shown, in the order of the roll
    };
    // The rows run in order on one display. The two-dice row has to follow the six-dice one, as it
    // checks that slots shown before are hidden again. An unknown die gets no slot and leaves the
    // others as they are.
    const Case cases[] = {
        {{"die-Red"}, {"Slot0"}},
        {{"die-Red", "die-cat"}, {"Slot0", "CatSlot"}},
        {{"die-Red", "die-Blue", "die-dog"}, {"Slot0", "Slot1", "DogSlot"}},
        {{"die-Red", "die-dog", "die-cat"}, {"Slot0", "DogSlot", "CatSlot"}},
        {{"die-Red", "die-Blue", "die-Violet", "die-Orange", "die-cat", "die-dog"},
         {"Slot0", "Slot1", "Slot2", "Slot3", "CatSlot", "DogSlot"}},
        // After the shop's rebuild the pet's slot goes with its die.
        {{"die-Red", "die-Blue"}, {"Slot0", "Slot1"}},
        {{"die-Red", "die-unknown"}, {"Slot0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dice.back() + " last of " + std::to_string(c.dice.size()));
        dm.totalDice = c.dice;
        // Activating is what makes the display take up the roll, so totalDice must be set first.
        // Switching it off at the end of each pass makes the next activation a fresh one.
        cal.gameObject().setActive(true);
        std::vector<std::string> shown, first;
        for (const auto& slot : cal.diceTxts) {
            if (slot->activeSelf()) shown.push_back(slot->name());
        }
        // The front of diceTxts must follow the roll: dog before cat gives DogSlot before CatSlot,
        // and the reverse in the row above it. The sorted comparison below ignores order and
        // catches any extra slot left showing.
        for (size_t i = 0; i < c.slots.size(); ++i) first.push_back(cal.diceTxts[i]->name());
        EXPECT_EQ(first, c.slots);
        std::vector<std::string> expected = c.slots;
        std::sort(expected.begin(), expected.end());
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, expected);
        cal.gameObject().setActive(false);
    }
}

TEST_F(IslandScreens, ARollWithAPetsDieShowsThePlayersValueAndThePetsPaw) {
    start();
    game::DiceManager& dm = *game::DiceManager::Instance;
    game::GameManager& gm = *game::GameManager::Instance;
    // Replaced before the roll button is up, so the throw uses these two dice.
    dm.totalDice = {"die-Red", "die-cat"};
    ASSERT_TRUE(h.runUntil([&] { return dm.diceCanvaObj->activeSelf(); }, 900));
    // The button is found as the first child of the dice canvas, so the order of children in the
    // content matters here.
    const vec2 button = dm.diceCanvaObj->transform()
                            .child(0)
                            ->gameObject()
                            .getComponent<RectTransform>()
                            ->screenRect()
                            .center();
    h.tap(button);
    game::ShowCalculation& cal = *dm.showCal;
    ASSERT_TRUE(h.runUntil([&] { return cal.gameObject().activeSelf(); }, 600));
    // The lookup has to find hidden objects too, because Slot1 is expected to exist but be
    // inactive.
    GameObject* red = h.scene.find("Slot0", true);
    GameObject* cat = h.scene.find("CatSlot", true);
    GameObject* blue = h.scene.find("Slot1", true);
    ASSERT_TRUE(red && cat && blue);
    EXPECT_TRUE(red->activeSelf());
    EXPECT_TRUE(cat->activeSelf());
    EXPECT_FALSE(blue->activeSelf()) << "no empty slot of a kind not thrown";
    const Text* value = red->getComponentInChildren<Text>(true);
    ASSERT_NE(value, nullptr);
    // With one ordinary die, its slot must show the whole number of steps; a value added by the
    // cat's die would make the two differ.
    EXPECT_EQ(value->text(), std::to_string(gm.stepsTomove)) << "the pet's die adds nothing";
    EXPECT_EQ(cat->getComponentInChildren<Text>(true), nullptr) << "a paw, not a number";
    EXPECT_NE(cat->transform().find("Paw"), nullptr);
}
