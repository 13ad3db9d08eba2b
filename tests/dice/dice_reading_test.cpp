/*
 * Drops prepared dice into a small board world and follows each from its reading to the moves
 * counter. Once its settling time is over, a player's die adds its value to stepsTomove and takes
 * a number from checkDice. About a tenth of a second later the roll closes: checkDice returns to
 * 0, the dice leave dropDiceList and the sum display appears, or the dice button if the sum is 0.
 * The sum display then slides together and hands RemainMoves to ShowMovesText. Enemy and pet dice
 * take other ways through the same steps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/view/mesh_filter.h"
#include "game/combat/enemy_behaviour.h"
#include "tests/dice/dice_fixture.h"

namespace {

using dice_testing::DiceWorld;
using dice_testing::StillDie;

// Compares addresses and never looks into d, so the answer does not depend on the state of the die
// itself.
bool listed(const DiceWorld& w, const game::DiceDrop* d) {
    const auto& list = w.dm->dropDiceList;
    return std::any_of(list.begin(), list.end(),
                       [d](const eng::Ref<game::DiceDrop>& r) { return r.get() == d; });
}

// Frames until the die has been read (it stops asking to be read).
int framesUntilRead(DiceWorld& w, const game::DiceDrop& d) {
    // Both conditions must hold, the time passed and checkIt cleared. The cap of 400 frames ends
    // the wait for a die that is never read; callers then fail on their own expectations. A die
    // already read gives 0.
    int n = 0;
    while (!(d.timer > game::DiceDrop::kReadAfter && !d.checkIt) && n < 400) {
        w.h.frame();
        ++n;
    }
    return n;
}

struct FaceCase {
    const char* name;
    // Given in order as marker name, kind, for an enemy, a pet's, and whether the marker is active
    // from the start.
    StillDie die;
    bool dropKindRecord;  // the die's kind has no face record
    // Steps added for a player's die, or the moves written to the enemy for an enemy's die.
    int expected;
};

// One die is thrown per case, so the step count after the reading is the value of that die alone.
class FaceValue : public ::testing::TestWithParam<FaceCase> {};

TEST_P(FaceValue, IsTheFaceLevelPlusOneForPlayerDiceAndThePlainNumberForEnemies) {
    const FaceCase& c = GetParam();
    DiceWorld w;
    // Markers count from 1 and diceProperty from 0. Level 5 on index 3 makes marker "4" worth 5 +
    // 1 = 6 for the player, while an enemy's red die still reads 4.
    w.dm->DiceUpg[0].diceProperty[3].num = 5;  // the red die's face 3, marker "4"
    if (c.dropKindRecord) {
        auto& kinds = w.dm->DiceUpg;
        kinds.erase(std::remove_if(kinds.begin(), kinds.end(),
                                   [&](const game::DiceUps& k) { return k.type == c.die.type; }),
                    kinds.end());
    }
    game::EnemyBehaviour* foe = nullptr;
    StillDie still = c.die;
    game::DiceDrop& die = w.drop(still, 0.0f);
    if (still.forEnemy) {
        foe = &w.scene().createObject("Enemy").addComponent<game::EnemyBehaviour>();
        // Starts at a value no case expects, so an expected 0 proves that the reading wrote it.
        foe->moves = -1;
        die.enemy = foe;
    }
    framesUntilRead(w, die);
    if (foe) {
        EXPECT_EQ(foe->moves, c.expected);
        EXPECT_EQ(w.gm->stepsTomove, 0);
        EXPECT_EQ(w.dm->checkDice, 0) << "enemy dice do not count";
    } else {
        EXPECT_EQ(w.gm->stepsTomove, c.expected);
        EXPECT_EQ(w.walker->RemainMoves, c.expected);
        // A die worth 0 still takes its number; otherwise a roll with such a die could not be
        // counted to its end.
        EXPECT_EQ(die.DiceNo, 1);
        // The value text belongs to the kind's record, so there is none to look at once the record
        // is erased.
        if (!c.dropKindRecord) {
            EXPECT_EQ(game::DiceDrop::calTxt(c.die.type)->text(), std::to_string(c.expected));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Dice, FaceValue,
    ::testing::Values(FaceCase{"UpgradedRedFace", {"4", game::DiceType::Red}, false, 6},
                      FaceCase{"PlainBlueFace", {"4", game::DiceType::Blue}, false, 4},
                      FaceCase{"EnemyIgnoresLevels", {"4", game::DiceType::Red, true}, false, 4},
                      FaceCase{"EnemyTopFace", {"6", game::DiceType::Red, true}, false, 6},
                      FaceCase{"NotAFace", {"Cube", game::DiceType::Red}, false, 0},
                      FaceCase{"EnemyNotAFace", {"7", game::DiceType::Red, true}, false, 0},
                      FaceCase{"KindWithoutRecord", {"2", game::DiceType::Violet}, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DieReading, WaitsForTheSettlingTimeAndRetriesUntilTheRayHits) {
    DiceWorld w;
    game::DiceDrop& die = w.drop({"3", game::DiceType::Red, false, false, false}, 0.0f);
    // This is past the settling time, so the inactive marker is what keeps the die unread.
    w.h.advance(2.5);
    EXPECT_TRUE(die.checkIt) << "a ray that meets nothing is tried again";
    EXPECT_EQ(w.dm->checkDice, 0);
    die.gameObject().transform().find("3")->gameObject().setActive(true);
    w.h.frame();
    EXPECT_FALSE(die.checkIt);
    EXPECT_EQ(w.dm->checkDice, 1);
    EXPECT_EQ(w.gm->stepsTomove, 3);
}

TEST(DieReading, ReadsInTheFirstFrameAfterTheSettlingTime) {
    DiceWorld w;
    game::DiceDrop& die = w.drop({"2"}, 0.0f);
    const double thrown = w.scene().time().time;
    framesUntilRead(w, die);
    const double readAt = w.scene().time().time - thrown;
    EXPECT_GT(readAt, game::DiceDrop::kReadAfter);
    // The reading may come a few frames late at most. The lower bound catches a die read while it
    // could still be rolling.
    EXPECT_LT(readAt, game::DiceDrop::kReadAfter + 3.0 * w.h.frameTime);
}

TEST(DieReading, FacesShowTheMarksOfTheirLevels) {
    DiceWorld w;
    // Each mesh is its own object, so comparing pointers tells the marks apart. Nine of them make
    // level 7 a valid index.
    for (int level = 0; level < 9; ++level)
        w.dm->numberMesh.push_back(std::make_shared<eng::Mesh>());
    w.dm->DiceUpg[1].diceProperty[2].num = 7;
    for (bool enemy : {false, true}) {
        game::DiceDrop& die = w.drop({"1", game::DiceType::Blue, enemy}, 10.0f);
        std::vector<eng::MeshFilter*> sides;
        for (int f = 0; f < 6; ++f) {
            eng::GameObject& side = w.scene().createObject("Side", &die.gameObject());
            sides.push_back(&side.addComponent<eng::MeshFilter>());
            // The sides are attached before the die's first frame, since the marks are expected
            // after a single frame.
            die.MeshFilterSide.push_back(sides.back());
        }
        w.h.frame();
        for (int f = 0; f < 6; ++f) {
            // Face 2 was raised to level 7 and shows mesh 7; the others show the mesh of their own
            // index. An enemy's die gets no marks.
            const eng::MeshPtr expected =
                enemy ? nullptr : w.dm->numberMesh[f == 2 ? 7 : static_cast<size_t>(f)];
            EXPECT_EQ(sides[static_cast<size_t>(f)]->mesh, expected)
                << "face " << f << (enemy ? " of an enemy die" : "");
        }
    }
}

struct PairCase {
    const char* name;
    const char* first;
    const char* second;
    // Steps for both dice together; 0 stands for a roll in which neither marker is a face.
    int sum;
};

class SameFrame : public ::testing::TestWithParam<PairCase> {};

TEST_P(SameFrame, TheSecondDieClosesTheRollWithTheSum) {
    const PairCase& c = GetParam();
    DiceWorld w;
    w.dm->OnTap();  // the roll that these dice belong to
    game::DiceDrop& a = w.drop({c.first, game::DiceType::Red}, 0.0f);
    game::DiceDrop& b = w.drop({c.second, game::DiceType::Blue}, 10.0f);
    // Waiting for the second die is enough: both were dropped before the same frame, and the
    // reading numbers them 1 and 2.
    framesUntilRead(w, b);
    EXPECT_EQ(a.DiceNo, 1);
    EXPECT_EQ(b.DiceNo, 2);
    // Drops the vibrations made so far, so that the count below covers just the closing of the
    // roll.
    w.scene().system<eng::Vibration>().clearCalls();
    w.h.advance(0.12);
    EXPECT_EQ(w.dm->checkDice, 0);
    EXPECT_FALSE(listed(w, &a));
    EXPECT_FALSE(listed(w, &b));
    if (c.sum > 0) {
        EXPECT_EQ(w.gm->stepsTomove, c.sum);
        EXPECT_EQ(w.walker->RemainMoves, c.sum);
        EXPECT_TRUE(w.cal->gameObject().activeSelf());
        EXPECT_TRUE(w.cal->playEffect);
        EXPECT_FALSE(w.panel->activeSelf());
    } else {
        // All zero: the dice button comes straight back, once.
        EXPECT_EQ(w.vibrations().size(), 1u);
        EXPECT_TRUE(w.panel->activeSelf());
        EXPECT_FALSE(w.dm->isTap);
        EXPECT_FALSE(w.cal->gameObject().activeSelf());
    }
    // The search includes inactive objects, so an empty result means the dice are gone and not
    // merely hidden.
    w.h.advance(0.25);
    EXPECT_TRUE(w.scene().findObjectsOfType<game::DiceDrop>(true).empty())
        << "read dice are removed";
}

INSTANTIATE_TEST_SUITE_P(Rolls, SameFrame,
                         ::testing::Values(PairCase{"ThreeAndFour", "3", "4", 7},
                                           PairCase{"AllZero", "lid", "edge", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RollClosing, ALaterDieClosesTheRollAgainWithTheLargerTotal) {
    DiceWorld w;
    game::DiceDrop& a = w.drop({"2"}, 0.0f);
    // The gap must outlast the 0.11 s allowed for closing, or the second die would be read into
    // the first roll.
    w.h.frames(12);
    game::DiceDrop& b = w.drop({"5"}, 10.0f);
    framesUntilRead(w, a);
    w.h.advance(0.11);
    EXPECT_EQ(w.gm->stepsTomove, 2) << "the first die closed its roll alone";
    EXPECT_EQ(w.dm->checkDice, 0);
    EXPECT_TRUE(w.cal->gameObject().activeSelf());
    framesUntilRead(w, b);
    // Closing put the count back to 0, so this die is number 1 again. The steps are not put back:
    // 2 + 5 = 7.
    EXPECT_EQ(b.DiceNo, 1);
    EXPECT_EQ(w.gm->stepsTomove, 7);
    w.h.advance(0.11);
    EXPECT_EQ(w.dm->checkDice, 0);
}

class PetDie : public ::testing::TestWithParam<bool> {};

TEST_P(PetDie, NeverKeepsThePlayerDieFromClosingTheRoll) {
    const bool petFirst = GetParam();
    DiceWorld w;
    game::DiceDrop* pet = nullptr;
    game::DiceDrop* player = nullptr;
    for (int k = 0; k < 2; ++k) {
        // With petFirst true, k = 0 drops the pet's die and k = 1 the player's; with false the
        // order turns round.
        if ((k == 0) == petFirst) {
            pet = &w.drop({"6", game::DiceType::Red, false, true}, 10.0f * static_cast<float>(k));
        } else {
            player = &w.drop({"3"}, 10.0f * static_cast<float>(k));
        }
        w.h.frames(8);
    }
    // The player's die is put away when the roll closes: its reading order is
    // taken while it is still there.
    const eng::Ref<game::DiceDrop> playerDie(player);
    int playerOrder = 0;
    const double end = w.h.scene.time().unscaledTime + 2.3;
    while (w.h.scene.time().unscaledTime < end) {
        w.h.frame();
        // The reference empties when the die is destroyed, and playerOrder then keeps the last
        // number seen.
        if (const game::DiceDrop* d = playerDie.get()) playerOrder = d->DiceNo;
    }
    EXPECT_EQ(w.gm->stepsTomove, 3) << "a pet's die adds nothing";
    EXPECT_EQ(w.dm->checkDice, 0);
    // Closed, slid together and handed over to the moves counter.
    EXPECT_TRUE(w.dm->ShowMovesText->gameObject().activeSelf());
    EXPECT_EQ(w.dm->ShowMovesText->text(), "3");
    // The pet's die takes no number, even when it is read first.
    EXPECT_EQ(playerOrder, 1);
    EXPECT_FALSE(pet->checkIt);
    EXPECT_TRUE(listed(w, pet)) << "a pet's die stays on the board";
    EXPECT_TRUE(pet->gameObject().activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Order, PetDie, ::testing::Bool(), [](const auto& info) {
    return info.param ? "PetReadFirst" : "PlayerReadFirst";
});

TEST(RollClosing, WaitsWhileThePlayerFightsAndTheNextRollCountsOn) {
    DiceWorld w;
    w.walker->isFighting = true;
    game::DiceDrop& first = w.drop({"4"}, 0.0f);
    framesUntilRead(w, first);
    w.h.advance(0.12);
    EXPECT_EQ(w.dm->checkDice, 1);
    EXPECT_FALSE(w.cal->gameObject().activeSelf());

    w.walker->isFighting = false;
    // Only the steps are cleared here. The count of read dice stays at 1 from the held roll, which
    // is why the next die becomes number 2.
    w.gm->stepsTomove = 0;
    game::DiceDrop& next = w.drop({"2"}, 10.0f);
    framesUntilRead(w, next);
    EXPECT_EQ(next.DiceNo, 2);
    w.h.advance(0.12);
    EXPECT_EQ(w.dm->checkDice, 0);
    EXPECT_TRUE(w.cal->gameObject().activeSelf());
}

TEST(EnemyDie, LeavesTheDiceInPlayAfterItsReading) {
    DiceWorld w;
    game::DiceDrop& die = w.drop({"5", game::DiceType::Red, true}, 0.0f);
    w.h.frame();
    EXPECT_TRUE(listed(w, &die));
    framesUntilRead(w, die);
    w.h.advance(0.12);
    EXPECT_FALSE(listed(w, &die));
    // The die still exists here, switched off and out of the list; it is destroyed a little later.
    EXPECT_FALSE(die.enabled());
    w.h.advance(0.25);
    EXPECT_TRUE(w.scene().findObjectsOfType<game::DiceDrop>(true).empty());
}

class SumDisplay : public ::testing::TestWithParam<float> {};

TEST_P(SumDisplay, SlidesTogetherInTwentyFramesWhateverTheFrameTime) {
    DiceWorld w(0, GetParam());
    w.dm->totalDice = {"a", "b"};
    w.walker->RemainMoves = 9;
    w.grid->spacing = {0.0f, 0.0f};
    w.cal->speed = 5.0f;
    // Switching the object on lights one text for each entry of totalDice at once, before a frame
    // has run.
    w.cal->gameObject().setActive(true);
    w.cal->playEffect = true;
    EXPECT_TRUE(w.cal->diceTxts[0]->activeSelf());
    EXPECT_TRUE(w.cal->diceTxts[1]->activeSelf());
    EXPECT_FALSE(w.cal->diceTxts[2]->activeSelf());
    // One frame short of the end. The vertical spacing has moved by the speed in each frame, 19
    // times 5 making 95, so the slide counts frames and not seconds.
    w.h.frames(19);
    EXPECT_TRUE(w.cal->gameObject().activeSelf());
    EXPECT_EQ(w.grid->spacing, eng::vec2(-90.5f, -95.0f));
    EXPECT_FALSE(w.dm->ShowMovesText->gameObject().activeSelf());
    w.h.frame();
    EXPECT_FALSE(w.cal->gameObject().activeSelf());
    EXPECT_FALSE(w.cal->playEffect);
    EXPECT_EQ(w.grid->spacing, eng::vec2(0.0f, 0.0f)) << "hidden, the layout gets its spacing back";
    EXPECT_TRUE(w.dm->ShowMovesText->gameObject().activeSelf());
    EXPECT_EQ(w.dm->ShowMovesText->text(), "9");
    EXPECT_TRUE(w.pop->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, SumDisplay, ::testing::Values(1.0f / 60.0f, 1.0f / 30.0f),
                         [](const auto& info) { return info.index == 0 ? "At60" : "At30"; });

}  // namespace
