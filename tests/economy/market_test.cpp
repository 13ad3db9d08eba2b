// Selling at the market: what a slider offers, the menu and its rows, the
// flight of the goods and of the payment, and the in-world converter.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/physics/box_collider.h"
#include "engine/services/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/text_mesh.h"
#include "engine/view/virtual_camera.h"
#include "game/economy/convert_resource.h"
#include "game/economy/market.h"
#include "game/economy/shop.h"
#include "game/economy/slider_obj.h"
#include "game/economy/unlock_shops.h"
#include "game/objectives/tutorial_manager.h"
#include "tests/testing/board_fixture.h"

using namespace testing_support;
using game::Item;
using game::Market;
using game::SaleOffer;

namespace {

// ---------------------------------------------------------------------------
// The offer of a slider, as the menu rows and the converter compute it.

struct OfferCase {
    // The first group is what goes into offerFor(): the slider's position from 0 to 1, the stock,
    // the size of a bundle, its price and the count offered before. The second group is the
    // expected offer.
    const char* name;
    float value;
    int total, give, take, lastIn;
    int in, out;
    bool showIn;
};

class Offer : public ::testing::TestWithParam<OfferCase> {};

// Fixes the arithmetic of offerFor() on its own, without a scene. The last count offered is passed
// in, so the same slider position can give different offers.
TEST_P(Offer, IsWholeBundlesAndMovesOnlyOnExactMultiples) {
    const OfferCase& c = GetParam();
    const SaleOffer o = game::offerFor(c.value, c.total, c.give, c.take, c.lastIn);
    EXPECT_EQ(o.inCount, c.in);
    EXPECT_EQ(o.outCount, c.out);
    EXPECT_EQ(o.showIn, c.showIn);
}

// With 25 in stock and bundles of 10, 0.8 gives exactly 20, so the offer moves to 20 for 10 coins.
// At 1.0 the 25 is no multiple of 10, so the offer stays at the last count, 20 or 10. Below one
// bundle, and even with no stock, one bundle is offered.
INSTANTIATE_TEST_SUITE_P(
    Sliders, Offer,
    ::testing::Values(OfferCase{"AtZeroOneBundle", 0.0f, 25, 10, 5, 0, 10, 5, true},
                      OfferCase{"BelowABundleStillOneBundle", 0.3f, 25, 10, 5, 20, 10, 5, true},
                      OfferCase{"ExactlyOneBundle", 0.4f, 25, 10, 5, 20, 10, 5, true},
                      OfferCase{"ExactMultipleTaken", 0.8f, 25, 10, 5, 10, 20, 10, true},
                      OfferCase{"FullAfterTwentyKeepsTwenty", 1.0f, 25, 10, 5, 20, 20, 10, false},
                      OfferCase{"FullStraightFromZeroKeepsTen", 1.0f, 25, 10, 5, 10, 10, 5, false},
                      OfferCase{"UnevenRateRoundsCoinsDown", 1.0f, 9, 3, 2, 3, 9, 6, true},
                      OfferCase{"EmptyStockOffersABundle", 1.0f, 0, 5, 10, 0, 5, 10, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// A market on a fixture board: the building with its trigger and stand spot,
// the menu pop-up with one row per kind, the menu camera, and an objective
// chain that counts wood sold.

constexpr Square kMarketAt{1, 3};
constexpr int kRows = 8;
// The order matters: the tests hand SliderValue() and sellButton() the index of a row, 0 for wood
// and 1 for stone.
const Item kRowKinds[kRows] = {Item::Wood,  Item::Stone, Item::Apple,   Item::Iron,
                               Item::Plank, Item::Brick, Item::IronBar, Item::ApplePie};

// Pointers into the scene, null until build() has filled them.
struct MarketParts {
    Market* market = nullptr;
    eng::GameObject* popup = nullptr;
    eng::GameObject* noRes = nullptr;
    eng::Button* sellAll = nullptr;
    eng::GameObject* stand = nullptr;
    eng::VirtualCamera* menuCam = nullptr;
    game::TutorialManager* tm = nullptr;
};

// There is no SetUp here: a test calls build() first with the stock it wants, and the helpers
// below rely on the pointers which that sets.
class MarketTest : public ::testing::Test {
  protected:
    // Wood sells 10 for 5 coins; every other row 1 for 1.
    void build(std::vector<std::pair<Item, int>> stock, int sellTarget = 1000,
               const std::function<void(eng::Scene&)>& more = {}) {
        BoardPlan plan;
        plan.stock = std::move(stock);
        // The plan and the extra step are held by reference, so this function must not run after
        // build() has returned.
        h.load([&, sellTarget](eng::Scene& s) {
            // The board comes first, since the lines below use its manager and the positions of
            // its tiles.
            b.build(s, plan);
            eng::GameObject& camObj = s.createObject("MenuCam");
            m.menuCam = &camObj.addComponent<eng::VirtualCamera>();
            camObj.setActive(false);
            b.gm->menuCam = m.menuCam;

            eng::GameObject& chain = s.createObject("Chain");
            m.tm = &chain.addComponent<game::TutorialManager>();
            game::Tutorial sell;
            sell.stepName = "Sell wood";
            sell.itemName = Item::Wood;
            sell.isSell = true;
            // The default of 1000 lies far above the largest sale in these tests, 120 wood, so the
            // step is not completed and sold() keeps reading the same counter.
            sell.TotalCount = sellTarget;
            m.tm->tutorial.push_back(sell);
            b.gm->tutManager = m.tm;

            eng::GameObject& root = s.createObject("Market");
            // Placed on top of the tile it should claim: the market is given no tile here and has
            // to find it by itself.
            root.transform().setPosition(b.top(kMarketAt.row, kMarketAt.col));
            auto& trigger = root.addComponent<eng::BoxCollider>(eng::vec3(4.4f, 3.0f, 4.4f));
            trigger.setTrigger(true);
            // Half of the height of 3 is 1.5, so the box rests with its bottom at the building's
            // origin and reaches up from there.
            trigger.setCenter({0.0f, 1.5f, 0.0f});
            m.market = &root.addComponent<Market>();
            m.stand = &s.createObject("Stand", &root);
            // 1.8 from the centre is still inside the trigger, which reaches 2.2 to each side.
            // Tests put the player on this spot to make him arrive.
            m.stand->transform().setLocalPosition({0.0f, 0.0f, -1.8f});
            m.market->Tpoint = m.stand;

            eng::GameObject& canvas = s.createObject("Menu");
            canvas.addComponent<eng::RectTransform>();
            m.popup = &s.createObject("Popup", &canvas);
            m.popup->setActive(false);
            m.market->popup = m.popup;
            m.noRes = &s.createObject("NothingToSell", m.popup);
            m.market->noResTxt = m.noRes;
            m.sellAll = &s.createObject("SellAll", m.popup).addComponent<eng::Button>();
            m.market->sellAllBt = m.sellAll;
            // The row is filled in completely before it is pushed, because the vector stores a
            // copy and later changes to the local would be lost.
            for (int i = 0; i < kRows; ++i) {
                game::MarketMenu row;
                row.item = kRowKinds[i];
                row.giveAmount = row.item == Item::Wood ? 10 : 1;
                row.takeAmount = row.item == Item::Wood ? 5 : 1;
                eng::GameObject& content = s.createObject("Row", m.popup);
                row.contentObj = &content;
                row.slider = &s.createObject("Slider", &content).addComponent<eng::Slider>();
                row.InTxt = &s.createObject("In", &content).addComponent<eng::Text>();
                row.OutTxt = &s.createObject("Out", &content).addComponent<eng::Text>();
                m.market->storeMenu.push_back(row);
            }
            // Runs last but within the same load, so the extra objects can use the market, the
            // objective chain and the board made above.
            if (more) more(s);
        });
        b.settle(h);
    }

    // Coins are read from the first slot, so a stock list given to build() has to begin with
    // Item::Coin.
    game::Supplies& coins() { return b.gm->MainResource[0]; }
    game::Supplies& wood() { return b.stock(Item::Wood); }
    // Returns a reference into the market's own list, so a test that keeps it sees later changes.
    // An unknown kind throws, which fails the test at once instead of handing out a null.
    game::MarketMenu& row(Item item) {
        for (auto& r : m.market->storeMenu) {
            if (r.item == item) return r;
        }
        throw std::runtime_error("no row");
    }
    // Reads the current objective, which is the wood sale that build() sets up.
    int sold() const { return m.tm->currTutorial().currCount; }
    eng::KeyValueStore& kv() { return h.scene.system<eng::KeyValueStore>(); }
    // Copies launched by a sale: their own pick-up jump stays off.
    size_t saleCopies() {
        size_t n = 0;
        for (game::DSjump* j : h.scene.findObjectsOfType<game::DSjump>()) n += j->enabled() ? 0 : 1;
        return n;
    }
    size_t hudIcons() { return h.scene.findObjectsOfType<game::UiItems>().size(); }
    // Opens the menu as a tap on the player's own market tile does.
    void openByTap() {
        // Sets the tile's flag directly instead of going through the screen. The market takes it
        // up in the next frame, hence the one frame here.
        b.tile(kMarketAt).openMenu = true;
        h.frame();
    }

    // Declared first and so destroyed last: the two members below hold pointers into its scene.
    Headless h;
    BoardScene b;
    MarketParts m;
};

TEST_F(MarketTest, ClaimsItsTileAsTheStandSpotOfASpecialTile) {
    build({{Item::Coin, 0}, {Item::Wood, 0}});
    game::Node& tile = b.tile(kMarketAt);
    EXPECT_EQ(m.market->currArea.get(), &tile);
    EXPECT_TRUE(tile.isSpecial);
    EXPECT_EQ(tile.Tpoint.get(), m.stand);
    // Being a child of the tile's mesh makes the building follow when that mesh moves.
    EXPECT_EQ(&m.market->transform().parent()->gameObject(), &tile.meshFilter->gameObject())
        << "it rides on the tile's body";
    EXPECT_EQ(Market::Instance, m.market);
}

TEST_F(MarketTest, OpensWhenThePlayerEndsAWalkThereAndClosesWhenHeLeaves) {
    build({{Item::Coin, 0}, {Item::Wood, 30}});
    game::Node& tile = b.tile(kMarketAt);

    // Passing through on the way elsewhere does not open it.
    b.walker->targetNode = &b.tile(3, 5);
    b.player->transform().setPosition(m.stand->transform().position());
    h.frames(3);
    EXPECT_FALSE(m.popup->activeSelf());
    // He has to leave in between, so that the next visit is a fresh arrival and not a continued
    // stay.
    b.player->transform().setPosition(b.top(0, 0));
    h.frames(3);

    // Now the tile is both the goal of the walk and the node he stands on, the state at the end of
    // a real walk.
    b.walker->targetNode = &tile;
    b.gm->PSnode = &tile;
    b.player->transform().setPosition(m.stand->transform().position());
    h.frames(3);
    EXPECT_TRUE(m.popup->activeSelf());
    EXPECT_TRUE(m.menuCam->gameObject().activeSelf());
    EXPECT_EQ(row(Item::Wood).totalCount, 30) << "the rows are read on opening";

    b.player->transform().setPosition(b.top(0, 0));
    h.frames(3);
    EXPECT_FALSE(m.popup->activeSelf());
    EXPECT_FALSE(m.menuCam->gameObject().activeSelf());

    // The player is still away at the corner tile, so it is the flag that opens the menu here, not
    // his position.
    openByTap();
    EXPECT_TRUE(m.popup->activeSelf());
    EXPECT_TRUE(m.menuCam->gameObject().activeSelf());
    EXPECT_FALSE(tile.openMenu) << "the tap is used up";
}

// One stock count decides between the two outcomes, since the other seven rows are empty in both
// cases.
struct EmptyRowsCase {
    const char* name;
    int stone;
    bool nothingLeft;
};

// MarketTest is a gtest fixture already, so the parameter is added with WithParamInterface.
// TestWithParam would bring in a second copy of the Test base.
class NothingToSell : public MarketTest, public ::testing::WithParamInterface<EmptyRowsCase> {};

TEST_P(NothingToSell, ShowsTheNoteAndDisablesSellAllOnlyWhenEveryRowIsEmpty) {
    // Only wood and stone are in the stock: the other six rows count as empty.
    build({{Item::Coin, 5}, {Item::Wood, 0}, {Item::Stone, GetParam().stone}});
    openByTap();
    EXPECT_EQ(m.noRes->activeSelf(), GetParam().nothingLeft);
    EXPECT_EQ(m.sellAll->interactable(), !GetParam().nothingLeft);
    EXPECT_FALSE(row(Item::Wood).contentObj->activeSelf());
    EXPECT_FALSE(row(Item::Iron).contentObj->activeSelf()) << "a kind not in the stock";
    EXPECT_EQ(row(Item::Stone).contentObj->activeSelf(), GetParam().stone > 0);
    // A hidden row still carries the text of one bundle, 10 for 5, although there is no wood at
    // all.
    EXPECT_EQ(row(Item::Wood).InTxt->text(), "10");
    EXPECT_EQ(row(Item::Wood).OutTxt->text(), "5");
}

INSTANTIATE_TEST_SUITE_P(Rows, NothingToSell,
                         ::testing::Values(EmptyRowsCase{"EightEmpty", 0, true},
                                           EmptyRowsCase{"SevenEmpty", 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MarketTest, TheSliderOffersTheLastExactMultipleItPassed) {
    build({{Item::Coin, 0}, {Item::Wood, 25}});
    openByTap();
    game::MarketMenu& r = row(Item::Wood);
    // The row's index. Inside this test the name hides the fixture's wood() helper.
    const int wood = 0;
    // Dragged through 20 on its way to the end: 20 items for 10 coins.
    r.slider->setValue(0.8f);
    m.market->SliderValue(wood);
    r.slider->setValue(1.0f);
    m.market->SliderValue(wood);
    EXPECT_EQ(r.inCount, 20);
    EXPECT_EQ(r.outCount, 10);
    EXPECT_EQ(r.InTxt->text(), "20");
    EXPECT_EQ(r.OutTxt->text(), "10");

    // Opening again starts from one bundle; a jump straight to the end keeps it.
    openByTap();
    // Reopening has set the last offer back to 10, so the same end position now keeps 10 for 5 and
    // not 20 for 10.
    r.slider->setValue(1.0f);
    m.market->SliderValue(wood);
    EXPECT_EQ(r.inCount, 10);
    EXPECT_EQ(r.outCount, 5);
}

TEST_F(MarketTest, ASaleTakesAllItsGoodsAtOnceThenPaysCoinByCoin) {
    build({{Item::Coin, 0}, {Item::Wood, 25}});
    openByTap();
    game::MarketMenu& r = row(Item::Wood);
    r.slider->setValue(0.8f);
    // The row is recomputed by this call, so it has to come between moving the slider and selling:
    // 0.8 of 25 makes the sale 20 wood for 10 coins.
    m.market->SliderValue(0);
    m.market->sellButton(0);
    EXPECT_EQ(r.totalCount, 5) << "the menu counts the sale at once";
    EXPECT_TRUE(r.contentObj->activeSelf());
    // Five are left, less than a bundle, so the offer falls back to the smallest one, 10, which
    // the row cannot sell.
    EXPECT_EQ(r.inCount, 10) << "the slider's offer is recomputed for what is left";
    // The goods leave the stock and the coins are owed in the frame of the tap.
    EXPECT_EQ(wood().TotalItems, 5);
    // The default of -1 is no possible count, so a key that was never saved fails here instead of
    // passing as some number.
    EXPECT_EQ(kv().getInt("Wood", -1), 5);
    EXPECT_EQ(kv().getInt(game::owedKey(Item::Coin), -1), 10);

    h.advance(0.5);
    EXPECT_GT(saleCopies(), 0u) << "the items are still shown flying";
    // The copies are still in the air. If the stock were lowered only on landing, reopening would
    // read the old 25 and offer the same wood twice.
    openByTap();
    EXPECT_EQ(r.totalCount, 5) << "reopened, the menu does not offer what is on its way";
    // These are judged inside the polling function below, frame by frame, because a jump of
    // several coins or a short imbalance would no longer show in the final totals.
    bool oneByOne = true;
    bool balanced = true;
    int last = 0;
    ASSERT_TRUE(h.runUntil(
        [&] {
            const int c = coins().TotalItems;
            if (c > last + 1) oneByOne = false;
            // With 3 coins paid, 7 must still be owed. The default of 0 covers the end, when the
            // key is removed.
            last = c;
            // Every coin is either owed or paid, never both or neither.
            if (c + kv().getInt(game::owedKey(Item::Coin), 0) != 10) balanced = false;
            return c == 10;
        },
        300));
    EXPECT_TRUE(oneByOne) << "the coins come in visibly";
    EXPECT_TRUE(balanced);
    EXPECT_EQ(kv().getInt("Coin", -1), 10);
    EXPECT_FALSE(kv().hasKey(game::owedKey(Item::Coin))) << "nothing is owed any more";
    // The objective is waited for separately: it does not move in step with the payment, and the
    // stock was lowered long before.
    ASSERT_TRUE(h.runUntil([&] { return sold() == 20; }, 300)) << "the objective counts every item";
    // One more second, so that a second payment arriving late would be seen.
    h.advance(1.0);
    EXPECT_EQ(coins().TotalItems, 10) << "paid exactly once";
    EXPECT_EQ(wood().TotalItems, 5);

    // Five left, a bundle is ten: the row does not sell.
    m.market->sellButton(0);
    // The two seconds give a wrongly started sale time to launch and pay before the counts are
    // compared.
    h.advance(2.0);
    EXPECT_EQ(wood().TotalItems, 5);
    EXPECT_EQ(coins().TotalItems, 10);
}

TEST_F(MarketTest, SellingTheLastOfEveryRowLeavesNothingToSell) {
    build({{Item::Coin, 0}, {Item::Wood, 0}, {Item::Stone, 1}});
    openByTap();
    // Checked before the sale, so that the disabled button afterwards is a change made by selling
    // and not its state from the start.
    ASSERT_TRUE(m.sellAll->interactable());
    m.market->sellButton(1);  // stone, one for one
    EXPECT_FALSE(row(Item::Stone).contentObj->activeSelf());
    EXPECT_TRUE(m.noRes->activeSelf());
    EXPECT_FALSE(m.sellAll->interactable());
    // The payment starts with the last launch, so it may arrive first.
    ASSERT_TRUE(h.runUntil(
        [&] { return coins().TotalItems == 1 && b.stock(Item::Stone).TotalItems == 0; }, 300));
}

// Goods that land while the menu is up (the last units of a harvest still
// flying in) are offered at once: before, the menu kept saying there was
// nothing to sell until it was opened again.
TEST_F(MarketTest, GoodsArrivingWhileTheMenuIsUpAreOfferedAtOnce) {
    build({{Item::Coin, 0}, {Item::Wood, 0}, {Item::Stone, 0}});
    openByTap();
    // The menu must first really say that there is nothing to sell, otherwise the checks after the
    // delivery would prove nothing.
    ASSERT_TRUE(m.noRes->activeSelf());
    ASSERT_FALSE(m.sellAll->interactable());
    // The stock changes from outside and the menu is not opened again. The single frame that
    // follows is all the time it gets to notice.
    game::addToSupply(h.scene, b.stock(Item::Stone), 3);
    h.frame();
    EXPECT_TRUE(row(Item::Stone).contentObj->activeSelf());
    EXPECT_EQ(row(Item::Stone).totalCount, 3);
    EXPECT_FALSE(m.noRes->activeSelf());
    EXPECT_TRUE(m.sellAll->interactable());
}

// Unlike a sale from a row, selling all does not stop at whole bundles: the five wood beyond two
// bundles go as well, and add to the price.
TEST_F(MarketTest, SellAllSellsEveryRowAtItsRate) {
    build({{Item::Coin, 3}, {Item::Wood, 25}, {Item::Stone, 4}});
    openByTap();
    m.market->SellAll();
    EXPECT_FALSE(m.sellAll->interactable());
    EXPECT_TRUE(m.noRes->activeSelf());
    EXPECT_FALSE(row(Item::Wood).contentObj->activeSelf());
    EXPECT_EQ(row(Item::Wood).totalCount, 0);
    // 25 wood at 10 for 5 gives 12 (rounded down), 4 stone give 4.
    ASSERT_TRUE(h.runUntil([&] { return coins().TotalItems == 3 + 12 + 4; }, 400));
    EXPECT_EQ(wood().TotalItems, 0);
    EXPECT_EQ(b.stock(Item::Stone).TotalItems, 0);
    EXPECT_EQ(sold(), 25) << "stone is not what this objective counts";
    h.advance(1.0);
    EXPECT_EQ(coins().TotalItems, 19);
}

TEST_F(MarketTest, ALargeSaleFliesFiftyAndSettlesTheRestAtOnce) {
    build({{Item::Coin, 0}, {Item::Wood, 120}});
    // Calls the sale directly, without the menu or a slider, so that the count is free: 120 wood
    // for 60 coins.
    m.market->SellItems(b.player->transform().position(), m.market->transform().position(), 120, 60,
                        &wood(), &coins());
    EXPECT_EQ(wood().TotalItems, 0) << "all taken at the start";
    EXPECT_EQ(kv().getInt("Wood", -1), 0);
    // By the fiftieth launch (half a second at most) the objective heard of
    // the 70 that do not fly.
    ASSERT_TRUE(h.runUntil([&] { return sold() == 70; }, 120));
    EXPECT_EQ(saleCopies(), 50u) << "only fifty copies fly";
    // The remaining fifty are counted one after another as the flight goes on, so the total needs
    // its own, longer wait.
    ASSERT_TRUE(h.runUntil([&] { return sold() == 120; }, 300))
        << "the objective hears of every item";
    ASSERT_TRUE(h.runUntil([&] { return coins().TotalItems == 60; }, 300));
    EXPECT_FALSE(kv().hasKey(game::owedKey(Item::Coin)));
}

// A payment and what should be seen of it. The icons are those of the flight to the counter on the
// screen, apart from the coins that fly in the world.
struct PaymentCase {
    const char* name;
    int coins;
    size_t flying;  // copies that fly; the rest is added at once
    size_t icons;
};

class Payment : public MarketTest, public ::testing::WithParamInterface<PaymentCase> {};

TEST_P(Payment, FliesAtMostFiftyCoinsAndShowsTheHudFlightOnlyWhenAllFly) {
    const PaymentCase& c = GetParam();
    build({{Item::Coin, 0}, {Item::Wood, 0}});
    // Starts the payment by itself, with no goods sold, so the copies found below are all coins.
    m.market->startRoutine(
        m.market->giveCoin(m.market->transform().position(), eng::vec3(0.0f), c.coins, &coins()));
    // Asked again once the payment is over: the number must then still be the number launched, so
    // no further coin was sent out.
    auto copies = [&] { return h.scene.findObjectsOfType<game::DSjump>(true).size(); };
    // Icons come and go, so the highest number seen is kept instead of the number at the end.
    size_t mostIcons = 0;
    ASSERT_TRUE(h.runUntil(
        [&] {
            mostIcons = std::max(mostIcons, hudIcons());
            return copies() == c.flying;
        },
        120));
    // One frame more, so that an icon made together with the last copy is counted too.
    h.frame();
    mostIcons = std::max(mostIcons, hudIcons());
    // Of 60 coins 50 fly, so at least 10 must be in the stock by now. With 4 coins all of them fly
    // and the bound is 0.
    EXPECT_GE(coins().TotalItems, c.coins - static_cast<int>(c.flying))
        << "what does not fly is added at once";
    ASSERT_TRUE(h.runUntil([&] { return coins().TotalItems == c.coins; }, 300));
    EXPECT_EQ(copies(), c.flying);
    EXPECT_EQ(mostIcons, c.icons);
    h.advance(1.0);
    EXPECT_EQ(coins().TotalItems, c.coins);
    for (game::DSjump* j : h.scene.findObjectsOfType<game::DSjump>(true)) {
        // The landing points are scattered, so they are checked against a range: at most 8 to each
        // side of the market, on the ground.
        const eng::vec3 to = j->target - m.market->transform().position();
        EXPECT_LE(std::abs(to.x), 8.0f);
        EXPECT_LE(std::abs(to.z), 8.0f);
        EXPECT_EQ(j->target.y, 0.0f);
        EXPECT_EQ(j->jumpPower, 7);
    }
}

// The two cases lie on either side of the limit of fifty. Four coins fly with an icon each; of
// sixty, ten are added straight away and no icon appears.
INSTANTIATE_TEST_SUITE_P(Coins, Payment,
                         ::testing::Values(PaymentCase{"Four", 4, 4, 4},
                                           PaymentCase{"Sixty", 60, 50, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MarketTest, DoesNothingWhileTheBuildingIsStillLocked) {
    // The lock's object stands for the unlock site: active means not yet open.
    build({{Item::Coin, 0}, {Item::Wood, 30}});
    game::Node& tile = b.tile(kMarketAt);
    eng::GameObject& site = h.scene.createObject("Site");
    auto& lock = site.addComponent<game::UnlockShops>();
    m.market->unlockShop = &lock;
    // This is the arrival that opens the menu in the walking test above, with goods to sell, so
    // the lock alone can be what keeps it shut.
    b.walker->targetNode = &tile;
    b.gm->PSnode = &tile;
    b.player->transform().setPosition(m.stand->transform().position());
    h.frames(3);
    EXPECT_FALSE(m.popup->activeSelf());
}

// ---------------------------------------------------------------------------
// The in-world converter at a shop: its slider, its button and the shop's
// entrance that shows it.

constexpr Square kShopAt{2, 1};

// Keeps the market and its objective chain and adds a shop on a second tile, since converted goods
// are counted by the same objective.
class ConverterTest : public MarketTest {
  protected:
    void buildWith(int wood, std::vector<std::pair<Item, int>> stock = {}) {
        // A stock passed in replaces this one completely, and the wood count is then ignored.
        if (stock.empty()) stock = {{Item::Coin, 0}, {Item::Wood, wood}, {Item::Plank, 0}};
        build(std::move(stock), 1000, [&](eng::Scene& s) {
            eng::GameObject& panel = s.createObject("Panel");
            // The objective panel, which the drag and tap hints push aside while they show.
            m.tm->bg = &panel;

            eng::GameObject& root = s.createObject("Sawmill");
            root.transform().setPosition(b.top(kShopAt.row, kShopAt.col));
            auto& trigger = root.addComponent<eng::BoxCollider>(eng::vec3(4.4f, 3.0f, 4.4f));
            trigger.setTrigger(true);
            trigger.setCenter({0.0f, 1.5f, 0.0f});
            shop = &root.addComponent<game::Shop>();
            shop->Tpoint = &s.createObject("Stand", &root);
            nameLabel = &s.createObject("Name", &root);
            shop->nameCanvas = nameLabel;

            // The slider, its labels and the button all hang below this one object, so the shop
            // shows or hides them together by switching it.
            converter = &s.createObject("Converter", &root);
            shop->converter = converter;
            eng::GameObject& bar = s.createObject("Bar", converter);
            slider = &bar.addComponent<game::SliderObj>();
            slider->slideCol = &bar.addComponent<eng::BoxCollider>(eng::vec3(2.0f, 0.2f, 0.5f));
            slider->slider = &bar.addComponent<eng::Slider>();
            slider->item = Item::Wood;
            slider->takeSupply = Item::Plank;
            // The rate used in all converter tests: 10 wood for 2 planks.
            slider->giveAmount = 10;
            slider->takeAmount = 2;
            slider->sensitivity = 0.01f;
            slider->handLR = &s.createObject("HandLR", converter);
            slider->handPop = &s.createObject("HandPop", converter);
            slider->handLR->setActive(false);
            slider->handPop->setActive(false);
            slider->inTxt = &s.createObject("In", converter).addComponent<eng::TextMesh>();
            slider->outTxt = &s.createObject("Out", converter).addComponent<eng::TextMesh>();
            slider->pointImg = &s.createObject("Handle", converter).addComponent<eng::Image>();
            slider->barImg = &s.createObject("BarImg", converter).addComponent<eng::Image>();
            slider->convertImg =
                &s.createObject("ConvertImg", converter).addComponent<eng::Image>();
            slider->yellowBorder = &s.createObject("Fill", converter).addComponent<eng::Image>();
            slider->mark = &s.createObject("Mark", converter).addComponent<eng::RectTransform>();
            // Empty sprites are enough, because the tests compare pointers. Index 0 is for the
            // handle, 1 for the bar and 2 for the convert button, in grey and in yellow alike.
            for (size_t i = 0; i < 3; ++i) {
                slider->grey[i] = std::make_shared<eng::Sprite>();
                slider->yellow[i] = std::make_shared<eng::Sprite>();
            }
            eng::GameObject& button = s.createObject("Convert", converter);
            slider->convertCol = &button.addComponent<eng::BoxCollider>(eng::vec3(0.6f));
            convert = &button.addComponent<game::ConvertResource>();
            convert->sliderScript = slider;
            convert->shop = shop;
            // Switched off last, once the parts are wired together. From here on the shop decides
            // when it shows.
            converter->setActive(false);
        });
    }
    // The goal, the node and the position are set together, which makes it a finished walk. Three
    // frames then let the trigger notice him and the shop react.
    void standAtShop() {
        b.walker->targetNode = &b.tile(kShopAt);
        b.gm->PSnode = &b.tile(kShopAt);
        b.player->transform().setPosition(shop->Tpoint->transform().position());
        h.frames(3);
    }
    game::Supplies& planks() { return b.stock(Item::Plank); }

    // Null until buildWith() has run. A test here calls that instead of build().
    game::Shop* shop = nullptr;
    eng::GameObject* nameLabel = nullptr;
    eng::GameObject* converter = nullptr;
    game::SliderObj* slider = nullptr;
    game::ConvertResource* convert = nullptr;
};

TEST_F(ConverterTest, TheShopShowsItsConverterWhileThePlayerStandsThere) {
    buildWith(30);
    EXPECT_EQ(shop->currArea.get(), &b.tile(kShopAt));
    EXPECT_TRUE(b.tile(kShopAt).isSpecial);
    EXPECT_EQ(b.tile(kShopAt).Tpoint.get(), shop->Tpoint.get());

    standAtShop();
    EXPECT_TRUE(converter->activeSelf());
    EXPECT_FALSE(nameLabel->activeSelf());

    // The player does not move in this part. The converter goes away and comes back with the
    // camera alone, so the shop must remember that he is there.
    b.overview->gameObject().setActive(true);
    h.frames(2);
    EXPECT_FALSE(converter->activeSelf()) << "hidden under the overview camera";
    b.overview->gameObject().setActive(false);
    h.frames(2);
    EXPECT_TRUE(converter->activeSelf()) << "back while he still stands there";

    b.player->transform().setPosition(b.top(0, 0));
    h.frames(3);
    EXPECT_FALSE(converter->activeSelf());
    EXPECT_TRUE(nameLabel->activeSelf());

    // He is back at the corner tile, so the flag is what shows the converter this time.
    b.tile(kShopAt).openMenu = true;
    h.frame();
    EXPECT_TRUE(converter->activeSelf()) << "a tap on the player's own shop tile";
    EXPECT_FALSE(b.tile(kShopAt).openMenu);
}

TEST_F(ConverterTest, GreysOutAndTakesNoTapsBelowOneBundle) {
    // One short of the ten in a bundle.
    buildWith(9);
    standAtShop();
    // The slider is pushed by hand and must be back at zero a frame later, so no offer can be set
    // up from too little stock.
    slider->slider->setValue(0.7f);
    h.frame();
    EXPECT_EQ(slider->slider->value(), 0.0f);
    EXPECT_FALSE(slider->slideCol->enabled());
    EXPECT_FALSE(slider->convertCol->enabled());
    EXPECT_EQ(slider->pointImg->sprite, slider->grey[0]);
    EXPECT_EQ(slider->barImg->sprite, slider->grey[1]);
    EXPECT_EQ(slider->convertImg->sprite, slider->grey[2]);
    EXPECT_EQ(slider->inTxt->color(), eng::vec4(0.5f, 0.5f, 0.5f, 1.0f));

    // The tenth wood completes a bundle. One frame must be enough to switch the colliders and the
    // colours back, without leaving the shop.
    game::addToSupply(h.scene, wood(), 1);
    h.frame();
    EXPECT_TRUE(slider->slideCol->enabled());
    EXPECT_TRUE(slider->convertCol->enabled());
    EXPECT_EQ(slider->convertImg->sprite, slider->yellow[2]);
    EXPECT_EQ(slider->outTxt->color(), eng::vec4(1.0f));
    EXPECT_EQ(slider->maxCount, 10);
}

TEST_F(ConverterTest, HintsShowADragThenATapThenNeverAgain) {
    buildWith(30);
    standAtShop();
    EXPECT_TRUE(slider->handLR->activeSelf()) << "more than a bundle and never dragged";
    EXPECT_FALSE(m.tm->bg->activeSelf()) << "the objective panel makes room";

    // The finger is kept down while the bar is tapped, as at the start of a real drag.
    h.press({500.0f, 900.0f});
    slider->onTap();
    // The first drag is saved, and its hint gives way to the one for the convert button. That one
    // is saved in turn by the first conversion below.
    EXPECT_EQ(kv().getInt(game::SliderObj::kHandLRKey, 0), 1);
    EXPECT_FALSE(slider->handLR->activeSelf());
    EXPECT_TRUE(slider->handPop->activeSelf());
    h.release({500.0f, 900.0f});
    h.frame();

    convert->onTap();
    EXPECT_EQ(kv().getInt(game::SliderObj::kHandPopKey, 0), 1);
    EXPECT_FALSE(slider->handPop->activeSelf());
    EXPECT_TRUE(m.tm->bg->activeSelf());

    // Shown again later: the saved keys keep the hints away.
    converter->setActive(false);
    h.frame();
    converter->setActive(true);
    slider->onTap();
    EXPECT_FALSE(slider->handLR->activeSelf());
    EXPECT_FALSE(slider->handPop->activeSelf());
}

TEST_F(ConverterTest, NoDragHintWithAtMostOneBundle) {
    // Exactly one bundle: there is no second amount to drag to, so the hint needs more than ten
    // and not just ten.
    buildWith(10);
    standAtShop();
    EXPECT_FALSE(slider->handLR->activeSelf());
    EXPECT_TRUE(m.tm->bg->activeSelf());
}

TEST_F(ConverterTest, DraggingSidewaysMovesTheSliderAndItsMarker) {
    buildWith(40);
    standAtShop();
    const eng::vec2 from{400.0f, 900.0f};
    h.press(from);
    // The press gets a frame before the drag begins, so the move that follows is measured from
    // this point.
    h.frame();
    slider->onTap();
    ASSERT_TRUE(slider->isTouch);
    h.moveTo(from + eng::vec2(30.0f, 0.0f));
    h.frame();
    const float dt = 1.0f / 60.0f;
    // 30 pixels at a sensitivity of 0.01 over a sixtieth of a second make 0.005. The step is
    // scaled by the frame time, so the expected value holds for this frame rate.
    EXPECT_NEAR(slider->slider->value(), 0.01f * 30.0f * dt, 1e-5f);
    // The marker travels 174 units, from -82 at zero to 92 at the full end. At 0.005 it stands at
    // about -81.1.
    EXPECT_NEAR(slider->mark->anchoredPosition.x, slider->slider->value() * 174.0f - 82.0f, 1e-4f);
    EXPECT_NEAR(slider->yellowBorder->fillAmount, slider->slider->value(), 1e-6f);

    // A mostly vertical move does not count.
    const float before = slider->slider->value();
    // Measured from the last position, this is 5 across and 60 up or down, so the slider must not
    // move at all, not even by the 5.
    h.moveTo(from + eng::vec2(35.0f, 60.0f));
    h.frame();
    EXPECT_EQ(slider->slider->value(), before);

    h.release(from + eng::vec2(35.0f, 60.0f));
    h.frame();
    EXPECT_FALSE(slider->isTouch);
}

TEST_F(ConverterTest, AConvertTapSellsTheOfferForTheOtherKind) {
    buildWith(40);
    standAtShop();
    slider->slider->setValue(0.5f);  // 20 of 40
    h.frame();
    ASSERT_EQ(slider->inCount, 20);
    // 20 wood are two bundles at 2 planks each.
    ASSERT_EQ(slider->outCount, 4);
    convert->onTap();
    EXPECT_EQ(wood().TotalItems, 20) << "the goods leave at the tap";
    // A second tap before the first goods land offers only what is left.
    h.frames(5);
    // The full slider now means the 20 that are left, not the 40 from the start. Otherwise the
    // same wood would be sold twice.
    slider->slider->setValue(1.0f);
    h.frame();
    ASSERT_EQ(slider->inCount, 20);
    convert->onTap();
    EXPECT_EQ(wood().TotalItems, 0);
    // Four planks from each of the two conversions. The further two seconds would show a plank
    // paid twice.
    ASSERT_TRUE(h.runUntil([&] { return planks().TotalItems == 8; }, 300));
    h.advance(2.0);
    EXPECT_EQ(planks().TotalItems, 8);
    EXPECT_EQ(wood().TotalItems, 0);
    EXPECT_EQ(coins().TotalItems, 0);
    EXPECT_EQ(sold(), 40) << "the objective hears of converted goods too";
}

TEST_F(ConverterTest, StartsNothingWhenAKindIsNotInTheStock) {
    // The list has no planks, so the converter has nowhere to put what it makes. The 0 is not
    // used, as a stock is given.
    buildWith(0, {{Item::Coin, 0}, {Item::Wood, 30}});
    standAtShop();
    convert->onTap();
    h.advance(2.0);
    // The wood is as important as the missing flight: goods must not be taken when the other side
    // cannot be paid.
    EXPECT_EQ(wood().TotalItems, 30);
    EXPECT_TRUE(h.scene.findObjectsOfType<game::DSjump>(true).empty());
}

// ---------------------------------------------------------------------------
// The island's own market, reached by a walk.

TEST(IslandMarket, AWalkOntoTheMarketTileOpensTheMenuWithTheMenuCamera) {
    Headless h;
    const content::IslandData data =
        content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json");
    h.load(content::islandScene(data));
    h.advance(1.5);
    game::GameManager* gm = game::GameManager::Instance;
    Market* market = Market::Instance;
    ASSERT_NE(gm, nullptr);
    ASSERT_NE(market, nullptr);
    ASSERT_EQ(market->storeMenu.size(), data.marketRates.size());
    game::Node* tile = market->currArea.get();
    ASSERT_NE(tile, nullptr) << "the market finds its tile";
    EXPECT_TRUE(tile->isSpecial);
    // The menu must later show exactly 12, so this also relies on the island starting without
    // wood.
    game::addToSupply(h.scene, *gm->AssginResource(Item::Wood), 12);

    game::Follower& walker = *gm->playerScript;
    // Three moves in place of a throw. The market's tile must then be clickable, which ties the
    // test to the island's layout near the start.
    gm->stepsTomove = 3;
    walker.RemainMoves = 3;
    walker.checkAvability();
    ASSERT_TRUE(tile->isClickable) << "the market is in reach of the start";
    tile->OnNodeClick();
    // The menu is to open through the walk itself, so nothing here sets the tile's flag or moves
    // the player by hand.
    ASSERT_TRUE(h.runUntil([&] { return market->popup->activeSelf(); }, 600));
    EXPECT_EQ(gm->PSnode.get(), tile);
    EXPECT_TRUE(gm->menuCam->gameObject().activeInHierarchy());
    EXPECT_EQ(market->storeMenu[0].totalCount, 12) << "the rows show the stock on arrival";
    EXPECT_TRUE(market->storeMenu[0].contentObj->activeSelf());

    // The next throw lights the tiles: the menu makes way for the choice, and a
    // tap on his own tile brings it back.
    ASSERT_TRUE(h.runUntil([&] { return !walker.StartMoving && walker.waypoints.empty(); }, 300));
    gm->stepsTomove = 1;
    walker.RemainMoves = 1;
    walker.checkAvability();
    h.frames(2);
    EXPECT_FALSE(market->popup->activeSelf());
    EXPECT_FALSE(gm->menuCam->gameObject().activeInHierarchy());
    // His own tile must be among the choices, or he could not get the menu back without leaving.
    ASSERT_TRUE(tile->isClickable);
    tile->OnNodeClick();
    ASSERT_TRUE(h.runUntil([&] { return market->popup->activeSelf(); }, 120));
    // Half a second longer, to catch a menu that opens on the tap and is closed again right after
    // it.
    h.frames(30);
    EXPECT_TRUE(market->popup->activeSelf()) << "it stays open once the choice is made";
    EXPECT_TRUE(gm->menuCam->gameObject().activeInHierarchy());
}

// On the island the menu covers the screen: its Close button, or a tap beside
// the panel, closes it, and the board under it never hears that tap.
TEST(IslandMarket, CloseOrATapBesideThePanelClosesTheMenu) {
    Headless h;
    const content::IslandData data =
        content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json");
    h.load(content::islandScene(data));
    h.advance(1.5);
    Market* market = Market::Instance;
    ASSERT_NE(market, nullptr);
    eng::Button* close = nullptr;
    for (eng::Button* b : market->popup->getComponentsInChildren<eng::Button>(true)) {
        if (b->gameObject().name() == "Close") close = b;
    }
    ASSERT_NE(close, nullptr) << "the menu has a Close button";
    // Close to the corner of the screen, where the panel does not reach.
    const eng::vec2 corner{12.0f, 12.0f};
    for (const bool useClose : {true, false}) {
        SCOPED_TRACE(useClose ? "Close" : "beside the panel");
        // Opened directly, without a walk or a tap, since this test is about closing. The second
        // round needs it again after the first has closed it.
        market->popup->setActive(true);
        h.frame();
        // The button's place is read after the frame with the menu showing, so its layout is up to
        // date when the tap is aimed.
        const eng::vec2 at =
            useClose ? close->gameObject().getComponent<eng::RectTransform>()->screenRect().center()
                     : corner;
        h.tap(at);
        h.frames(2);
        EXPECT_FALSE(market->popup->activeSelf());
    }
}

// ---------------------------------------------------------------------------
// The market's rows in the island data.

struct RateFault {
    const char* name;
    const char* row;  // JSON of the second row
    // The complete text of the error, compared word for word, so a change to the wording in the
    // loader has to be made here too.
    const char* message;
};

class MarketRates : public ::testing::TestWithParam<RateFault> {};

TEST_P(MarketRates, ABadRowIsNamedByItsPath) {
    // The shipped island is taken as it is and just its rates are replaced, so the second row is
    // the one thing that can be refused.
    std::ifstream in(std::string(STEPSTONE_CONTENT_DIR) + "/island.json");
    nlohmann::json doc = nlohmann::json::parse(in);
    // The first row is a valid one for wood. It gives the case of a repeated kind something to
    // clash with, and puts the faulty row at index 1 in the messages.
    doc["market"]["rates"] =
        nlohmann::json::array({nlohmann::json::parse(R"({"item": "Wood", "give": 5, "take": 10})"),
                               nlohmann::json::parse(GetParam().row)});
    try {
        content::parseIsland(doc, "island.json");
        // Reached only if the loader accepts the row. An exception of another type is not caught
        // here and fails the test as well.
        FAIL() << "accepted " << GetParam().row;
    } catch (const content::ContentError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
}

// Each row breaks one rule: coins as goods, a kind listed twice, a bundle of 0, an unknown kind
// and a price left out. The path in the message goes down to the field at fault.
INSTANTIATE_TEST_SUITE_P(
    Faults, MarketRates,
    ::testing::Values(
        RateFault{"Coins", R"({"item": "Coin", "give": 1, "take": 1})",
                  "island.json: market.rates[1].item: coins are what the market pays"},
        RateFault{"Twice", R"({"item": "Wood", "give": 1, "take": 1})",
                  "island.json: market.rates[1].item: 'Wood' has a row already"},
        RateFault{"EmptyBundle", R"({"item": "Stone", "give": 0, "take": 1})",
                  "island.json: market.rates[1].give: is 0, expected 1 to 1000"},
        RateFault{"Unknown", R"({"item": "Gold", "give": 1, "take": 1})",
                  "island.json: market.rates[1].item: unknown item 'Gold'"},
        RateFault{"NoPrice", R"({"item": "Stone", "give": 1})",
                  "island.json: market.rates[1].take: is missing"}),
    [](const auto& info) { return std::string(info.param.name); });

// Adding or removing a row in the island data fails here first, as a reminder that the rule for an
// empty menu depends on the number.
TEST(MarketRatesData, TheIslandHasARowForEveryKindButCoins) {
    const content::IslandData data =
        content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json");
    ASSERT_EQ(data.marketRates.size(), 8u) << "the nothing-to-sell rule counts eight rows";
}

}  // namespace
