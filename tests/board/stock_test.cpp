// The stock on the HUD: the icons that fly to the counters, the drop of the
// whole stock into a chest on defeat, and the chest giving it back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/key_value_store.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/board/board_checks.h"

using namespace testing_support;
using game::Item;

namespace {

// The fixture these tests share. The board does not exist until a test calls build, so a count
// that should look saved from an earlier launch goes into the store before that call, and anything
// read from the board comes after it.
class Stock : public ::testing::Test {
  protected:
    // Settling straight after the load lets a test body start from a board whose start-up is
    // already over.
    void build(BoardPlan plan) {
        h.load([&](eng::Scene& s) { b.build(s, plan); });
        b.settle(h);
    }
    eng::KeyValueStore& store() { return h.scene.system<eng::KeyValueStore>(); }
    // The scene is searched on each call, so the list is a snapshot. Take a new one after frames
    // have run, because icons and units disappear when their flight ends.
    std::vector<game::UiItems*> icons() { return h.scene.findObjectsOfType<game::UiItems>(); }
    std::vector<game::DSjump*> units() { return h.scene.findObjectsOfType<game::DSjump>(); }

    // Declared ahead of the board so that it is built first and destroyed last; the scene is still
    // there when the board's handles to it go.
    Headless h;
    BoardScene b;
};

// The expected number of icons is the gain held between 0 and 5.
struct GainCase {
    int gain;
    size_t icons;
};

class HudIcons : public Stock, public ::testing::WithParamInterface<GainCase> {};

TEST_P(HudIcons, AGainSendsAtMostFiveIconsFromThePlayerToItsCounter) {
    const GainCase& p = GetParam();
    build(BoardPlan{});
    game::Supplies& wood = b.stock(Item::Wood);
    // Called on its own, without touching the stock, which is why the total must still be 0 at the
    // end.
    b.gm->ShowUiElement(p.gain, Item::Wood);
    h.frame();
    ASSERT_EQ(icons().size(), p.icons);

    const eng::Camera& cam = *b.camera;
    // Taking about 0.5 off a viewport coordinate and multiplying by the canvas size gives an
    // offset from the middle. With the player at 0.5, 0.5 and a canvas of 1000 by 1000, x must lie
    // between -70 and 80 and y between 80 and 150; the 0.01 absorbs rounding.
    const eng::vec3 v = cam.worldToViewportPoint(b.player->transform().position());
    const eng::vec2 size = b.gm->persistCanva->canvasRect().size();
    for (game::UiItems* icon : icons()) {
        EXPECT_EQ(icon->gameObject().parentObject(), b.hud);
        EXPECT_EQ(icon->target.get(), &wood.mainText->gameObject());
        EXPECT_EQ(icon->UiImg->sprite, wood.UiImg);
        // Placed a little off the player's spot on the screen.
        const eng::vec2 at = icon->rect->anchoredPosition;
        EXPECT_GE(at.x, (v.x - 0.57f) * size.x - 0.01f);
        EXPECT_LE(at.x, (v.x - 0.42f) * size.x + 0.01f);
        EXPECT_GE(at.y, (v.y - 0.42f) * size.y - 0.01f);
        EXPECT_LE(at.y, (v.y - 0.35f) * size.y + 0.01f);
        EXPECT_FALSE(icon->startNow) << "each waits 0.3 to 0.8 s before it flies";
    }
    // The cap of 600 makes an icon that never lands fail the test instead of hanging it.
    EXPECT_TRUE(h.runUntil([&] { return icons().empty(); }, 600))
        << "every icon reaches its counter";
    EXPECT_EQ(wood.TotalItems, 0) << "the icons are only a show";
}

// One gain under the limit of five, one over it, and zero and a negative one, which send nothing.
INSTANTIATE_TEST_SUITE_P(Gains, HudIcons,
                         ::testing::Values(GainCase{3, 3}, GainCase{12, 5}, GainCase{0, 0},
                                           GainCase{-2, 0}),
                         [](const auto& info) {
                             // Test names may not hold a minus sign, so -2 is spelled
                             // "Minus2Units" while 12 becomes "12Units".
                             const int g = info.param.gain;
                             return (g < 0 ? "Minus" + std::to_string(-g) : std::to_string(g)) +
                                    "Units";
                         });

// Stone stays at 0, so every defeat on this board has at least one empty kind.
BoardPlan defeatBoard(int coins, int wood) {
    BoardPlan plan;
    plan.player = {1, 1};
    plan.stock = {{Item::Coin, coins}, {Item::Wood, wood}, {Item::Stone, 0}};
    return plan;
}

// The checks follow the clock: the drop over three frames, the hops, the revival, then the chest
// opening. A frame added in between shifts all the later ones.
TEST_F(Stock, DefeatDropsTheCarriedGoodsIntoAChestOnThePlayersTile) {
    build(defeatBoard(10, 4));
    // The return spot is moved away from tile (1, 1), otherwise the revival check could not tell
    // coming back from never having moved.
    b.walker->xPos = b.top(3, 5).x;  // he comes back elsewhere
    b.walker->zPos = b.top(3, 5).z;
    // Read before the defeat, since the revival moves him; the units' landing spots are measured
    // from here.
    const eng::vec3 fellAt = b.player->transform().position();
    b.walker->health = 0.0f;
    h.frame();

    game::Chest* chest = b.chest(h.scene);
    ASSERT_NE(chest, nullptr);
    const eng::vec3 spot = b.tile(1, 1).Tpoint->transform().position();
    EXPECT_NEAR(eng::distance(chest->transform().position(), spot), 0.0f, 1e-4f);
    // Units count kinds, not goods: ten coins still make a single unit.
    ASSERT_EQ(units().size(), 1u) << "the coins hop out first";
    h.frame();
    EXPECT_EQ(units().size(), 2u) << "the wood 0.01 s later";
    // A third frame gives stone its chance to appear, so a count still at two means it was skipped
    // and is not merely late.
    h.frame();
    EXPECT_EQ(units().size(), 2u) << "nothing of an empty kind";

    // The chest lists its kinds as Coin, Wood, Stone. The goods move rather than being copied: 10
    // and 4 here, and zero in the stock below.
    EXPECT_EQ(chest->chestSupply[0].TotalItems, 10);
    EXPECT_EQ(chest->chestSupply[1].TotalItems, 4);
    EXPECT_EQ(chest->chestSupply[2].TotalItems, 0);
    ASSERT_EQ(b.gm->chests.size(), 1u);
    EXPECT_EQ(b.gm->chests[0].get(), chest);
    EXPECT_TRUE(chest->transform().find("unit-Coin")->gameObject().activeSelf());
    EXPECT_TRUE(chest->transform().find("unit-Wood")->gameObject().activeSelf());
    EXPECT_FALSE(chest->transform().find("unit-Stone")->gameObject().activeSelf());
    for (const Item kind : {Item::Coin, Item::Wood, Item::Stone}) {
        EXPECT_EQ(b.stock(kind).TotalItems, 0);
        EXPECT_EQ(b.stock(kind).mainText->text(), "0");
    }
    // The fallback of -1 keeps a saved 0 apart from a key that was never written.
    EXPECT_TRUE(store().hasKey("Coin"));
    EXPECT_EQ(store().getInt("Coin", -1), 0);
    EXPECT_EQ(store().getInt("Wood", -1), 0);
    EXPECT_FALSE(store().hasKey("Stone")) << "an empty kind is not written";
    auto rowShown = [&](Item kind) {
        return b.stock(kind).mainText->gameObject().parentObject()->activeSelf();
    };
    EXPECT_FALSE(rowShown(Item::Wood)) << "an emptied row hides with the drop";
    for (game::DSjump* u : units()) {
        EXPECT_TRUE(u->isRemove);
        EXPECT_EQ(u->jumpPower, 7);
        EXPECT_EQ(u->jumpSteps, 1);
        EXPECT_NEAR(eng::distance(u->chestTarget, chest->transform().position()), 0.0f, 1e-4f);
        // The landing spot is only bounded, within 8 units of the fall along each axis, while its
        // height is exactly 0.
        EXPECT_LE(std::abs(u->target.x - fellAt.x), 8.0f);
        EXPECT_LE(std::abs(u->target.z - fellAt.z), 8.0f);
        EXPECT_EQ(u->target.y, 0.0f);
    }

    // Two hops of a second each, then the units are gone, crediting nothing.
    h.advance(2.1);
    EXPECT_TRUE(units().empty());
    EXPECT_EQ(b.stock(Item::Wood).TotalItems, 0);
    EXPECT_EQ(b.stock(Item::Coin).TotalItems, 0);

    // Revival, 2 s after the defeat, at the saved spot; the chest opens for
    // walking into 0.5 s after that.
    EXPECT_EQ(b.walker->health, 100.0f);
    EXPECT_EQ(b.walker->RemainMoves, 0);
    EXPECT_NEAR(b.player->transform().position().x, b.top(3, 5).x, 1e-4f);
    EXPECT_NEAR(b.player->transform().position().z, b.top(3, 5).z, 1e-4f);
    EXPECT_TRUE(b.diceButton->activeSelf());
    EXPECT_FALSE(rowShown(Item::Wood)) << "the emptied rows go with the revival";
    EXPECT_FALSE(rowShown(Item::Coin));
    // Roughly 2.1 s after the defeat the chest is still short of its opening at 2.5 s; the 0.6 s
    // below carries it past.
    EXPECT_FALSE(chest->col->enabled());
    h.advance(0.6);
    EXPECT_TRUE(chest->col->enabled());
    EXPECT_EQ(b.tile(1, 1).chest.get(), chest) << "the open chest finds its tile";
    EXPECT_EQ(b.chest(h.scene), chest) << "it waits for the player";
}

TEST_F(Stock, DefeatWithNothingCarriedMakesNoChestAndWritesNothing) {
    build(defeatBoard(0, 0));
    b.walker->health = 0.0f;
    // As many frames as the drop above needed to go through its three kinds, so a chest or a unit
    // would have shown by now.
    h.frames(3);
    EXPECT_EQ(b.chest(h.scene), nullptr);
    EXPECT_TRUE(units().empty());
    EXPECT_TRUE(b.gm->chests.empty());
    for (const char* key : {"Coin", "Wood", "Stone"}) EXPECT_FALSE(store().hasKey(key)) << key;
}

// The total afterwards is the chest's wood plus the carried wood, and the icons follow that total,
// not the chest's share.
struct RestoreCase {
    int inChest;
    int carried;
    int after;
    size_t icons;
};

class ChestRestore : public Stock, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(ChestRestore, WalkingIntoAChestGivesItsGoodsBackWithOneUnitFlyingPerKind) {
    const RestoreCase& p = GetParam();
    build(defeatBoard(0, p.carried));
    game::Supplies& wood = b.stock(Item::Wood);
    const Square at{2, 3};
    // The chest is made by hand instead of by a defeat, so the case decides how much it holds.
    eng::GameObject& made =
        h.scene.instantiate("chest", b.top(at.row, at.col), eng::identityQuat());
    game::Chest& chest = *made.getComponent<game::Chest>();
    chest.chestSupply[1].TotalItems = p.inChest;
    chest.CallOnSpawn();
    // Stands in for the wait after a revival. The two frames then let the open chest and its tile
    // find each other.
    chest.col->setEnabled(true);
    h.frames(2);
    ASSERT_EQ(b.tile(at).chest.get(), &chest);

    b.player->transform().setPosition(b.top(at.row, at.col));
    // Stopping as soon as the chest is gone leaves its unit still in flight for the checks below.
    h.runUntil([&] { return b.chest(h.scene) == nullptr; }, 10);
    EXPECT_EQ(b.chest(h.scene), nullptr) << "the chest is gone once opened";
    EXPECT_TRUE(b.gm->chests.empty());
    EXPECT_EQ(wood.TotalItems, p.after);
    EXPECT_EQ(wood.mainText->text(), std::to_string(p.after));
    EXPECT_EQ(store().getInt("Wood", -1), p.after);
    EXPECT_FALSE(store().hasKey("Stone"));
    EXPECT_TRUE(wood.mainText->gameObject().parentObject()->activeSelf()) << "the wood row shows";

    ASSERT_EQ(units().size(), 1u) << "one wood unit flies, nothing of the empty kinds";
    const game::DSjump& unit = *units().front();
    EXPECT_EQ(unit.supply, &wood);
    EXPECT_TRUE(unit.isRemove);
    EXPECT_EQ(unit.jumpPower, 7);
    // After a defeat the units head for the chest; here the same field holds the player's
    // position.
    EXPECT_NEAR(eng::distance(unit.chestTarget, b.player->transform().position()), 0.0f, 1e-3f);
    // With 3 in the chest and 1 carried there are 4 icons, where the chest's share alone would
    // give 3. A total of 12 stops at 5.
    EXPECT_EQ(icons().size(), p.icons) << "icons for the new wood total";

    h.advance(2.2);
    EXPECT_TRUE(units().empty());
    EXPECT_EQ(wood.TotalItems, p.after) << "the flying unit is only a show";
}

INSTANTIATE_TEST_SUITE_P(Cases, ChestRestore,
                         ::testing::Values(RestoreCase{12, 0, 12, 5}, RestoreCase{3, 1, 4, 4}),
                         [](const auto& info) {
                             return "Chest" + std::to_string(info.param.inChest) + "Carried" +
                                    std::to_string(info.param.carried);
                         });

// The scene's test button adds a hundred on the HUD but leaves the saved count
// as it was, so the next launch shows the count from before the button.
TEST_F(Stock, TheSceneButtonAddsAHundredThatIsNotSaved) {
    // Written before the build because the board takes its saved counts at start-up.
    store().setInt("Wood", 3);
    build(BoardPlan{});
    game::Supplies& wood = b.stock(Item::Wood);
    ASSERT_EQ(wood.TotalItems, 3);
    // The argument is a place in the stock list: 1 is wood and 0 is coins.
    b.gm->AddResBt(1);
    EXPECT_EQ(wood.TotalItems, 103);
    EXPECT_EQ(wood.mainText->text(), "103");
    EXPECT_TRUE(wood.mainText->gameObject().parentObject()->activeSelf());
    EXPECT_EQ(store().getInt("Wood", -1), 3);
    b.gm->AddResBt(0);
    EXPECT_EQ(b.stock(Item::Coin).TotalItems, 100);
    EXPECT_TRUE(b.stock(Item::Coin).mainText->gameObject().parentObject()->activeSelf())
        << "an empty row that fills shows";
    EXPECT_FALSE(store().hasKey("Coin"));
}

TEST_F(Stock, AKindListedTwiceIsTheLaterRecordAndAMissingKindIsNone) {
    BoardPlan plan;
    plan.stock = {{Item::Coin, 1}, {Item::Wood, 2}, {Item::Wood, 5}};
    build(plan);
    // Comparing addresses shows which record was picked: the wood entry holding 5, not the one
    // holding 2. A caller must be ready for null when the kind is not listed.
    EXPECT_EQ(b.gm->AssginResource(Item::Wood), &b.gm->MainResource[2]);
    EXPECT_EQ(b.gm->AssginResource(Item::Coin), &b.gm->MainResource[0]);
    EXPECT_EQ(b.gm->AssginResource(Item::Stone), nullptr);
}

}  // namespace
