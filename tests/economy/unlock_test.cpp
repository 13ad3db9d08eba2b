// Opening the board: coin sites in front of locked areas and resource sites on
// buildings, their payments, and what they leave saved for the next run.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/services/key_value_store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/economy/s_jump.h"
#include "game/economy/shop.h"
#include "game/economy/unlock_area.h"
#include "game/economy/unlock_shops.h"
#include "tests/testing/board_fixture.h"

using namespace testing_support;

namespace {

// The site object's name is also its save key: the name alone holds the opened flag, and the name
// followed by unlockAmount holds the coins still owed.
constexpr const char* kArea = "AreaTest";

// A board whose far row is a locked area, with its coin site on an open tile.
struct AreaBoard {
    BoardScene b;
    game::UnlockArea* area = nullptr;
    eng::GameObject* prop = nullptr;
    eng::GameObject* label = nullptr;
    eng::GameObject* returnSpot = nullptr;
    // A material of its own, so that a tile which still wears it can be told from one put back to
    // orgMat.
    eng::MaterialPtr locked = eng::makeMaterial("locked", eng::vec4(0.5f));
    Square site{1, 1};

    // Builds a four-row board, locks row 3 and puts a site on tile (1,1) that owes price coins.
    // The pointers above are null until this has run inside the scene's load step.
    void build(eng::Scene& s, int price, int coins) {
        BoardPlan plan;
        plan.stock = {{game::Item::Coin, coins}, {game::Item::Wood, 0}, {game::Item::Stone, 0}};
        b.build(s, plan);
        for (int c = 0; c < plan.cols; ++c) {
            game::Node& n = b.tile(3, c);
            // Both flags are set because opening has to clear both: the obstacle flag keeps the
            // links out of the row, and the tests check the lock flag separately.
            n.isObstacle = true;
            n.isLocked = true;
            n.meshR->material = locked;
        }
        eng::GameObject& o = s.createObject(kArea);
        o.transform().setPosition(b.top(site.row, site.col));
        auto& trigger = o.addComponent<eng::BoxCollider>(eng::vec3(3.0f, 2.0f, 3.0f));
        trigger.setTrigger(true);
        // Raised above the tile's top, where stepOn puts the player.
        trigger.setCenter({0.0f, 1.0f, 0.0f});
        area = &o.addComponent<game::UnlockArea>();
        area->unlockAmount = price;
        area->landName = "Open Far Row";
        area->valTxt = &s.createObject("Owed", &o).addComponent<eng::Text>("");
        area->fillImg = &s.createObject("Fill", &o).addComponent<eng::Image>();
        label = &s.createObject("Hint", &o);
        area->textObj = label;
        eng::GameObject& board = s.createObject("Board", &o);
        area->canvaChild.push_back(&board);
        prop = &s.createObject("Bridge");
        // Starts hidden so that opening has something to show; the board in canvaChild goes the
        // other way and is hidden by it.
        prop->setActive(false);
        area->propsToUnlock.push_back(prop);
        for (int c = 0; c < plan.cols; ++c) area->nodes.push_back(&b.tile(3, c));
        b.gm->Areas.push_back(area);
    }
    game::Supplies& coins() const { return b.stock(game::Item::Coin); }
    // Moves the player by position alone, with no walk or target tile. That is enough for a coin
    // site, whereas a building site also asks where the walk was heading.
    void stepOn() const { b.player->transform().setPosition(b.top(site.row, site.col)); }
    void stepOff() const { b.player->transform().setPosition(b.top(0, 5)); }
};

// The odd fallback keeps a key that was never written from passing as a saved 0 or 1.
int savedInt(Headless& h, const std::string& key, int fallback = -999) {
    return h.scene.system<eng::KeyValueStore>().getInt(key, fallback);
}

TEST(AreaSite, PaysWhatThePlayerHasAndGoesOnFromThereLater) {
    Headless h;
    AreaBoard a;
    h.load([&](eng::Scene& s) { a.build(s, 100, 30); });
    a.b.settle(h);
    a.stepOn();
    h.advance(2.0);
    // 100 owed less the 30 coins at hand leaves 70. The fill is the share still owed, 70 of the
    // first price of 100, so it shrinks as coins go in.
    EXPECT_EQ(a.area->unlockAmount, 70);
    EXPECT_EQ(a.area->valTxt->text(), "70");
    EXPECT_FLOAT_EQ(a.area->fillImg->fillAmount, 0.7f);
    EXPECT_EQ(a.coins().TotalItems, 0);
    EXPECT_EQ(a.coins().mainText->text(), "0");
    // The purse and the debt are both saved during the payment, so a run that ends here neither
    // gives the coins back nor forgets them.
    EXPECT_EQ(savedInt(h, "Coin"), 0);
    EXPECT_EQ(savedInt(h, std::string(kArea) + "unlockAmount"), 70);
    EXPECT_FALSE(a.label->activeSelf()) << "the hint hides while the player stands on the site";
    EXPECT_TRUE(a.b.tile(3, 2).isObstacle);

    // Broke visits end their chains instead of piling them up.
    EXPECT_LE(h.scene.routines().countFor(*a.area), 2u);

    // Away from the site new coins stay with the player.
    a.stepOff();
    h.advance(0.3);
    EXPECT_TRUE(a.label->activeSelf());
    // Coins arrive while the player is off the site. The second that follows must leave them
    // alone, and only the next visit takes them, bringing 70 down to 20.
    game::setSupplyCount(h.scene, a.coins(), 50);
    h.advance(1.0);
    EXPECT_EQ(a.area->unlockAmount, 70);
    EXPECT_EQ(a.coins().TotalItems, 50);

    a.stepOn();
    h.advance(2.0);
    EXPECT_EQ(a.area->unlockAmount, 20);
    EXPECT_EQ(a.coins().TotalItems, 0);
    // A debt of 20 with an empty purse leaves the area closed; being out of coins does not count
    // as paid.
    EXPECT_EQ(a.area->unlock, 0);
}

TEST(AreaSite, CoinsFlowFasterTheLongerThePlayerStays) {
    Headless h;
    AreaBoard a;
    // Price and purse start equal and large enough that neither runs out within the second
    // measured. That also makes the last check simple: the two stay equal as long as each coin
    // leaves both.
    h.load([&](eng::Scene& s) { a.build(s, 100000, 100000); });
    a.b.settle(h);
    a.stepOn();
    h.advance(0.5);
    const int firstHalf = 100000 - a.area->unlockAmount;
    h.advance(0.5);
    // What was paid in the second half second only, as the first half's share is taken off.
    const int secondHalf = 100000 - a.area->unlockAmount - firstHalf;
    EXPECT_GT(firstHalf, 0);
    // A steady flow would give equal halves, and one that grows evenly with time about three times
    // as much in the second. Twice is the bar, which leaves room for frame steps.
    EXPECT_GT(secondHalf, 2 * firstHalf);
    EXPECT_EQ(a.coins().TotalItems, a.area->unlockAmount) << "every coin taken is a coin owed less";
}

TEST(AreaSite, OpensTheAreaOnceThePriceIsPaidAndNeverOverpays) {
    Headless h;
    AreaBoard a;
    // The purse holds far more than the price, so the last transfer has to be cut to what is still
    // owed: 500 less 20 leaves 480.
    h.load([&](eng::Scene& s) { a.build(s, 20, 500); });
    a.b.settle(h);
    // Taken before the player steps on, so the later check sees the one land this opening adds.
    const int landsBefore = a.b.mover->totalLands;
    a.stepOn();
    h.advance(1.5);
    EXPECT_EQ(a.coins().TotalItems, 480);
    EXPECT_EQ(a.area->unlockAmount, 0);
    EXPECT_EQ(a.area->unlock, 1);
    EXPECT_EQ(savedInt(h, kArea), 1);
    EXPECT_FALSE(a.area->gameObject().activeSelf());
    EXPECT_TRUE(a.prop->activeSelf());
    EXPECT_FALSE(a.area->canvaChild[0]->activeSelf());
    EXPECT_EQ(a.b.mover->totalLands, landsBefore + 1);

    const eng::vec3 sitePos = a.b.top(a.site.row, a.site.col);
    eng::KeyValueStore& kv = h.scene.system<eng::KeyValueStore>();
    // No return spot is set on this board, so the place saved for the next run is the site itself.
    EXPECT_FLOAT_EQ(kv.getFloat("PlayerX", -1.0f), sitePos.x);
    EXPECT_FLOAT_EQ(kv.getFloat("PlayerZ", -1.0f), sitePos.z);

    for (int c = 0; c < 6; ++c) {
        const game::Node& n = a.b.tile(3, c);
        EXPECT_FALSE(n.isObstacle) << c;
        EXPECT_FALSE(n.isLocked) << c;
        EXPECT_EQ(n.meshR->material, n.orgMat) << c;
        // The grid keeps its own obstacle table beside the flags on the tiles, and the two have to
        // change together.
        EXPECT_FALSE(a.b.grid->obstacleObjects.at(3).at(static_cast<size_t>(c))) << c;
    }
    // The rediscovered links reach into the new row.
    h.advance(0.2);
    // A tile in the row next to the opened one gains the link to (3,2) and must keep its older
    // link to (1,2).
    const auto& links = a.b.tile(2, 2).connections;
    EXPECT_NE(std::find(links.begin(), links.end(), &a.b.tile(3, 2)), links.end());
    EXPECT_NE(std::find(links.begin(), links.end(), &a.b.tile(1, 2)), links.end());
    // Tile (3,4) lies in the last row, so its neighbours are (2,4), (3,3) and (3,5): three links,
    // with none across corners.
    EXPECT_EQ(a.b.tile(3, 4).connections.size(), 3u);
}

// One saved state and what a fresh start must make of it. The label and fill are read only when
// the area stays closed, so the opened case leaves them blank.
struct RestoreCase {
    const char* name;
    int savedUnlock;  // -1: no key
    int savedAmount;  // -1: no key
    bool opened;
    std::string label;
    float fill;
};

class AreaRestore : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(AreaRestore, StartsFromTheSavedProgress) {
    const RestoreCase& p = GetParam();
    Headless h;
    // The keys have to be in the store before the scene loads, because the site reads its progress
    // as it starts.
    eng::KeyValueStore& kv = h.scene.system<eng::KeyValueStore>();
    // A negative number leaves the key out altogether, so the first run is tested with missing
    // keys and not with saved zeros.
    if (p.savedUnlock >= 0) kv.setInt(kArea, p.savedUnlock);
    if (p.savedAmount >= 0) kv.setInt(std::string(kArea) + "unlockAmount", p.savedAmount);
    AreaBoard a;
    h.load([&](eng::Scene& s) { a.build(s, 100, 0); });
    a.b.settle(h);
    // The full price comes from the scene and not from the save. With 40 saved out of 100 the fill
    // is therefore 0.4 and not 1.
    EXPECT_EQ(a.area->maxAmount, 100);
    EXPECT_EQ(a.area->gameObject().activeSelf(), !p.opened);
    EXPECT_EQ(a.b.tile(3, 0).isObstacle, !p.opened);
    EXPECT_EQ(a.prop->activeSelf(), p.opened);
    // A restored land counts just like one opened by paying, so the total is right after a restart
    // too.
    EXPECT_EQ(a.b.mover->totalLands, p.opened ? 1 : 0);
    if (p.opened) {
        h.advance(0.2);
        const auto& links = a.b.tile(2, 0).connections;
        EXPECT_NE(std::find(links.begin(), links.end(), &a.b.tile(3, 0)), links.end());
    } else {
        EXPECT_EQ(a.area->valTxt->text(), p.label);
        EXPECT_FLOAT_EQ(a.area->fillImg->fillAmount, p.fill);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AreaRestore,
                         ::testing::Values(RestoreCase{"FirstRun", -1, -1, false, "100", 1.0f},
                                           RestoreCase{"PartlyPaid", 0, 40, false, "40", 0.4f},
                                           RestoreCase{"OpenedBefore", 1, 0, true, "", 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AreaSite, OpeningSendsThePlayerBackToTheReturnSpotWhenThereIsOne) {
    Headless h;
    AreaBoard a;
    h.load([&](eng::Scene& s) {
        // One coin owed and one at hand, so the area opens almost as soon as the player steps on.
        a.build(s, 1, 1);
        a.returnSpot = &s.createObject("Return");
        // Tile (3,4) differs from the site's (1,1) in both row and column, so saving the site's
        // place by mistake would fail on X and on Z.
        a.returnSpot->transform().setPosition(a.b.top(3, 4));
        a.area->playerSpot = a.returnSpot;
    });
    a.b.settle(h);
    a.stepOn();
    h.advance(0.5);
    ASSERT_EQ(a.area->unlock, 1);
    eng::KeyValueStore& kv = h.scene.system<eng::KeyValueStore>();
    EXPECT_FLOAT_EQ(kv.getFloat("PlayerX", -1.0f), a.b.top(3, 4).x);
    EXPECT_FLOAT_EQ(kv.getFloat("PlayerZ", -1.0f), a.b.top(3, 4).z);
}

TEST(UnlockNewArea, ShowsTheNextSiteUntilNoneIsLeft) {
    Headless h;
    BoardScene b;
    std::vector<eng::GameObject*> sites;
    h.load([&](eng::Scene& s) {
        b.build(s, BoardPlan{});
        for (int i = 0; i < 2; ++i) {
            eng::GameObject& o = s.createObject("Area" + std::to_string(i));
            b.gm->Areas.push_back(&o.addComponent<game::UnlockArea>());
            // Both sites start hidden; each call should bring up the next one in the order of
            // Areas.
            o.setActive(false);
            sites.push_back(&o);
        }
    });
    h.frame();
    // The third row repeats the second, since a call with no site left must change nothing.
    const std::vector<std::vector<bool>> shownAfter = {{true, false}, {true, true}, {true, true}};
    for (size_t call = 0; call < shownAfter.size(); ++call) {
        b.gm->UnlockNewArea();
        // The index goes 1, 2, 2: it stops at the size of the list, so it never runs on past the
        // end.
        EXPECT_EQ(b.gm->indexArea, std::min<int>(static_cast<int>(call) + 1, 2)) << call;
        for (size_t i = 0; i < sites.size(); ++i)
            EXPECT_EQ(sites[i]->activeSelf(), shownAfter[call][i]) << call << " " << i;
    }
}

// A building root with its model hidden and its lock site on a tile.
struct ShopBoard {
    BoardScene b;
    game::UnlockShops* lock = nullptr;
    eng::GameObject* model = nullptr;
    eng::GameObject* menu = nullptr;
    eng::BoxCollider* entrance = nullptr;
    game::Shop* shop = nullptr;
    // Differs from the tile's first stand spot, so a test can tell whether the building has taken
    // the tile over.
    eng::GameObject* stand = nullptr;  // the building's own stand spot
    Square at{1, 3};
    std::vector<bool> hookCalls;  // `restored` of each call

    // Puts up a closed building: the root stays active, the model under it is hidden, and the lock
    // site is a sibling of the model. stock is what the player holds and owed is the price, a row
    // per kind.
    void build(eng::Scene& s, std::vector<std::pair<game::Item, int>> stock,
               std::vector<std::pair<game::Item, int>> owed, bool withCam = true) {
        BoardPlan plan;
        plan.stock = std::move(stock);
        b.build(s, plan);
        // The root's name starts the save keys: Mill_Unlock_ with the item name for what is owed,
        // Mill_UnlockCount for the kinds paid, and Mill Unlock, with a space, for the opened flag.
        eng::GameObject& root = s.createObject("Mill");
        root.transform().setPosition(b.top(at.row, at.col));
        model = &s.createObject("Model", &root);
        shop = &model->addComponent<game::Shop>();
        stand = &s.createObject("Door", model);
        shop->Tpoint = stand;
        model->setActive(false);
        entrance = &root.addComponent<eng::BoxCollider>(eng::vec3(1.0f));
        entrance->setTrigger(true);
        // The way in stays off while the building is locked, and opening has to switch it on.
        entrance->setEnabled(false);
        menu = &s.createObject("MillMenu");
        menu->setActive(false);

        // Hangs under the root and not the model: a child of the hidden model would be inactive
        // with it, and the player could never pay.
        eng::GameObject& site = s.createObject("Site", &root);
        auto& trigger = site.addComponent<eng::BoxCollider>(eng::vec3(3.0f, 2.0f, 3.0f));
        trigger.setTrigger(true);
        trigger.setCenter({0.0f, 1.0f, 0.0f});
        lock = &site.addComponent<game::UnlockShops>();
        lock->unlockShop.StoreObj = model;
        lock->shop = shop;
        // Known from the scene, as a restored site never meets its tile.
        lock->currNode = &b.tile(at);
        lock->parentCol = entrance;
        lock->UpgradeMenu = menu;
        // Left out for the one restore case that needs a site without a camera.
        if (withCam) lock->shopCam = &s.createObject("MillCam", &root);
        for (const auto& [item, count] : owed) {
            // The price uses the same row type as the player's stock, but here TotalItems is the
            // number still owed and counts down to zero.
            game::Supplies row;
            row.itemName = item;
            row.TotalItems = count;
            row.mainText = &s.createObject("Owed", &site).addComponent<eng::Text>("");
            lock->unlockShop.resources.push_back(row);
        }
        // The hook holds a pointer to this board, so the board must not be copied or moved once
        // built, and has to live as long as frames run.
        lock->connectBuilding.push_back(
            [this](game::UnlockShops&, bool restored) { hookCalls.push_back(restored); });
    }
    // Walks onto the site's tile as a chosen target.
    void arrive() const {
        // The site takes payment only from a player whose walk ends on its tile, so the target is
        // set along with the position, before the next frame looks at either.
        b.walker->targetNode = &b.tile(at);
        b.player->transform().setPosition(b.top(at.row, at.col));
    }
    // The target tile is left as it was, so stepping out of the trigger is by itself what must
    // stop the payment.
    void leave() const { b.player->transform().setPosition(b.top(0, 0)); }
    const game::Supplies& owed(size_t i) const { return lock->unlockShop.resources.at(i); }
    int thrownUnits(eng::Scene& s) const {
        // Hidden objects are included, because a landed unit is only deactivated. The result is
        // the number thrown so far, not the number in flight.
        return static_cast<int>(s.findObjectsOfType<game::Sjump>(true).size());
    }
};

// Ten wood cover the wood prices used here, while the single stone runs short wherever three are
// owed.
const std::vector<std::pair<game::Item, int>> kWoodAndStone{
    {game::Item::Coin, 0}, {game::Item::Wood, 10}, {game::Item::Stone, 1}};

TEST(BuildingSite, TakesOneUnitOfEachOwedKindPerPassWhileThePlayerStays) {
    Headless h;
    ShopBoard m;
    h.load([&](eng::Scene& s) {
        m.build(s, kWoodAndStone, {{game::Item::Wood, 5}, {game::Item::Stone, 3}});
    });
    m.b.settle(h);
    EXPECT_EQ(m.lock->currNode, &m.b.tile(m.at));
    EXPECT_TRUE(m.b.tile(m.at).isSpecial);
    EXPECT_TRUE(m.b.grid->specialObjects.at(1).at(3));
    EXPECT_EQ(m.owed(0).mainText->text(), "5");

    m.arrive();
    h.advance(0.1);
    // The first pass has taken a wood and, 0.06 s later, the only stone.
    EXPECT_EQ(m.owed(0).TotalItems, 4);
    EXPECT_EQ(m.owed(1).TotalItems, 2);
    h.advance(1.5);
    EXPECT_EQ(m.owed(0).TotalItems, 0);
    // The stone row stops at 2 when the player's stone is gone, and must not hold up the wood,
    // which is paid to the end.
    EXPECT_EQ(m.owed(1).TotalItems, 2);
    EXPECT_EQ(m.owed(1).mainText->text(), "2");
    EXPECT_EQ(m.b.stock(game::Item::Wood).TotalItems, 5);
    EXPECT_EQ(m.b.stock(game::Item::Stone).TotalItems, 0);
    EXPECT_EQ(m.b.stock(game::Item::Wood).mainText->text(), "5");
    EXPECT_EQ(savedInt(h, "Mill_Unlock_Wood"), 0);
    EXPECT_EQ(savedInt(h, "Mill_Unlock_Stone"), 2);
    // One of the two kinds is fully paid. The building opens only when both are.
    EXPECT_EQ(savedInt(h, "Mill_UnlockCount"), 1);
    EXPECT_EQ(savedInt(h, "Wood"), 5);
    // Five wood and one stone: a unit is thrown for each one really taken, and none for the passes
    // that found no stone.
    EXPECT_EQ(m.thrownUnits(h.scene), 6);
    EXPECT_TRUE(m.lock->gameObject().activeSelf());
    EXPECT_FALSE(m.model->activeSelf());
    EXPECT_GT(h.scene.routines().countFor(*m.lock), 0u) << "passes go on while the player stays";

    // More stone while standing there is taken by the passes still running.
    game::setSupplyCount(h.scene, m.b.stock(game::Item::Stone), 5);
    h.advance(1.0);
    EXPECT_EQ(m.b.stock(game::Item::Stone).TotalItems, 3);
    EXPECT_FALSE(m.lock->gameObject().activeSelf());
}

TEST(BuildingSite, EachPaidUnitJumpsFromThePlayerIntoTheSiteAndHides) {
    Headless h;
    ShopBoard m;
    h.load([&](eng::Scene& s) { m.build(s, kWoodAndStone, {{game::Item::Wood, 2}}); });
    m.b.settle(h);
    m.arrive();
    // Two frames are enough for the first unit but too short for the next pass, so a single unit
    // is found.
    h.frames(2);
    const std::vector<game::Sjump*> thrown = h.scene.findObjectsOfType<game::Sjump>(true);
    ASSERT_EQ(thrown.size(), 1u);
    const game::Sjump& unit = *thrown.front();
    // Copied now, before the second wood is paid: the site is switched off when the building
    // opens, and the landing point is compared after that.
    const eng::vec3 site = m.lock->transform().position();
    EXPECT_NEAR(eng::distance(unit.target, site), 0.0f, 1e-4f);
    EXPECT_EQ(unit.jumpPower, 15);
    EXPECT_FLOAT_EQ(unit.time, 1.0f);
    EXPECT_EQ(unit.transform().parent(), &m.b.player->transform()) << "thrown by the player";

    // The jump lasts 1.0 s. With the two frames above, 0.9 s more is just short of it and a
    // further 0.2 s is past it, which brackets the landing.
    h.advance(0.9);
    EXPECT_TRUE(unit.gameObject().activeSelf()) << "still in the air";
    h.advance(0.2);
    EXPECT_FALSE(unit.gameObject().activeSelf());
    EXPECT_NEAR(eng::distance(unit.transform().position(), site), 0.0f, 1e-3f);
}

TEST(BuildingSite, LeavingStopsThePaymentAndKeepsWhatWasPaid) {
    Headless h;
    ShopBoard m;
    h.load([&](eng::Scene& s) { m.build(s, kWoodAndStone, {{game::Item::Wood, 10}}); });
    m.b.settle(h);
    m.arrive();
    h.advance(0.2);
    m.leave();
    // Gives the trigger time to notice that the player has left before the debt is read.
    h.frames(2);
    const int owed = m.owed(0).TotalItems;
    EXPECT_GT(owed, 0);
    // Part paid is the state wanted here. Had nothing or everything been paid in the 0.2 s, the
    // stop could not be seen.
    EXPECT_LT(owed, 10);
    h.advance(1.0);
    EXPECT_EQ(m.owed(0).TotalItems, owed);
    // Stock and debt both began at 10 and each unit takes one from both, so they must still be
    // equal. A unit lost on leaving would set them apart.
    EXPECT_EQ(m.b.stock(game::Item::Wood).TotalItems, owed);
    EXPECT_EQ(savedInt(h, "Mill_Unlock_Wood"), owed);
    // The payment routine has to end and not merely pause, or another visit would run two side by
    // side.
    EXPECT_EQ(h.scene.routines().countFor(*m.lock), 0u);
}

TEST(BuildingSite, PassingThroughOnTheWayElsewherePaysNothing) {
    Headless h;
    ShopBoard m;
    h.load([&](eng::Scene& s) { m.build(s, kWoodAndStone, {{game::Item::Wood, 3}}); });
    m.b.settle(h);
    // The walk is bound for (3,3) and only crosses the site's tile. The player then stands in the
    // trigger for half a second, so it is the target that keeps the price unpaid.
    m.b.walker->targetNode = &m.b.tile(3, 3);
    m.b.player->transform().setPosition(m.b.top(m.at.row, m.at.col));
    h.advance(0.5);
    EXPECT_EQ(m.owed(0).TotalItems, 3);
    EXPECT_EQ(m.b.stock(game::Item::Wood).TotalItems, 10);
}

TEST(BuildingSite, OpensTheBuildingWhenEverythingIsPaid) {
    Headless h;
    ShopBoard m;
    h.load([&](eng::Scene& s) {
        m.build(s, kWoodAndStone, {{game::Item::Wood, 2}, {game::Item::Stone, 1}});
    });
    m.b.settle(h);
    m.arrive();
    h.advance(1.0);
    EXPECT_EQ(m.lock->unlock, 1);
    // This flag is what a later run reads to bring the building back without payment.
    EXPECT_EQ(savedInt(h, "Mill Unlock"), 1);
    EXPECT_FALSE(m.lock->gameObject().activeSelf());
    EXPECT_TRUE(m.model->activeSelf());
    EXPECT_TRUE(m.entrance->enabled());
    EXPECT_TRUE(m.menu->activeSelf());
    // Called once, with false for an opening that was just paid for; a building restored from the
    // save passes true.
    EXPECT_EQ(m.hookCalls, std::vector<bool>{false});
    EXPECT_EQ(m.shop->currArea, &m.b.tile(m.at)) << "the building takes the site's tile";
    // The tile's stand spot is replaced on opening, so later walks to this tile end at the
    // building's door.
    EXPECT_EQ(m.b.tile(m.at).Tpoint, m.stand) << "the walker stops at the building's spot";
    EXPECT_EQ(m.b.stock(game::Item::Wood).TotalItems, 8);
    EXPECT_EQ(m.b.stock(game::Item::Stone).TotalItems, 0);
}

struct ShopRestoreCase {
    const char* name;
    // Raw keys and values, written as a former run would have left them.
    std::vector<std::pair<std::string, int>> saved;
    bool withCam;
    bool opened;
    // Checked only as far as the list goes, so an opened building, whose site is hidden, can leave
    // it empty.
    std::vector<std::string> labels;
};

class BuildingRestore : public ::testing::TestWithParam<ShopRestoreCase> {};

TEST_P(BuildingRestore, StartsFromTheSavedProgress) {
    const ShopRestoreCase& p = GetParam();
    Headless h;
    // Written before the load below, as the site takes its state from the store when the scene
    // starts.
    for (const auto& [key, value] : p.saved)
        h.scene.system<eng::KeyValueStore>().setInt(key, value);
    ShopBoard m;
    h.load([&](eng::Scene& s) {
        m.build(s, kWoodAndStone, {{game::Item::Wood, 5}, {game::Item::Stone, 3}}, p.withCam);
    });
    // One frame and no settling: the restore must be complete without the board search having run.
    h.frame();
    // Counts the kinds in the price, whatever has been paid of them, so it is 2 in all the cases.
    EXPECT_EQ(m.lock->totalSupply, 2);
    EXPECT_EQ(m.lock->gameObject().activeSelf(), !p.opened);
    EXPECT_EQ(m.model->activeSelf(), p.opened);
    EXPECT_EQ(m.entrance->enabled(), p.opened);
    EXPECT_EQ(m.hookCalls, p.opened ? std::vector<bool>{true} : std::vector<bool>{});
    EXPECT_EQ(m.b.tile(m.at).Tpoint == m.stand, p.opened);
    EXPECT_FALSE(m.menu->activeSelf()) << "a restored building does not pop its menu";
    for (size_t i = 0; i < p.labels.size(); ++i)
        EXPECT_EQ(m.owed(i).mainText->text(), p.labels[i]) << i;
}

// A saved 0 for wood has to show as 0 and not fall back to the full price of 5. In the last case
// the opened flag is saved but the site has no camera; it then stays closed and shows the full
// price.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildingRestore,
    ::testing::Values(ShopRestoreCase{"FirstRun", {}, true, false, {"5", "3"}},
                      ShopRestoreCase{"PartlyPaid",
                                      {{"Mill_Unlock_Wood", 0}, {"Mill_Unlock_Stone", 1}},
                                      true,
                                      false,
                                      {"0", "1"}},
                      ShopRestoreCase{"Opened", {{"Mill Unlock", 1}}, true, true, {}},
                      ShopRestoreCase{
                          "OpenedWithoutCamera", {{"Mill Unlock", 1}}, false, false, {"5", "3"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BuildingSite, APriceWithNothingLeftOwedOpensInsteadOfSpinning) {
    Headless h;
    ShopBoard m;
    // A row that owes nothing from the start never sees a unit taken, so the opening cannot depend
    // on a payment bringing it to zero.
    h.load([&](eng::Scene& s) { m.build(s, kWoodAndStone, {{game::Item::Wood, 0}}); });
    m.b.settle(h);
    m.arrive();
    h.advance(0.2);
    EXPECT_EQ(m.lock->unlock, 1);
    EXPECT_TRUE(m.model->activeSelf());
    // Nothing may be taken for a row at zero; the player's ten wood stay whole.
    EXPECT_EQ(m.b.stock(game::Item::Wood).TotalItems, 10);
}

// The real island: every area has its site over its own tiles, and the
// buildings with a price start hidden behind their sites.
TEST(IslandUnlocks, AreasAndPricedBuildingsHaveTheirSites) {
    // Uses the content file itself, so the checks below compare the built scene with its data and
    // hold no names or prices of their own.
    const content::IslandData data =
        content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json");
    Headless h;
    h.load(content::islandScene(data));
    h.advance(1.2);
    game::GameManager* gm = game::GameManager::Instance;
    ASSERT_NE(gm, nullptr);
    ASSERT_EQ(gm->Areas.size(), data.areas.size());
    for (size_t i = 0; i < data.areas.size(); ++i) {
        const content::AreaData& plan = data.areas[i];
        // Sites and area data are paired by index, so Areas has to keep the order of the content
        // file.
        game::UnlockArea& area = *gm->Areas[i];
        EXPECT_EQ(area.gameObject().name(), plan.name);
        EXPECT_EQ(area.maxAmount, plan.price);
        EXPECT_EQ(area.landName, plan.landName);
        // Counts the land squares marked with this area's number. Sea squares are passed over, as
        // they are no tiles to unlock.
        int tiles = 0;
        for (const auto& row : data.squares)
            tiles += static_cast<int>(std::count_if(
                row.begin(), row.end(),
                [&](const content::Square& s) { return s.land && s.area == plan.area; }));
        EXPECT_EQ(static_cast<int>(area.nodes.size()), tiles) << plan.name;
        for (const auto& n : area.nodes) EXPECT_TRUE(n->isLocked && n->isObstacle) << plan.name;
    }
    for (const content::Placement& p : data.buildings) {
        // The search includes inactive objects; otherwise the hidden priced buildings would come
        // back as missing.
        eng::GameObject* building = h.scene.find(p.name, true);
        ASSERT_NE(building, nullptr) << p.name;
        EXPECT_EQ(building->activeSelf(), p.price.empty()) << p.name;
    }
    const auto sites = h.scene.findObjectsOfType<game::UnlockShops>(true);
    EXPECT_EQ(sites.size(),
              static_cast<size_t>(std::count_if(data.buildings.begin(), data.buildings.end(),
                                                [](const auto& p) { return !p.price.empty(); })));
    // A site an objective reveals waits, hidden, for the chain to come to it.
    for (const content::ObjectiveData& o : data.objectives) {
        if (o.reveals.empty()) continue;
        // A site is found by its building's name with Site after it, which ties an objective's
        // reveals entry to the object it brings up.
        eng::GameObject* site = h.scene.find(o.reveals + " Site", true);
        ASSERT_NE(site, nullptr) << o.reveals;
        EXPECT_FALSE(site->activeSelf()) << o.reveals << " shows before '" << o.step << "'";
    }
}

TEST(IslandUnlocks, AnAreaOpenedInAnEarlierRunIsOpenAgainWithItsObjectiveDone) {
    const content::IslandData data =
        content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json");
    const content::AreaData& north = data.areas.at(0);
    Headless h;
    eng::KeyValueStore& kv = h.scene.system<eng::KeyValueStore>();
    // Only the opened flag is saved, with no amount, so the flag alone must be enough to restore
    // the area.
    kv.setInt(north.name, 1);
    h.load(content::islandScene(data));
    h.advance(1.2);
    game::GameManager* gm = game::GameManager::Instance;
    ASSERT_NE(gm, nullptr);
    game::UnlockArea& area = *gm->Areas.at(0);
    EXPECT_FALSE(area.gameObject().activeSelf());
    // The second area has no flag and must stay closed, so the restore does not spill over to its
    // neighbour.
    EXPECT_TRUE(gm->Areas.at(1)->gameObject().activeSelf());
    // The land's name is also the key of its objective. A restored area marks it done, so the
    // chain does not ask for it again.
    EXPECT_EQ(kv.getString(north.landName), "isDone");
    EXPECT_EQ(gm->camMoveScript->totalLands, 1);
    // The area data names a spawn tile, and that is the place saved for the player rather than the
    // site he paid on.
    EXPECT_FLOAT_EQ(kv.getFloat("PlayerX", -1.0f), data.tileCentre(north.spawn).x);
    EXPECT_FLOAT_EQ(kv.getFloat("PlayerZ", -1.0f), data.tileCentre(north.spawn).z);
    for (const auto& n : area.nodes) {
        EXPECT_FALSE(n->isObstacle || n->isLocked);
        EXPECT_EQ(n->meshR->material, n->orgMat);
    }
    // The bridge onto the new land links both ways.
    const game::Node& site = *gm->Row_Col.at(static_cast<size_t>(north.site.row))
                                  .rows.at(static_cast<size_t>(north.site.col));
    // The bridge tile is one row further than the site in the same column, so its link is missing
    // from the site's list while the land is locked.
    const game::Node& bridge = *gm->Row_Col.at(static_cast<size_t>(north.site.row + 1))
                                    .rows.at(static_cast<size_t>(north.site.col));
    EXPECT_NE(std::find(site.connections.begin(), site.connections.end(), &bridge),
              site.connections.end());
}

// A real walk onto the first area's site on the island: coins flow in while
// the player stands there and the area opens once its price is in.
TEST(IslandUnlocks, StandingOnAnAreaSitePaysItAndOpensTheArea) {
    const content::IslandData data =
        content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json");
    const content::AreaData& north = data.areas.at(0);
    Headless h;
    eng::KeyValueStore& kv = h.scene.system<eng::KeyValueStore>();
    // Seven more than the price, so the end of the test can tell exact payment from emptying the
    // purse.
    kv.setInt("Coin", north.price + 7);
    h.load(content::islandScene(data));
    h.advance(1.5);
    game::GameManager* gm = game::GameManager::Instance;
    ASSERT_NE(gm, nullptr);
    game::UnlockArea& area = *gm->Areas.at(0);
    game::Node* tile = gm->Row_Col.at(static_cast<size_t>(north.site.row))
                           .rows.at(static_cast<size_t>(north.site.col))
                           .get();

    game::Follower& walker = *gm->playerScript;
    // Stands in for a dice roll. Both step counts are set before checkAvability, which works out
    // from them which tiles can be clicked.
    gm->stepsTomove = 12;
    walker.RemainMoves = 12;
    walker.checkAvability();
    ASSERT_TRUE(tile->isClickable) << "the site is in reach of the start";
    // Goes through the click handler, so the walk sets its own target tile and the trigger is met
    // on foot, unlike the tests that place the player.
    tile->OnNodeClick();
    ASSERT_TRUE(h.runUntil([&] { return !area.gameObject().activeSelf(); }, 1800))
        << "the walk ends on the site and the price is paid";
    EXPECT_EQ(gm->MainResource[0].TotalItems, 7) << "never overpaid";
    EXPECT_EQ(kv.getInt(north.name, 0), 1);
    EXPECT_EQ(kv.getString(north.landName), "isDone");
    for (const auto& n : area.nodes) EXPECT_FALSE(n->isObstacle || n->isLocked);
}

// A real walk onto a priced building's tile on the island pays for it and
// opens it: the site's trigger, the tile's stand spot and the walk agree.
TEST(IslandUnlocks, WalkingOntoAPricedBuildingPaysForItAndOpensIt) {
    const content::IslandData data =
        content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json");
    const content::Placement* mill = nullptr;
    for (const content::Placement& p : data.buildings) {
        // Takes the first building with a price, whichever it is, so the test does not depend on a
        // name in the content file.
        if (!p.price.empty() && !mill) mill = &p;
    }
    ASSERT_NE(mill, nullptr);
    Headless h;
    eng::KeyValueStore& kv = h.scene.system<eng::KeyValueStore>();
    // Opens each area through its flag, so locked land cannot cut the building off from the start.
    for (const content::AreaData& a : data.areas) kv.setInt(a.name, 1);
    // Saves the stock under the item names with three more than owed of each kind; exactly three
    // of each must be left at the end.
    for (const content::StockRow& owed : mill->price)
        kv.setInt(std::string(game::itemName(owed.item)), owed.count + 3);
    // The chain up to the building's own objective, which brings its site up.
    for (const content::ObjectiveData& o : data.objectives) {
        // Objectives are marked done in file order up to, but not including, the building's own
        // step. That step must stay open, because reaching it is what reveals the site.
        if (o.step == mill->stepName) break;
        kv.setString(o.step, "isDone");
    }
    h.load(content::islandScene(data));
    h.advance(1.5);
    game::GameManager* gm = game::GameManager::Instance;
    ASSERT_NE(gm, nullptr);
    eng::GameObject* building = h.scene.find(mill->name, true);
    ASSERT_NE(building, nullptr);
    ASSERT_FALSE(building->activeSelf());
    game::Node* tile = gm->Row_Col.at(static_cast<size_t>(mill->at.row))
                           .rows.at(static_cast<size_t>(mill->at.col))
                           .get();

    game::Follower& walker = *gm->playerScript;
    // More than one throw would give, so the distance to the building does not decide the test.
    gm->stepsTomove = 40;
    walker.RemainMoves = 40;
    walker.checkAvability();
    ASSERT_TRUE(tile->isClickable) << mill->name << " is in reach";
    tile->OnNodeClick();
    ASSERT_TRUE(h.runUntil([&] { return building->activeSelf(); }, 1800))
        << "the walk ends on the site and the price is paid";
    EXPECT_EQ(kv.getInt(mill->name + " Unlock", 0), 1);
    for (const content::StockRow& owed : mill->price) {
        EXPECT_EQ(gm->AssginResource(owed.item)->TotalItems, 3) << game::itemName(owed.item);
        // The fallback of -1 tells a debt saved as 0 from a key that was never written.
        EXPECT_EQ(kv.getInt(mill->name + "_Unlock_" + std::string(game::itemName(owed.item)), -1),
                  0);
    }
}

TEST(IslandUnlocks, BadBuildingPricesAreNamedByTheirPath) {
    std::string text;
    {
        // Opened in binary so the text reaches the search below byte for byte.
        FILE* f = std::fopen((std::string(STEPSTONE_CONTENT_DIR) + "/island.json").c_str(), "rb");
        ASSERT_NE(f, nullptr);
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        std::fclose(f);
    }
    // Has to match the file's spelling, spaces included, as it is found by plain text search.
    const std::string sawmillPrice =
        R"("price": [{"item": "Wood", "count": 20}, {"item": "Stone", "count": 10}])";
    // Stops here if the price in the file has changed. Going on would hand npos to replace, which
    // throws out_of_range.
    ASSERT_NE(text.find(sawmillPrice), std::string::npos);
    struct Bad {
        std::string price;
        std::string path;
        std::string reason;
    };
    // Index 4 is the fifth building in the file, the one whose price is replaced, so a building
    // added before it shifts these paths. For a kind listed twice the path names the second entry,
    // price[1], as the one at fault.
    const Bad cases[] = {
        {R"("price": [{"item": "Wood", "count": 0}])", "buildings[4].price[0].count",
         "expected 1 to"},
        {R"("price": [{"item": "Wood", "count": 2}, {"item": "Wood", "count": 3}])",
         "buildings[4].price[1].item", "twice"},
        {R"("price": [])", "buildings[4].price", "at least one"},
        {R"("price": [{"item": "Gold", "count": 2}])", "buildings[4].price[0].item", ""},
    };
    for (const Bad& c : cases) {
        // A fresh copy for each case, so one bad price does not carry over into the next.
        std::string bad = text;
        bad.replace(bad.find(sawmillPrice), sawmillPrice.size(), c.price);
        try {
            content::parseIslandText(bad, "island.json");
            // Reached only when the parser throws nothing. It records a failure without leaving
            // the loop, so the remaining cases still run.
            ADD_FAILURE() << c.price << " was accepted";
        } catch (const content::ContentError& e) {
            EXPECT_EQ(e.path(), c.path) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

}  // namespace
