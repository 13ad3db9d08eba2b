// Harvesting: what a blow or a shake takes off a tree and throws out, how a
// tree loses its pieces, the restore of a tree left alone half worked, and the
// hand-over of a used-up tree to its tile.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/rigidbody.h"
#include "tests/testing/board_fixture.h"

using namespace testing_support;

namespace {

// The pair is row, then column. Tests below also read specialObjects[1][2] with these numbers
// written out, so moving the tree means changing them too.
constexpr Square kTreeAt{1, 2};

// Fixture for blows on one tree. Tests call build first, since tree and hit stay null until then,
// and then call the blow methods directly instead of walking the player over and playing the
// strike clip. Effects inside the blow show at once; those left to the tree's or the walker's own
// update are checked after a frame.
class Harvest : public ::testing::Test {
  protected:
    // A board with one tree of `hits` blows on kTreeAt and the player beside it
    // with `steps` left. `shape` adds pieces to the tree before the scene starts.
    void build(int hits, int steps, const std::function<void(eng::Scene&, game::Tree&)>& shape = {},
               BoardPlan plan = {}) {
        h.load([&](eng::Scene& s) {
            b.build(s, plan);
            t = b.addTree(s, kTreeAt, hits, game::WeaponName::Axe);
            if (shape) shape(s, *t.tree);
        });
        // Settling has to come before the blows: the board search runs in it and builds the
        // special table that the used-up tree is later expected to leave.
        b.settle(h);
        tree = t.tree;
        hit = b.walker->animScript.get();
        // Set by hand, in place of the player's arrival at the tree. Without a tree here a blow
        // does nothing, as the NoTree case shows.
        hit->tree = tree;
        b.walker->RemainMoves = steps;
    }

    // Units of `item` thrown out so far and still on their way.
    int unitsOf(game::Item item) {
        // A unit is matched by the address of the stock row it will pay into, so the count proves
        // which kind was thrown and that it points at the fixture's own row.
        int n = 0;
        for (game::DSjump* j : h.scene.findObjectsOfType<game::DSjump>()) {
            if (j->enabled() && j->supply == &b.stock(item)) ++n;
        }
        return n;
    }

    // One flag per object in list order, so a whole set of pieces compares with a literal list in
    // a single check.
    std::vector<bool> shown(const std::vector<eng::Ref<eng::GameObject>>& objects) {
        std::vector<bool> out;
        for (const auto& o : objects) out.push_back(o->activeSelf());
        return out;
    }

    Headless h;
    BoardScene b;
    TreeParts t;
    game::Tree* tree = nullptr;
    game::Hit* hit = nullptr;
};

TEST_F(Harvest, ABlowThrowsOutTheWeaponsYieldForOneStep) {
    build(6, 4);
    // Three differs from the one step and the one hit a blow costs, so a mix-up of yield, steps
    // and hits would show in the checks below.
    b.walker->activeWeapon_Damage = 3;
    // The other tests get wood from the same tree. Switching the kind to stone shows that the
    // tree's itemType, not a fixed item, picks the stock row.
    tree->itemType = game::Item::Stone;
    ASSERT_FALSE(tree->CanvasObj->activeSelf()) << "the label waits for the first blow";

    // Goes in by message name, the way a clip event does, and the result tells that the name was
    // recognised. Most tests skip this and call hit() directly.
    EXPECT_TRUE(hit->onMessage("hit")) << "the clip event reaches the blow";
    EXPECT_EQ(unitsOf(game::Item::Stone), 3);
    EXPECT_EQ(unitsOf(game::Item::Wood), 0);
    EXPECT_EQ(b.walker->RemainMoves, 3);
    EXPECT_EQ(b.movesText->text(), "3");
    EXPECT_EQ(tree->HitCount, 5);
    EXPECT_EQ(tree->hitText->text(), "5");
    EXPECT_TRUE(tree->CanvasObj->activeSelf());

    // The units land and are counted into the stock.
    ASSERT_TRUE(h.runUntil([&] { return b.stock(game::Item::Stone).TotalItems == 3; }));
}

// A blow's units hop out onto the ground around the tree, then jump into the
// player where he stood as that second hop began, one credited per arrival.
TEST_F(Harvest, ThrownUnitsHopNearTheTreeThenIntoWhereThePlayerStoodAtTheSecondHop) {
    build(6, 4);
    b.walker->activeWeapon_Damage = 5;
    const eng::vec3 treeAt = tree->transform().position();
    hit->hit();
    // The pointers are gathered while the units are in flight and read again after landing. That
    // works because a landed unit is only deactivated, not destroyed.
    std::vector<game::DSjump*> units;
    for (game::DSjump* j : h.scene.findObjectsOfType<game::DSjump>()) {
        if (j->enabled()) units.push_back(j);
    }
    ASSERT_EQ(units.size(), 5u);
    for (const game::DSjump* j : units) {
        EXPECT_FALSE(j->isRemove);
        EXPECT_EQ(j->target.y, 0.0f);
        // The spread is bounded on each axis apart, so a unit may lie up to about 7.07 from the
        // tree at a corner of the square.
        EXPECT_LE(std::abs(j->target.x - treeAt.x), 5.0f);
        EXPECT_LE(std::abs(j->target.z - treeAt.z), 5.0f);
        EXPECT_NEAR(eng::distance(j->transform().position(), treeAt), 0.0f, 1e-4f)
            << "each starts at the tree";
    }

    // The first hop takes 0.4 s; once it is over the player walks off.
    h.advance(0.4 + 2.0 / 60.0);
    // Read two frames after the first hop's 0.4 s, when the second hop has already fixed its
    // target. Moving the player earlier would move the landing point as well.
    const eng::vec3 stood = b.player->transform().position();
    // Thirty units is far beyond the 1e-3 tolerance below, so units that followed the player could
    // not pass as landing here.
    b.player->transform().setPosition(stood + eng::vec3(30.0f, 0.0f, 0.0f));
    game::Supplies& wood = b.stock(game::Item::Wood);
    EXPECT_EQ(wood.TotalItems, 0) << "nothing counts before arrival";
    h.advance(0.45);
    EXPECT_EQ(wood.TotalItems, 5);
    EXPECT_EQ(wood.mainText->text(), "5");
    for (const game::DSjump* j : units) {
        EXPECT_FALSE(j->gameObject().activeSelf());
        EXPECT_NEAR(eng::distance(j->transform().position(), stood), 0.0f, 1e-3f)
            << "they land where he stood, not where he went";
    }
}

// Each row breaks a single condition and leaves the others fit for a blow, so a failing case names
// the check that went missing.
struct RefusedBlow {
    const char* name;
    int steps;
    bool fighting;
    bool worker;
    bool enemy;
    bool withTree;
};

class RefusedBlows : public Harvest, public ::testing::WithParamInterface<RefusedBlow> {};

TEST_P(RefusedBlows, ChangeNothing) {
    const RefusedBlow& p = GetParam();
    build(6, p.steps);
    b.walker->isFighting = p.fighting;
    hit->isWorker = p.worker;
    hit->isEnemy = p.enemy;
    // Cleared after build, because build assigns it. The fixture's own tree pointer stays valid,
    // so the count can still be read.
    if (!p.withTree) hit->tree.reset();

    hit->hit();
    EXPECT_EQ(tree->HitCount, 6);
    // Compared with the starting value, not with zero: an overdrawn count of -2 has to stay -2.
    EXPECT_EQ(b.walker->RemainMoves, p.steps);
    EXPECT_EQ(unitsOf(game::Item::Wood), 0);
    EXPECT_FALSE(tree->CanvasObj->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedBlows,
    ::testing::Values(RefusedBlow{"NoStepsLeft", 0, false, false, false, true},
                      RefusedBlow{"StepsOverdrawn", -2, false, false, false, true},
                      RefusedBlow{"Fighting", 3, true, false, false, true},
                      RefusedBlow{"WorkersStrike", 3, false, true, false, true},
                      RefusedBlow{"EnemysStrike", 3, false, false, true, true},
                      RefusedBlow{"NoTree", 3, false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Harvest, TheLastStepEndsTheBlowsAndTheWorkWithThem) {
    build(6, 2);
    b.animator->setInteger("Player", 2);  // striking, as the arrival sets it
    // Hidden by hand so that its return further down is a visible change.
    b.diceButton->setActive(false);
    hit->hit();
    hit->hit();
    EXPECT_EQ(b.walker->RemainMoves, 0);
    // No frame has passed since the steps ran out, so the walker has not yet had an update in
    // which to stop the clip. The blow has to refuse by itself: the count goes 6, 5, 4 and stays
    // there.
    hit->hit();
    EXPECT_EQ(tree->HitCount, 4) << "a blow event after the last step does nothing";
    EXPECT_EQ(b.walker->RemainMoves, 0);

    h.frame();
    EXPECT_EQ(b.animator->getInteger("Player"), 0) << "the walker stops striking";
    EXPECT_TRUE(b.diceButton->activeSelf()) << "and the dice button is back";
}

// One tree size and its course. The table has one row fewer than there are hits, because the test
// makes the last blow itself: five rows for six hits, one for two, none for one.
struct PiecesCase {
    const char* name;
    int hits;
    int disableAtStart;
    // Which of the three parts stand after each blow, until one blow is left.
    std::vector<std::vector<bool>> afterBlow;
};

class PiecesFall : public Harvest, public ::testing::WithParamInterface<PiecesCase> {};

TEST_P(PiecesFall, InStepsAndOnlyTheStumpStaysWhenUsedUp) {
    const PiecesCase& p = GetParam();
    build(p.hits, 20);
    // disableAt is the hit count at which the next part goes. With two hits it is 0: the first
    // blow leaves 1, which is above it, so all three parts stand until the tree is used up.
    EXPECT_EQ(tree->disableAt, p.disableAtStart);
    EXPECT_EQ(tree->totalPart, 3);
    for (size_t i = 0; i < p.afterBlow.size(); ++i) {
        hit->hit();
        EXPECT_EQ(shown(tree->parts), p.afterBlow[i]) << "after blow " << i + 1;
    }
    hit->hit();  // the last blow
    EXPECT_EQ(tree->HitCount, 0);
    // Checked before the frame on purpose: the label goes with the blow itself, while the parts
    // and the tree's own switch-off are checked after an update.
    EXPECT_FALSE(tree->CanvasObj->activeSelf()) << "no count is shown for a used-up tree";
    h.frame();
    EXPECT_EQ(shown(tree->parts), (std::vector<bool>{false, false, true}));
    EXPECT_FALSE(tree->enabled());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PiecesFall,
    ::testing::Values(
        // 6 blows over 3 parts: the first goes at 4 left, the second at 2 left.
        PiecesCase{"SixBlows",
                   6,
                   4,
                   {{true, true, true},
                    {false, true, true},
                    {false, true, true},
                    {false, false, true},
                    {false, false, true}}},
        PiecesCase{"TwoBlows", 2, 0, {{true, true, true}}},
        // One blow: the threshold is below any count a blow leaves.
        PiecesCase{"OneBlow", 1, -1, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Harvest, AUsedUpTreeLeavesItsTileAndTheWalker) {
    // Two hits against five steps: the tree runs out first and three steps are left, which the end
    // of the test expects to be given up.
    build(2, 5);
    game::Node& tile = b.tile(kTreeAt);
    // These two checks fix the state before the blows. Without them the later ones, that the stand
    // spot and table entry are gone, could pass on a tree that never reached its tile.
    ASSERT_EQ(tile.Tpoint.get(), t.workSpot);
    ASSERT_NE(b.grid->specialObjects[1][2].get(), nullptr);
    eng::GameObject* arrow = &h.scene.createObject("Arrow");
    tree->arrow = arrow;
    b.walker->StartMoving = false;
    b.diceButton->setActive(false);

    hit->hit();
    hit->hit();
    h.frame();
    EXPECT_FALSE(hit->tree) << "the walker has nothing left to strike";
    EXPECT_TRUE(b.walker->StartMoving) << "the walker is sent on to end its turn";
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_FALSE(tile.tree);
    EXPECT_FALSE(tile.isSpecial);
    // The tile lets go of the tree as a target but keeps hold of it in storeTree, and the tree
    // keeps its stand spot, so the pair can still be matched while it waits in regenTrees.
    EXPECT_EQ(tile.storeTree.get(), tree);
    EXPECT_NE(tile.Tpoint.get(), t.workSpot) << "the tile has its own stand spot back";
    EXPECT_EQ(tree->tPoint.get(), t.workSpot);
    ASSERT_EQ(b.gm->regenTrees.size(), 1u);
    EXPECT_EQ(b.gm->regenTrees[0].get(), tree);
    EXPECT_TRUE(tile.barObj->activeSelf());
    EXPECT_EQ(b.grid->specialObjects[1][2].get(), nullptr) << "the special table is rebuilt";
    EXPECT_FALSE(tree->enabled());

    // Further frames would add the tree to regenTrees again if the hand-over were repeated on each
    // update.
    h.frames(5);
    EXPECT_EQ(b.gm->regenTrees.size(), 1u) << "handed over once";
    EXPECT_EQ(b.walker->RemainMoves, 0) << "the steps left over are given up";
    EXPECT_TRUE(b.diceButton->activeSelf()) << "and the dice button is back";
}

// Leaves are thrown three per blow from copies of their models.
void addLeaves(eng::Scene& s, game::Tree& tree, int count) {
    s.addTemplate("leaf", [](eng::Scene& sc) -> eng::GameObject& {
        eng::GameObject& o = sc.createObject("leaf");
        // Resting leaves are kinematic and thrown ones are not; the test below counts flying
        // leaves by that difference alone.
        o.addComponent<eng::Rigidbody>().setKinematic(true);
        return o;
    });
    tree.isPalmTree = true;
    for (int i = 0; i < count; ++i) {
        eng::GameObject& leaf = s.createObject("leaf", &tree.gameObject());
        // Both lists start with the same objects. The tests read orgleafs to see which leaves on
        // the tree are hidden.
        tree.leafs.push_back(&leaf);
        tree.orgleafs.push_back(&leaf);
    }
}

TEST_F(Harvest, EachBlowThrowsThreeLeavesUntilNoneAreLeft) {
    build(6, 6, [](eng::Scene& s, game::Tree& tr) { addLeaves(s, tr, 6); });
    auto thrown = [&] {
        int n = 0;
        for (eng::Rigidbody* rb : h.scene.findObjectsOfType<eng::Rigidbody>()) {
            if (!rb->isKinematic()) ++n;
        }
        return n;
    };
    hit->hit();
    // leafIndex is the next leaf to throw: 0 to 3 on the first blow, 3 to 6 on the second, and
    // still 6 after the third, which must not read past the six leaves.
    EXPECT_EQ(tree->leafIndex, 3);
    EXPECT_EQ(shown(tree->orgleafs), (std::vector<bool>{false, false, false, true, true, true}));
    EXPECT_EQ(thrown(), 3);
    hit->hit();
    hit->hit();
    EXPECT_EQ(tree->leafIndex, 6) << "a blow with no leaves left throws none";
    EXPECT_EQ(thrown(), 6);
    h.advance(1.1);
    EXPECT_EQ(thrown(), 0) << "thrown leaves are gone after a second";
}

TEST_F(Harvest, APartlyWorkedTreeLeftAloneIsWholeAgainAfterTenSeconds) {
    build(6, 6, [](eng::Scene& s, game::Tree& tr) { addLeaves(s, tr, 6); });
    // Four blows take the count from 6 to 2, which drops two parts and, at three per blow, all six
    // leaves after the second.
    for (int i = 0; i < 4; ++i) hit->hit();
    ASSERT_EQ(tree->HitCount, 2);
    ASSERT_EQ(shown(tree->parts), (std::vector<bool>{false, false, true}));
    // The restore clock only runs while the player's tile is another one, so this must hold for
    // the wait below to mean anything.
    ASSERT_NE(b.gm->PSnode.get(), &b.tile(kTreeAt));

    h.advance(9.9);
    EXPECT_EQ(tree->HitCount, 2) << "not before the ten seconds are up";
    h.advance(0.2);
    EXPECT_EQ(tree->HitCount, 6);
    EXPECT_EQ(tree->hitText->text(), "6");
    EXPECT_EQ(shown(tree->parts), (std::vector<bool>{true, true, true}));
    // The piece index and the clock go back to zero with the count, so the next round of blows
    // starts again at the first part.
    EXPECT_EQ(tree->index, 0);
    EXPECT_EQ(tree->timer, 0.0f);
    EXPECT_EQ(shown(tree->orgleafs), std::vector<bool>(6, false)) << "thrown leaves stay gone";
}

TEST_F(Harvest, TheRestoreWaitsWhileThePlayerStandsOnTheTreesTile) {
    build(6, 6);
    hit->hit();
    game::Node& tile = b.tile(kTreeAt);

    h.advance(4.0);
    // Kept for an exact comparison later. Standing on the tile must neither add to the clock nor
    // clear it.
    const float away = tree->timer;
    EXPECT_NEAR(away, 4.0f, 0.05f);
    b.gm->PSnode = &tile;  // he comes back
    h.advance(30.0);
    EXPECT_EQ(tree->HitCount, 5) << "however long he stays";
    EXPECT_EQ(tree->timer, away) << "the time away is kept, not cleared";

    b.gm->PSnode = &b.tile(0, 0);  // and leaves again
    // 4.0 s before and 6.2 s now make 10.2 s. Neither stretch reaches ten alone, so a clock that
    // had been cleared would leave the count at 5.
    h.advance(6.2);
    EXPECT_EQ(tree->HitCount, 6) << "the earlier time away counts";
}

TEST_F(Harvest, AnAppleTreeLosesItsApplesInOrderAndTheFifthShakeUsesItUp) {
    build(5, 20, [](eng::Scene& s, game::Tree& tr) {
        tr.isAppleTree = true;
        tr.itemType = game::Item::Stone;  // any kind in the fixture's stock
        for (int i = 0; i < 5; ++i) tr.apples.push_back(&s.createObject("Apple", &tr.gameObject()));
    });
    b.walker->activeWeapon_Damage = 2;
    hit->ShakeTree();
    hit->ShakeTree();
    EXPECT_EQ(shown(tree->apples), (std::vector<bool>{false, false, true, true, true}));
    EXPECT_EQ(tree->HitCount, 3);
    EXPECT_EQ(tree->hitText->text(), "3");
    EXPECT_EQ(b.walker->RemainMoves, 18);
    // Two shakes at a yield of 2 each give four units.
    EXPECT_EQ(unitsOf(game::Item::Stone), 4);

    h.advance(10.2);
    ASSERT_EQ(tree->HitCount, 5);
    // Apples come back with the restore, unlike the leaves of a palm tree, so the five shakes
    // below start from a full tree.
    EXPECT_EQ(shown(tree->apples), std::vector<bool>(5, true));

    for (int i = 0; i < 4; ++i) {
        hit->ShakeTree();
        std::vector<bool> expect(5, true);
        for (int k = 0; k <= i; ++k) expect[static_cast<size_t>(k)] = false;
        EXPECT_EQ(shown(tree->apples), expect) << "after shake " << i + 1;
    }
    // An update with one apple left must not hand the tree over; only the fifth shake brings the
    // count to zero.
    h.frame();
    ASSERT_TRUE(tree->enabled()) << "one apple is left";
    hit->ShakeTree();
    h.frame();
    EXPECT_FALSE(tree->enabled());
    EXPECT_FALSE(b.tile(kTreeAt).tree);
    EXPECT_EQ(shown(tree->parts), std::vector<bool>(3, true)) << "an apple tree keeps its parts";
}

TEST_F(Harvest, TheShakeOnlyPlaysTheTreesAnimation) {
    build(6, 3);
    hit->JustShake();
    EXPECT_EQ(tree->HitCount, 6);
    EXPECT_EQ(b.walker->RemainMoves, 3);
    hit->tree.reset();
    hit->JustShake();  // nothing to shake: no fault
}

// A plain test rather than a Harvest one, because that fixture settles the board in build and the
// state before the search would be lost.
TEST(TreeLanding, BeforePlayOnlyMarksTheTileAndTheSearchCollectsIt) {
    Headless h;
    BoardScene b;
    TreeParts t;
    h.load([&](eng::Scene& s) {
        b.build(s, BoardPlan{});
        t = b.addTree(s, kTreeAt, 6, game::WeaponName::Axe);
    });
    h.frames(3);
    game::Node& tile = b.tile(kTreeAt);
    EXPECT_EQ(tile.tree.get(), t.tree);
    EXPECT_TRUE(tile.isSpecial);
    EXPECT_EQ(t.tree->node.get(), &tile);
    EXPECT_EQ(t.tree->transform().parent(), &tile.meshFilter->transform())
        << "it moves with the tile";
    EXPECT_TRUE(b.grid->specialObjects.empty()) << "no table before the search builds it";
    b.settle(h);
    // One table row for each of the board's four rows, with the tree's tile at its own row and
    // column.
    ASSERT_EQ(b.grid->specialObjects.size(), 4u);
    EXPECT_EQ(b.grid->specialObjects[1][2].get(), &tile.gameObject());
}

}  // namespace
