// The town hall: workshop upgrades (more per roll up to five, more room, a
// price that rises by its step), the helper row, what the rows show and save,
// the loading of saved rows when a workshop registers, and the opening of the
// pop-up when the player walks onto the hall's tile; then the island's hall
// and its menu.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/physics/box_collider.h"
#include "engine/services/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/view/virtual_camera.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/economy/produce_shop.h"
#include "game/economy/town_hall.h"
#include "game/economy/unlock_shops.h"
#include "game/objectives/tutorial_manager.h"
#include "tests/testing/board_fixture.h"

using namespace testing_support;
using game::Item;

namespace {

// The building is placed over this square and the walking tests tap it. Moving it also means
// rechecking the dice throws of 2 and 4 that go with those taps.
constexpr Square kHallAt{0, 2};

// One row's starting numbers: the first price, what each purchase adds to the price, and what it
// adds to the room. With 50, 40 and 5 on a workshop with room for 10, two purchases cost 50 and 90
// and leave a price of 130 and room for 20.
struct RowPlan {
    int cost, incVal, incCap;
};

// Tests fill this with designated initialisers, which must follow the order of declaration, so
// keep coins ahead of helpers when adding fields.
struct HallPlan {
    int coins = 0;
    int helpers = 1;
    RowPlan sawmill{50, 40, 5};
    RowPlan kiln{80, 60, 4};
    // For the helper row the last number is helpers added per purchase, not room.
    RowPlan helper{200, 150, 1};
};

// A hall on its building at (0, 2) with a row for each of two workshops and
// the helper row, the pop-up, the menu camera and an objective panel.
struct HallRig {
    // Everything is created and wired inside the load callback, so the components already have
    // their references when the scene starts. The optional hook runs ahead of all of it, which
    // lets a test put saved values in the store before a workshop reads its own at start.
    void build(const HallPlan& p, const std::function<void(eng::Scene&)>& before = {}) {
        BoardPlan plan;
        plan.stock = {{Item::Coin, p.coins}, {Item::Plank, 0}, {Item::Brick, 0}};
        h.load([&](eng::Scene& s) {
            if (before) before(s);
            b.build(s, plan);
            panel = &s.createObject("ObjectivePanel");
            tut = &s.createObject("Objectives").addComponent<game::TutorialManager>();
            tut->bg = panel;
            game::Tutorial step;
            // This name has to equal the sawmill's stepName_upgrade below. The first purchase test
            // looks for "isDone" saved under exactly this text.
            step.stepName = "Upgrade Sawmill";
            tut->tutorial.push_back(step);
            b.gm->tutManager = tut;
            eng::GameObject& cam = s.createObject("MenuCam");
            b.gm->menuCam = &cam.addComponent<eng::VirtualCamera>();
            cam.setActive(false);

            // The sawmill starts at 1 per roll with room for 10. The kiln starts at 4, one short
            // of the limit of five, so its second purchase already meets the cap.
            sawmill = &workshop(s, "Sawmill", Item::Plank, 1, 10, {3, 0});
            sawmill->stepName_upgrade = "Upgrade Sawmill";
            kiln = &workshop(s, "Kiln", Item::Brick, 4, 8, {3, 5});

            eng::GameObject& building = s.createObject("TownHall");
            building.transform().setPosition(b.top(kHallAt.row, kHallAt.col));
            auto& trigger = building.addComponent<eng::BoxCollider>(eng::vec3(4.0f, 3.0f, 5.0f));
            trigger.setTrigger(true);
            trigger.setCenter({0.0f, 0.5f, 0.0f});
            hall = &building.addComponent<game::TownHall>();
            // Set before the scene starts because a hall that begins with no helpers treats its
            // helper row differently, both when loading and when selling.
            hall->totalHelperUnlocked = p.helpers;
            hall->Tpoint = &s.createObject("HallSpot", &building);
            hall->Tpoint->transform().setLocalPosition({0.0f, 0.0f, -2.0f});
            popup = &s.createObject("HallPopUp");
            // Hidden from the outset, so an active pop-up later on can only mean that the hall
            // opened it.
            popup->setActive(false);
            hall->UpgradePopUp = popup;
            // The order of these three calls fixes the indices used throughout: 0 is the sawmill,
            // 1 the kiln, 2 the helpers. They must follow the creation of the pop-up, since each
            // row's background becomes its child.
            hall->Pshops.push_back(row(s, "Sawmill", sawmill, p.sawmill));
            hall->Pshops.push_back(row(s, "Kiln", kiln, p.kiln));
            hall->Pshops.push_back(row(s, "Helpers", nullptr, p.helper));
            hall->unlockHelperObj = &s.createObject("Hire", popup);
            hall->upgradeHelperObj = &s.createObject("More", popup);
            // The row starts with the look for no helpers even when the plan has some, so a test
            // that sees the two objects swapped knows the hall did it.
            hall->upgradeHelperObj->setActive(false);
            b.gm->townHall = hall;
        });
        // By the time this returns the hall has to hold its tile; one test checks that straight
        // after build.
        b.settle(h);
    }

    // The count label starts empty, so a text such as "0/15" must have been written by the game.
    // The returned reference points into the scene, which owns the component.
    game::ProduceShop& workshop(eng::Scene& s, const std::string& name, Item item, int perRoll,
                                int capacity, Square at) {
        eng::GameObject& o = s.createObject(name);
        o.transform().setPosition(b.top(at.row, at.col));
        game::ProduceShop& shop = o.addComponent<game::ProduceShop>();
        shop.item = item;
        shop.incCount = perRoll;
        shop.TotalCapacity = capacity;
        shop.currText = &s.createObject("Count", &o).addComponent<eng::Text>("");
        return shop;
    }

    // Builds one row with blank labels and its camera off, so whatever a test later reads there
    // came from the hall. A null shop makes it the helper row. The pop-up must exist by now, as it
    // is the parent of the background.
    game::PshopUpgrades row(eng::Scene& s, const std::string& name, game::ProduceShop* shop,
                            const RowPlan& p) {
        game::PshopUpgrades r;
        eng::GameObject& bg = s.createObject(name + "Row", popup);
        r.shopBg = &bg;
        r.shopCam = &s.createObject(name + "Cam");
        r.shopCam->setActive(false);
        r.button = &bg.addComponent<eng::Button>();
        r.costTxt = &s.createObject("Cost", &bg).addComponent<eng::Text>("");
        r.currCap = &s.createObject("Now", &bg).addComponent<eng::Text>("");
        r.tobeCap = &s.createObject("Next", &bg).addComponent<eng::Text>("");
        r.upgradeCost = p.cost;
        r.incVal = p.incVal;
        r.incCap = p.incCap;
        r.shop = shop;
        return r;
    }

    // Returns the hall's own row rather than a copy, so values read after a purchase are current.
    // An index out of range throws instead of reading stray memory.
    game::PshopUpgrades& r(size_t i) { return hall->Pshops.at(i); }
    int coins() { return b.stock(Item::Coin).TotalItems; }
    eng::KeyValueStore& kv() { return h.scene.system<eng::KeyValueStore>(); }

    // Declared first and therefore destroyed last, so the scene outlives the board helper built in
    // it. The raw pointers below own nothing and are filled in by build.
    Headless h;
    BoardScene b;
    game::TownHall* hall = nullptr;
    game::ProduceShop* sawmill = nullptr;
    game::ProduceShop* kiln = nullptr;
    game::TutorialManager* tut = nullptr;
    eng::GameObject* popup = nullptr;
    eng::GameObject* panel = nullptr;
};

class Hall : public ::testing::Test, public HallRig {};

TEST_F(Hall, AWorkshopUpgradeRaisesProductionRoomAndPriceAndSavesThem) {
    build({.coins = 1000});
    // Worked through: 1000 - 50 leaves 950 coins, the price becomes 50 + 40 = 90, the room 10 + 5
    // = 15, and the label for the next step reads 15 + 5 = 20.
    hall->UpgradeButton(0);
    EXPECT_EQ(coins(), 950);
    EXPECT_EQ(b.stock(Item::Coin).mainText->text(), "950");
    EXPECT_EQ(kv().getInt("Coin"), 950);
    EXPECT_EQ(sawmill->incCount, 2);
    EXPECT_EQ(sawmill->TotalCapacity, 15);
    EXPECT_EQ(r(0).upgradeCost, 90);
    EXPECT_EQ(kv().getInt("Sawmill_IncCount"), 2);
    EXPECT_EQ(kv().getInt("Sawmill_Capacity"), 15);
    EXPECT_EQ(kv().getInt("Sawmill_UpgradeCost"), 90);
    EXPECT_EQ(r(0).costTxt->text(), "90");
    EXPECT_EQ(r(0).currCap->text(), "15");
    EXPECT_EQ(r(0).tobeCap->text(), "20");
    EXPECT_EQ(sawmill->currText->text(), "0/15") << "the workshop's board follows";
    EXPECT_EQ(kv().getString("Upgrade Sawmill"), "isDone");
    EXPECT_EQ(kiln->TotalCapacity, 8) << "the other workshop is untouched";
    EXPECT_FALSE(kv().hasKey("Kiln_Capacity"));

    // The workshop's view shows for 2.5 s.
    EXPECT_TRUE(r(0).shopCam->activeSelf());
    EXPECT_FALSE(r(1).shopCam->activeSelf());
    // 2.4 s and then 2.6 s in total bracket the 2.5 s, with a tenth of a second to spare on either
    // side for the length of a frame.
    h.advance(2.4);
    EXPECT_TRUE(r(0).shopCam->activeSelf());
    h.advance(0.2);
    EXPECT_FALSE(r(0).shopCam->activeSelf());
}

TEST_F(Hall, PricesAndRoomRiseByTheirStepsAndProductionStopsAtFive) {
    build({.coins = 100000});
    int spent = 0;
    for (int k = 1; k <= 6; ++k) {
        // Added before the press, because the press itself raises the price. The six purchases
        // cost 50, 90, 130, 170, 210 and 250, which is 900 in all.
        spent += r(0).upgradeCost;
        hall->UpgradeButton(0);
        EXPECT_EQ(r(0).upgradeCost, 50 + k * 40) << "after " << k;
        EXPECT_EQ(sawmill->TotalCapacity, 10 + k * 5) << "after " << k;
        // Production goes 2, 3, 4, 5 and then stays at 5 for the last two purchases, while price
        // and room keep rising.
        EXPECT_EQ(sawmill->incCount, std::min(5, 1 + k)) << "after " << k;
    }
    EXPECT_EQ(coins(), 100000 - spent);
    EXPECT_EQ(kv().getInt("Sawmill_IncCount"), 5);

    // The kiln already makes 4: one purchase takes it to 5, the next one only
    // adds room, and nothing saves a sixth.
    hall->UpgradeButton(1);
    hall->UpgradeButton(1);
    EXPECT_EQ(kiln->incCount, 5);
    EXPECT_EQ(kiln->TotalCapacity, 16);
    EXPECT_EQ(r(1).upgradeCost, 80 + 2 * 60);
    EXPECT_EQ(kv().getInt("Kiln_IncCount"), 5);
}

TEST(HallPrice, APurchaseNeedsTheWholePrice) {
    struct Case {
        int coins;
        bool bought;
    };
    // The price is 50, so these two amounts sit on either side of the limit and show that the
    // exact price is enough. Each case gets a fresh rig, as a purchase changes the scene and the
    // store.
    for (const Case c : {Case{49, false}, Case{50, true}}) {
        SCOPED_TRACE(c.coins);
        HallRig t;
        t.build({.coins = c.coins});
        t.hall->UpgradeButton(0);
        EXPECT_EQ(t.coins(), c.bought ? 0 : c.coins);
        EXPECT_EQ(t.sawmill->incCount, c.bought ? 2 : 1);
        EXPECT_EQ(t.kv().hasKey("Sawmill_UpgradeCost"), c.bought);
        EXPECT_EQ(t.kv().hasKey("Coin"), c.bought);
        if (c.bought) {
            // The purchase refreshes the rows: now nothing is affordable.
            EXPECT_EQ(t.r(0).costTxt->text(), "90");
            EXPECT_FALSE(t.r(0).button->interactable());
            EXPECT_FLOAT_EQ(t.r(0).costTxt->color().w, 0.5f);
        } else {
            // The label is still blank because nothing has refreshed the rows in this rig; a
            // refused press must not do so either.
            EXPECT_EQ(t.r(0).costTxt->text(), "") << "a press it cannot pay does nothing at all";
        }
        t.hall->UpgradeButton(7);  // no such row
        EXPECT_EQ(t.coins(), c.bought ? 0 : c.coins);
    }
}

TEST(HallHelpers, TheHelperRowAddsHelpersOnlyOnceThereIsOne) {
    struct Case {
        int start, incCap, after;
        bool switched;  // the row shows its look for existing helpers
    };
    // The last case adds 3 to 2 helpers, giving 5, and the next label shows 5 + 3 = 8. The first
    // case pays the 200 as well but stays at 0, with 1 as its next label.
    const Case cases[] = {{0, 1, 0, false}, {1, 1, 2, true}, {2, 3, 5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("start " + std::to_string(c.start));
        HallPlan plan;
        plan.coins = 1000;
        plan.helpers = c.start;
        plan.helper.incCap = c.incCap;
        HallRig t;
        t.build(plan);
        t.hall->UpgradeButton(2);
        EXPECT_EQ(t.coins(), 800) << "the helper row always costs";
        EXPECT_EQ(t.r(2).upgradeCost, 350);
        EXPECT_EQ(t.kv().getInt("HelperUpgradeCost"), 350);
        EXPECT_EQ(t.r(2).costTxt->text(), "350");
        EXPECT_EQ(t.hall->totalHelperUnlocked, c.after);
        // The count is saved only when the purchase added helpers, so starting from zero the key
        // must be absent, not merely 0.
        EXPECT_EQ(t.kv().hasKey("helperCount_hall"), c.switched);
        if (c.switched) {
            EXPECT_EQ(t.kv().getInt("helperCount_hall"), c.after);
        }
        EXPECT_EQ(t.hall->upgradeHelperObj->activeSelf(), c.switched);
        EXPECT_EQ(t.hall->unlockHelperObj->activeSelf(), !c.switched);
        EXPECT_EQ(t.r(2).currCap->text(), std::to_string(c.after));
        EXPECT_EQ(t.r(2).tobeCap->text(), std::to_string(c.after + c.incCap));
    }
}

TEST_F(Hall, TheRowsShowPricesAffordabilityAndRoom) {
    // 60 coins lie between the sawmill's 50 and the kiln's 80, so a single refresh has to produce
    // both an enabled and a disabled row.
    build({.coins = 60, .helpers = 2});
    hall->checkCoins();
    EXPECT_TRUE(r(0).button->interactable());
    EXPECT_FLOAT_EQ(r(0).costTxt->color().w, 1.0f);
    EXPECT_FALSE(r(1).button->interactable()) << "the kiln's 80 is out of reach";
    EXPECT_FLOAT_EQ(r(1).costTxt->color().w, 0.5f);
    EXPECT_EQ(r(1).costTxt->text(), "80");
    EXPECT_EQ(r(1).currCap->text(), "8");
    EXPECT_EQ(r(1).tobeCap->text(), "12");
    EXPECT_EQ(r(2).currCap->text(), "2");
    EXPECT_EQ(r(2).tobeCap->text(), "3");
    EXPECT_EQ(r(2).costTxt->text(), "200");
}

TEST_F(Hall, ARegisteringWorkshopShowsItsRowAndReloadsTheSavedRows) {
    // The saved numbers all differ from the scene's own, so each check can tell a loaded value
    // from one that was left alone.
    build({.coins = 0, .helpers = 1}, [](eng::Scene& s) {
        eng::KeyValueStore& kv = s.system<eng::KeyValueStore>();
        kv.setInt("Sawmill_UpgradeCost", 170);
        kv.setInt("Sawmill_Capacity", 30);
        kv.setInt("Kiln_UpgradeCost", 999);
        kv.setInt("HelperUpgradeCost", 500);
        kv.setInt("helperCount_hall", 3);
    });
    EXPECT_EQ(r(0).upgradeCost, 50) << "rows keep their scene values until a workshop registers";
    hall->checkShopActive(sawmill);
    EXPECT_TRUE(r(0).isActive);
    EXPECT_TRUE(r(0).shopBg->activeSelf());
    EXPECT_EQ(r(0).upgradeCost, 170);
    EXPECT_EQ(r(0).costTxt->text(), "170");
    EXPECT_EQ(r(0).currCap->text(), "30") << "the workshop read its saved capacity at start";
    EXPECT_EQ(r(0).tobeCap->text(), "35");
    EXPECT_FALSE(r(1).isActive);
    EXPECT_FALSE(r(1).shopBg->activeSelf()) << "the kiln has not shown yet";
    // The store holds 999 for the kiln, yet the row keeps its 80: registering the sawmill does not
    // load another workshop's row.
    EXPECT_EQ(r(1).upgradeCost, 80);
    // The helper row comes along with any registering workshop here, because the hall started with
    // one helper. The saved 3 replaces that 1, and the next label is 3 + 1.
    EXPECT_EQ(hall->totalHelperUnlocked, 3);
    EXPECT_EQ(r(2).upgradeCost, 500);
    EXPECT_EQ(r(2).currCap->text(), "3");
    EXPECT_EQ(r(2).tobeCap->text(), "4");
}

TEST_F(Hall, WithoutAHelperAtTheStartTheHelperRowLoadsNothing) {
    // The same saved helper values as in the test above, but starting from zero helpers. The hall
    // must then keep its count of 0 and its price of 200.
    build({.coins = 0, .helpers = 0}, [](eng::Scene& s) {
        eng::KeyValueStore& kv = s.system<eng::KeyValueStore>();
        kv.setInt("HelperUpgradeCost", 500);
        kv.setInt("helperCount_hall", 3);
    });
    hall->checkShopActive(kiln);
    EXPECT_EQ(hall->totalHelperUnlocked, 0);
    EXPECT_EQ(r(2).upgradeCost, 200);
    EXPECT_TRUE(r(1).shopBg->activeSelf());
    EXPECT_FALSE(r(0).shopBg->activeSelf());
}

TEST_F(Hall, WalkingOntoItsTileOpensTheRefreshedMenu) {
    build({.coins = 0});
    hall->checkCoins();
    ASSERT_FALSE(r(0).button->interactable());
    // Raises the coins without refreshing the rows, so the buttons stay out of date on purpose.
    // That is how the test tells an opening that refreshes from one that does not.
    game::setSupplyCount(h.scene, b.stock(Item::Coin), 100);

    // A tap on the tile the player stands on shows the rows as last refreshed.
    b.tile(kHallAt).openMenu = true;
    h.frame();
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_TRUE(b.gm->menuCam->gameObject().activeSelf());
    // The request is used up by the opening, so one tap does not keep asking for the menu.
    EXPECT_FALSE(b.tile(kHallAt).openMenu);
    EXPECT_FALSE(r(0).button->interactable()) << "no refresh on a tap";
    // The menu has to be closed before the walk; otherwise the wait for an active pop-up below
    // would succeed at once and prove nothing.
    hall->closeMenu();
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_FALSE(b.gm->menuCam->gameObject().activeSelf());
    EXPECT_TRUE(panel->activeSelf());

    // Arriving refreshes them, and the objective panel makes way.
    b.throwDice(2);
    b.tapTile(h, kHallAt);
    // The wait gives up after 600 frames, and the assertion ends the test there if the hall never
    // opened.
    ASSERT_TRUE(h.runUntil([&] { return popup->activeSelf(); }, 600));
    EXPECT_EQ(b.gm->PSnode.get(), &b.tile(kHallAt));
    EXPECT_TRUE(r(0).button->interactable());
    EXPECT_TRUE(b.gm->menuCam->gameObject().activeSelf());
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(Hall, ALockedHallOrAWalkPastOpensNothing) {
    build({.coins = 0});
    b.throwDice(4);
    b.tapTile(h, {0, 4});
    // Waits for the walker to stop as well as for the node to change, so the pop-up is checked
    // after the walk and not in the middle of it.
    ASSERT_TRUE(
        h.runUntil([&] { return b.gm->PSnode.get() == &b.tile(0, 4) && !b.walker->StartMoving; }));
    h.frames(5);
    EXPECT_FALSE(popup->activeSelf()) << "passing by";

    eng::GameObject& site = h.scene.createObject("TownHall Site");
    // The lock is attached only now, so the first half of the test shows that walking past opens
    // nothing even at an unlocked hall.
    hall->lockCanvas = &site.addComponent<game::UnlockShops>();
    b.throwDice(2);
    b.tapTile(h, kHallAt);
    ASSERT_TRUE(h.runUntil([&] { return b.gm->PSnode.get() == &b.tile(kHallAt); }));
    // Arrival alone proves little, since the menu might open a few frames later; these frames give
    // it the chance to.
    h.frames(30);
    EXPECT_FALSE(popup->activeSelf()) << "its unlock site still shows";
}

TEST_F(Hall, ItTakesItsTileWhenItLands) {
    build({});
    game::Node& tile = b.tile(kHallAt);
    EXPECT_EQ(hall->currArea.get(), &tile);
    EXPECT_TRUE(tile.isSpecial);
    EXPECT_EQ(tile.Tpoint.get(), hall->Tpoint.get());
    // The hall becomes a child of the tile's mesh and so follows it when the mesh moves.
    EXPECT_EQ(hall->transform().parent(), &tile.meshFilter->transform());
}

// ---------------------------------------------------------------------------
// The island's hall: a row per workshop in the data's order and the helper row
// last, wired to the buttons of its menu.

TEST(IslandHall, TheMenuHasARowPerWorkshopAndTheHelpersAndItsButtonsBuy) {
    const content::IslandData data =
        content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json");
    Headless h;
    eng::KeyValueStore& kv = h.scene.system<eng::KeyValueStore>();
    // Has to be in the store before the scene loads. It opens the sawmill, the one workshop
    // expected to register with the hall below.
    kv.setInt("Sawmill Unlock", 1);
    // Upgraded twice in an earlier run.
    const content::WorkshopData& mill = data.workshops[0];
    // The keys saved below spell out this name, so the test stops here if the data's first
    // workshop is a different one.
    ASSERT_EQ(mill.building, "Sawmill");
    // Expected values are worked out from the island's data, so rebalancing the file does not
    // break them. With the rig's numbers this would be 10 + 2 * 5 = 20.
    const int savedRoom = mill.capacity + 2 * mill.capacityStep;
    const int savedPrice = mill.upgradeCost + 2 * mill.costStep;
    kv.setInt("Sawmill_Capacity", savedRoom);
    kv.setInt("Sawmill_UpgradeCost", savedPrice);
    h.load(content::islandScene(data));
    h.advance(1.5);
    game::GameManager* gm = game::GameManager::Instance;
    ASSERT_NE(gm, nullptr);
    game::TownHall* hall = gm->townHall.get();
    ASSERT_NE(hall, nullptr);
    EXPECT_EQ(hall->gameObject().name(), "TownHall");
    ASSERT_EQ(hall->Pshops.size(), data.workshops.size() + 1);
    for (size_t i = 0; i < data.workshops.size(); ++i) {
        const game::PshopUpgrades& row = hall->Pshops[i];
        const content::WorkshopData& w = data.workshops[i];
        SCOPED_TRACE(w.building);
        ASSERT_TRUE(row.shop);
        EXPECT_EQ(row.shop->gameObject().name(), w.building);
        // Only the first row has a saved price; the others must show the price from the data.
        EXPECT_EQ(row.upgradeCost, i == 0 ? savedPrice : w.upgradeCost) << "saved or as set";
        EXPECT_EQ(row.incVal, w.costStep);
        EXPECT_EQ(row.incCap, w.capacityStep);
        EXPECT_TRUE(row.shopCam && row.shopBg && row.button && row.costTxt && row.currCap &&
                    row.tobeCap)
            << "every part of the row is wired";
        EXPECT_EQ(row.isActive, w.building == "Sawmill") << "only the open sawmill registered";
        EXPECT_EQ(row.shopBg->activeSelf(), row.isActive);
    }
    const game::PshopUpgrades& helpers = hall->Pshops.back();
    EXPECT_FALSE(helpers.shop);
    EXPECT_EQ(helpers.upgradeCost, data.townHall.helperCost);
    EXPECT_EQ(hall->totalHelperUnlocked, data.townHall.helpers);
    ASSERT_TRUE(hall->unlockHelperObj && hall->upgradeHelperObj && hall->UpgradePopUp);
    EXPECT_NE(hall->currArea.get(), nullptr) << "the hall found its tile";
    // The sawmill's row shows the earlier run's upgrades before any refresh.
    EXPECT_EQ(hall->Pshops[0].upgradeCost, savedPrice);
    EXPECT_EQ(hall->Pshops[0].costTxt->text(), std::to_string(savedPrice));
    EXPECT_EQ(hall->Pshops[0].currCap->text(), std::to_string(savedRoom));
    EXPECT_EQ(hall->Pshops[0].tobeCap->text(), std::to_string(savedRoom + mill.capacityStep));

    // Enough coins for the saved price; if the data's prices ever pass 1000, this amount must grow
    // with them.
    game::setSupplyCount(h.scene, gm->MainResource[0], 1000);
    game::ProduceShop& sawmill = *hall->Pshops[0].shop;
    const int room = sawmill.TotalCapacity;
    // Goes through the button's own click event instead of calling UpgradeButton, so it also
    // proves that the menu's first button is wired to the first row.
    hall->Pshops[0].button->onClick.invoke();
    EXPECT_EQ(gm->MainResource[0].TotalItems, 1000 - savedPrice);
    EXPECT_EQ(sawmill.TotalCapacity, room + data.workshops[0].capacityStep);
    EXPECT_TRUE(hall->Pshops[0].shopCam->activeSelf()) << "the view of the sawmill";
}

}  // namespace
