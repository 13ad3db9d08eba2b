// The workshops: production per dice roll up to the capacity, the store board,
// what start reads from the saved progress, registration by the building's
// site marker, and the payout piece by piece when the player walks onto the
// workshop's tile; then the island's own sawmill, filled by rolls and emptied
// by a walk.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/physics/box_collider.h"
#include "engine/services/key_value_store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/view/mesh_renderer.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/dice/dice_manager.h"
#include "game/economy/ds_jump.h"
#include "game/economy/produce_shop.h"
#include "game/economy/shop_invs.h"
#include "game/economy/town_hall.h"
#include "game/economy/unlock_shops.h"
#include "game/objectives/tutorial_manager.h"
#include "tests/testing/board_fixture.h"

using namespace testing_support;
using game::Item;

namespace {

// Builds a small board with one workshop on it, drives production and player visits through the
// real game objects, and compares the store, its label and bar, the player's stock and the saved
// keys with expected values. SawmillRig::build makes the scene inside the load callback and
// settles it. A test then calls IncreaseUnitsByStep, whose effect is checked at once, or walkOn
// followed by more frames, since a payout is spread over time. The island tests load the shipped
// island.json instead and write their saved keys before the load. The last test only parses edited
// copies of that document and reads the error text.
constexpr Square kShopAt{0, 3};

// Tests fill this with designated initializers, which C++ accepts only in declaration order, so
// reordering the fields breaks calls such as {.store = 2, .perRoll = 2, .shown = false}.
struct ShopPlan {
    int store = 0;
    int perRoll = 1;
    int capacity = 10;
    // Seconds between two pieces of a payout: a store of 4 at 0.1 takes about 0.3 s from the first
    // piece to the last.
    float spawnTime = 0.1f;
    bool shown = true;  // the building is shown from the start
};

// A sawmill on its building at (0, 3): the trigger that meets its tile and
// the player, the stand spot, the store text and bar, and the site marker
// that registers it; a town hall with its row; and an objective chain that
// knows the opening step.
struct SawmillRig {
    // The before callback runs ahead of everything else in the load, so values it saves are in
    // place before the shop exists. The raw pointers kept in the rig refer to objects of the scene
    // inside h and are good only while that scene holds them.
    void build(const ShopPlan& p, const std::function<void(eng::Scene&)>& before = {}) {
        BoardPlan plan;
        // All stocks start at zero, so a test can compare the plank total directly with the number
        // of pieces paid out.
        plan.stock = {{Item::Coin, 0}, {Item::Wood, 0}, {Item::Plank, 0}};
        h.load([&](eng::Scene& s) {
            if (before) before(s);
            b.build(s, plan);
            tut = &s.createObject("Objectives").addComponent<game::TutorialManager>();
            game::Tutorial step;
            // Must be the same string as marker->stepName below; the tests look up this key in the
            // saved values and expect "isDone" once the building has shown.
            step.stepName = "Open Sawmill";
            tut->tutorial.push_back(step);
            b.gm->tutManager = tut;

            building = &s.createObject("Sawmill");
            building->transform().setPosition(b.top(kShopAt.row, kShopAt.col));
            auto& trigger = building->addComponent<eng::BoxCollider>(eng::vec3(4.0f, 3.0f, 5.0f));
            trigger.setTrigger(true);
            trigger.setCenter({0.0f, 0.5f, 0.0f});
            shop = &building->addComponent<game::ProduceShop>();
            shop->item = Item::Plank;
            shop->currCount = p.store;
            shop->incCount = p.perRoll;
            shop->TotalCapacity = p.capacity;
            shop->spawnTime = p.spawnTime;
            // A child of the building, so it moves along when the shop lands on its tile; the
            // tile's Tpoint is later expected to be this very object.
            spot = &s.createObject("SawmillSpot", building);
            spot->transform().setLocalPosition({0.0f, 0.0f, -2.0f});
            shop->Tpoint = spot;
            shop->currText = &s.createObject("Count", building).addComponent<eng::Text>("scene");
            shop->fillBar = &s.createObject("Bar", building).addComponent<eng::Image>();
            shop->fillBar->fillAmount = 0.0f;

            // The walls start with the yard material, which is neither org nor trans, so a later
            // match with one of those two shows that the marker really switched them. The same
            // material is the marker's nodeMat, which the tile is expected to take over.
            yard = eng::makeMaterial("yard", eng::vec4(0.9f, 0.8f, 0.6f, 1.0f));
            eng::GameObject& markerObj = s.createObject("Marker", building);
            auto& markerTrigger = markerObj.addComponent<eng::BoxCollider>(eng::vec3(3.0f));
            markerTrigger.setTrigger(true);
            markerTrigger.setCenter({0.0f, 1.0f, 0.0f});
            marker = &markerObj.addComponent<game::ShopInvs>();
            walls = &s.createObject("Walls", building).addComponent<eng::MeshRenderer>(yard);
            marker->meshR.push_back(walls);
            marker->org = eng::makeMaterial("walls", eng::vec4(1.0f));
            marker->trans =
                eng::makeMaterial("walls-see-through", eng::vec4(1.0f, 1.0f, 1.0f, 0.4f));
            marker->isPshop = true;
            marker->stepName = "Open Sawmill";
            marker->nodeMat = yard;

            hall = &s.createObject("TownHall").addComponent<game::TownHall>();
            game::PshopUpgrades row;
            // The row is filled completely before push_back, because the vector keeps a copy and
            // later changes to this local would not reach the hall.
            row.shop = shop;
            row.shopBg = &s.createObject("SawmillRow", &hall->gameObject());
            row.shopBg->setActive(false);
            hall->Pshops.push_back(row);
            b.gm->townHall = hall;
            // Comes last, when every part is wired up. With shown false this turns off the marker
            // below the building too, and the shop stays unregistered until a test shows the
            // building.
            building->setActive(p.shown);
        });
        // Tests read the registration and the tile's links straight after build, so the board has
        // to settle before it returns.
        b.settle(h);
    }

    game::Supplies& planks() { return b.stock(Item::Plank); }
    eng::KeyValueStore& kv() { return h.scene.system<eng::KeyValueStore>(); }
    size_t registered() const { return b.gm->produceShops.size(); }
    // The true argument makes the search count pieces that have already landed: after a finished
    // payout of 4 the tests still expect 4 here.
    size_t pieces() { return h.scene.findObjectsOfType<game::DSjump>(true).size(); }
    // Looks only at direct children of the HUD and adds one for each name that matches, as the
    // comparison yields 0 or 1.
    size_t hudIcons() {
        size_t n = 0;
        for (eng::Transform* c : b.hud->transform().children())
            n += c->gameObject().name() == "HudIcon";
        return n;
    }
    // Three moves are thrown for the way to column 3. It returns as soon as the player's node is
    // the shop's tile, which can be before the walker has come to rest. A failed ASSERT here
    // leaves only this helper, so the calling test goes on after it.
    void walkOn() {
        b.throwDice(3);
        b.tapTile(h, kShopAt);
        ASSERT_TRUE(h.runUntil([&] { return b.gm->PSnode.get() == &b.tile(kShopAt); }, 600));
    }

    // Declared first and therefore destroyed last, after the board helper and the material handle
    // that belong to its scene.
    Headless h;
    BoardScene b;
    eng::GameObject* building = nullptr;
    eng::GameObject* spot = nullptr;
    game::ProduceShop* shop = nullptr;
    game::ShopInvs* marker = nullptr;
    game::TownHall* hall = nullptr;
    game::TutorialManager* tut = nullptr;
    eng::MeshRenderer* walls = nullptr;
    eng::MaterialPtr yard;
};

// GoogleTest makes a new fixture object for each test, so no store, stock or saved key carries
// over. The rig is a separate struct so that a plain TEST can also build several of them in a
// loop.
class Workshop : public ::testing::Test, public SawmillRig {};

// One building serves all the cases by having its fields overwritten. No frame runs between the
// writes and the checks, so production must update the count, the label and the bar within the
// call itself. A roll that adds nothing must still redraw: the third case expects "4/5" although
// the case before it left "6/10" on the board.
TEST_F(Workshop, EachRollAddsItsProductionUpToTheCapacity) {
    build({});
    ASSERT_EQ(registered(), 1u);
    struct Case {
        int store, perRoll, capacity, rolls, expected;
    };
    // In the first case 9 + 3 would be 12 and is cut to 10; in the last the store goes 5, 10, 12,
    // 12.
    const Case cases[] = {
        {9, 3, 10, 1, 10},   // the last roll only fills up
        {0, 2, 10, 3, 6},    // three rolls, three steps
        {4, 0, 5, 2, 4},     // nothing made per roll
        {10, 5, 10, 2, 10},  // full stays full
        {0, 5, 12, 4, 12},   // capped after the third roll
    };
    for (const Case& c : cases) {
        shop->currCount = c.store;
        shop->incCount = c.perRoll;
        shop->TotalCapacity = c.capacity;
        for (int i = 0; i < c.rolls; ++i) b.gm->IncreaseUnitsByStep();
        const std::string label = std::to_string(c.store) + " + " + std::to_string(c.rolls) +
                                  " x " + std::to_string(c.perRoll) + " of " +
                                  std::to_string(c.capacity);
        EXPECT_EQ(shop->currCount, c.expected) << label;
        EXPECT_EQ(shop->currText->text(),
                  std::to_string(c.expected) + "/" + std::to_string(c.capacity))
            << label;
        EXPECT_FLOAT_EQ(shop->fillBar->fillAmount,
                        static_cast<float>(c.expected) / static_cast<float>(c.capacity))
            << label;
    }
}

// The plan's own 1 per roll and capacity of 10 have to give way to the saved 4 and 25, while the
// store of 3 comes from the scene. One roll then gives 3 + 4 = 7, which shows that the saved rate
// is really used and not just stored.
TEST_F(Workshop, StartReadsTheSavedProductionAndCapacityButNotTheStore) {
    build({.store = 3}, [](eng::Scene& s) {
        eng::KeyValueStore& kv = s.system<eng::KeyValueStore>();
        kv.setInt("Sawmill_IncCount", 4);
        kv.setInt("Sawmill_Capacity", 25);
    });
    EXPECT_EQ(shop->incCount, 4);
    EXPECT_EQ(shop->TotalCapacity, 25);
    EXPECT_EQ(shop->currCount, 3);
    EXPECT_EQ(shop->currText->text(), "3/25");
    b.gm->IncreaseUnitsByStep();
    EXPECT_EQ(shop->currCount, 7);
    EXPECT_FALSE(kv().hasKey("Plank")) << "producing gives the player nothing yet";
}

// Landing links both sides: the shop knows its tile, and the tile is marked special and takes the
// shop's stand spot. The building becomes a child of the tile's mesh and so moves with it. The
// grid's slot for the square holds the tile's object, not the building.
TEST_F(Workshop, ItTakesItsTileWhenItLands) {
    build({});
    game::Node& tile = b.tile(kShopAt);
    EXPECT_EQ(shop->currArea.get(), &tile);
    EXPECT_TRUE(tile.isSpecial);
    EXPECT_EQ(tile.Tpoint.get(), spot);
    EXPECT_EQ(shop->transform().parent(), &tile.meshFilter->transform());
    EXPECT_EQ(b.grid->specialObjects[kShopAt.row][kShopAt.col].get(), &tile.gameObject());
}

// The same object goes through hidden, shown, hidden and shown again, and registration must happen
// at the first showing only. The roll made while hidden adds nothing, so the single roll after it
// gives 2 + 2 = 4.
TEST_F(Workshop, AHiddenBuildingMakesNothingAndRegistersOnceWhenItFirstShows) {
    build({.store = 2, .perRoll = 2, .shown = false});
    EXPECT_EQ(registered(), 0u);
    EXPECT_FALSE(hall->Pshops[0].isActive);
    EXPECT_FALSE(hall->Pshops[0].shopBg->activeSelf());
    EXPECT_NE(kv().getString("Open Sawmill"), "isDone");
    b.gm->IncreaseUnitsByStep();
    EXPECT_EQ(shop->currCount, 2) << "not registered: no production";

    // The building's lock hands over the tile before it shows the building.
    shop->currArea = &b.tile(kShopAt);
    // The tile is assigned before this call because the tile's new material is checked right after
    // the building shows; with no tile set there would be nothing to put it on.
    building->setActive(true);
    h.frames(2);
    ASSERT_EQ(registered(), 1u);
    EXPECT_EQ(b.gm->produceShops[0].get(), shop);
    EXPECT_TRUE(hall->Pshops[0].isActive);
    EXPECT_TRUE(hall->Pshops[0].shopBg->activeSelf()) << "its row at the town hall shows";
    EXPECT_EQ(kv().getString("Open Sawmill"), "isDone");
    EXPECT_EQ(b.tile(kShopAt).orgMat, yard) << "the tile takes the workshop's look";
    EXPECT_EQ(b.tile(kShopAt).meshR->material, yard);
    b.gm->IncreaseUnitsByStep();
    EXPECT_EQ(shop->currCount, 4);

    // A frame runs after each switch, so that hiding and showing are two separate events and do
    // not cancel out within one frame.
    building->setActive(false);
    h.frame();
    building->setActive(true);
    h.frame();
    EXPECT_EQ(registered(), 1u) << "showing it again registers nothing more";
}

// The store drops when a piece leaves and the stock rises when it lands, so the two are recorded
// separately. The run stops when the fourth piece has landed, not when the store is empty.
TEST_F(Workshop, WalkingOntoItsTileGivesTheStorePieceByPiece) {
    build({.store = 4, .spawnTime = 0.1f});
    walkOn();
    // The pieces go out one every spawn time, and each lands in the stock on
    // its own.
    std::vector<double> outAt;
    std::vector<int> stockSeen{planks().TotalItems};
    // Read after walkOn has returned: the four departures expected below are counted only if no
    // piece has left before this point.
    int last = shop->currCount;
    bool iconsFlew = false;
    ASSERT_TRUE(h.runUntil(
        [&] {
            // Remembered once seen, because an icon may be gone again by the time the payout is
            // over.
            iconsFlew = iconsFlew || hudIcons() > 0;
            // Looked at on every poll, so a drop of two between polls would fail the check inside.
            // The spawn time has to stay longer than a frame for this to hold.
            if (shop->currCount != last) {
                EXPECT_EQ(shop->currCount, last - 1) << "one piece at a time";
                last = shop->currCount;
                outAt.push_back(h.scene.time().time);
            }
            if (planks().TotalItems != stockSeen.back()) stockSeen.push_back(planks().TotalItems);
            return planks().TotalItems == 4;
        },
        600));
    // Stops the test here if a departure was missed or counted twice, since the gaps below would
    // then mean little. The tolerance of 0.02 s allows for a piece leaving on the first frame
    // after its time.
    ASSERT_EQ(outAt.size(), 4u);
    for (size_t i = 1; i < outAt.size(); ++i)
        EXPECT_NEAR(outAt[i] - outAt[i - 1], 0.1, 0.02) << "piece " << i;
    EXPECT_EQ(stockSeen, (std::vector<int>{0, 1, 2, 3, 4})) << "the stock grows by one per piece";
    EXPECT_EQ(pieces(), 4u);
    EXPECT_EQ(shop->currCount, 0);
    EXPECT_EQ(shop->currText->text(), "0/10");
    EXPECT_FLOAT_EQ(shop->fillBar->fillAmount, 0.0f);
    EXPECT_EQ(kv().getInt("Plank"), 4);
    // Leaves time for icons that appear only after the last landing, and for a surplus piece to
    // arrive and spoil the total of 4.
    h.advance(2.0);
    EXPECT_TRUE(iconsFlew || hudIcons() > 0) << "the HUD shows what came in";
    EXPECT_EQ(planks().TotalItems, 4);
}

// Compares material handles, not colours: the walls must carry exactly the marker's own trans
// while the player is inside and its org afterwards. The throw of 2 takes the player from column 3
// back to column 1.
TEST_F(Workshop, TheBuildingIsSeeThroughWhileThePlayerIsInside) {
    build({});
    walkOn();
    ASSERT_TRUE(h.runUntil([&] { return walls->material == marker->trans; }, 120));
    b.throwDice(2);
    b.tapTile(h, {0, 1});
    ASSERT_TRUE(h.runUntil([&] { return b.gm->PSnode.get() == &b.tile(0, 1); }, 600));
    h.frames(5);
    EXPECT_EQ(walls->material, marker->org);
}

// Traced: the store of 3 sends one piece and holds 2, the roll makes it 4, and the two pieces
// still due bring it down to 2 while the stock reaches 3. The spawn time of 0.3 s leaves room for
// the roll between the first and second piece.
TEST_F(Workshop, ARollDuringACollectionStaysInTheStore) {
    build({.store = 3, .perRoll = 2, .spawnTime = 0.3f});
    walkOn();
    ASSERT_TRUE(h.runUntil([&] { return shop->currCount == 2; }, 600));
    b.gm->IncreaseUnitsByStep();  // 2 + 2
    ASSERT_TRUE(h.runUntil([&] { return planks().TotalItems == 3; }, 600));
    h.advance(2.0);
    EXPECT_EQ(planks().TotalItems, 3) << "the visit gives what was there when it began";
    EXPECT_EQ(shop->currCount, 2);
    EXPECT_EQ(shop->currText->text(), "2/10");
}

// A second visit that counted the whole remaining store again would pay the same planks twice, so
// the stock and the number of pieces must both end at exactly 8.
TEST_F(Workshop, ASecondVisitDuringAPayoutGivesOnlyWhatIsLeft) {
    // A big store pays out slowly; the player steps off and back on before it
    // is done. Both visits together give the store, not more.
    build({.store = 8, .spawnTime = 0.5f});
    walkOn();
    ASSERT_TRUE(h.runUntil([&] { return shop->currCount <= 6; }, 600));
    b.throwDice(1);
    b.tapTile(h, {0, 2});
    ASSERT_TRUE(h.runUntil([&] { return b.gm->PSnode.get() == &b.tile(0, 2); }, 600));
    // The player's node changes before the walk is finished, so the next throw waits until the
    // walker has stopped.
    ASSERT_TRUE(h.runUntil([&] { return !b.walker->StartMoving; }, 600));
    b.throwDice(1);
    b.tapTile(h, kShopAt);
    ASSERT_TRUE(h.runUntil([&] { return b.gm->PSnode.get() == &b.tile(kShopAt); }, 600));
    // Without planks left at this point the two visits would not overlap and the test would prove
    // nothing.
    ASSERT_GT(shop->currCount, 0) << "the first payout is still going";
    // Eight pieces at 0.5 s need about 4 s, so 8 s also leaves time for the last flight and for
    // any surplus piece to show up.
    h.advance(8.0);
    EXPECT_EQ(planks().TotalItems, 8);
    EXPECT_EQ(pieces(), 8u);
    EXPECT_EQ(shop->currCount, 0);
}

// The stock normally grows when a flying piece lands. With no object to fly, the amount has to be
// credited and saved by another way, and no piece may be created.
TEST_F(Workshop, WithoutAPieceToFlyTheStoreStillReachesTheStock) {
    build({.store = 3});
    planks().itemObj.clear();  // the good has no unit to show
    walkOn();
    ASSERT_TRUE(h.runUntil([&] { return shop->currCount == 0; }, 600));
    h.advance(1.0);
    EXPECT_EQ(pieces(), 0u);
    EXPECT_EQ(planks().TotalItems, 3) << "the store is not lost on the way";
    EXPECT_EQ(kv().getInt("Plank"), 3);
}

// Each case builds its own rig, so a payout in one cannot hide in the next. The throw of 4 is
// enough for every target: the shop at column 3 and the tile beyond it at column 4.
TEST(WorkshopVisit, NothingIsGivenWhenTheStoreIsEmptyTheSiteShowsOrThePlayerPassesBy) {
    struct Case {
        const char* name;
        int store;
        bool locked;
        Square target;
    };
    const Case cases[] = {
        {"empty store", 0, false, kShopAt},
        {"unlock site still shown", 5, true, kShopAt},
        {"passing by to the next tile", 5, false, {0, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SawmillRig r;
        r.build({.store = c.store});
        if (c.locked) {
            eng::GameObject& site = r.h.scene.createObject("Sawmill Site");
            // Any UnlockShops object will do as the site; it is attached after build, so the shop
            // is already registered and only the payout is held back.
            r.shop->lockCanvas = &site.addComponent<game::UnlockShops>();
        }
        r.b.throwDice(4);
        r.b.tapTile(r.h, c.target);
        // Waits for the walker to stop as well, so that crossing the shop's tile is over before
        // the result is judged.
        ASSERT_TRUE(r.h.runUntil(
            [&] { return r.b.gm->PSnode.get() == &r.b.tile(c.target) && !r.b.walker->StartMoving; },
            600));
        // Five pieces at 0.1 s would be out after about half a second, so a wrong payout would be
        // visible by now.
        r.h.advance(1.5);
        EXPECT_EQ(r.planks().TotalItems, 0);
        EXPECT_EQ(r.shop->currCount, c.store);
        EXPECT_EQ(r.pieces(), 0u);
        EXPECT_EQ(r.hudIcons(), 0u);
    }
}

// ---------------------------------------------------------------------------
// The island's sawmill, open from an earlier run.

TEST(IslandWorkshop, TheSawmillFillsOverRollsAndPaysOutWhenWalkedOnto) {
    // The mill pointer found below points into this object, so it has to live until the end of the
    // test.
    const content::IslandData data =
        content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json");
    const content::WorkshopData* mill = nullptr;
    for (const content::WorkshopData& w : data.workshops) {
        if (w.building == "Sawmill") mill = &w;
    }
    ASSERT_NE(mill, nullptr);
    Headless h;
    eng::KeyValueStore& kv = h.scene.system<eng::KeyValueStore>();
    // Written before the load, so the scene starts with the area and the building already open and
    // nothing has to be paid.
    kv.setInt("AreaEast", 1);
    kv.setInt("Sawmill Unlock", 1);
    h.load(content::islandScene(data));
    h.advance(1.5);
    game::GameManager* gm = game::GameManager::Instance;
    ASSERT_NE(gm, nullptr);
    eng::GameObject* building = h.scene.find("Sawmill");
    ASSERT_NE(building, nullptr) << "open from the earlier run";
    game::ProduceShop* shop = building->getComponent<game::ProduceShop>();
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(std::find(gm->produceShops.begin(), gm->produceShops.end(),
                        eng::Ref<game::ProduceShop>(shop)),
              gm->produceShops.end())
        << "registered once its building showed";
    game::Node* tile = shop->currArea.get();
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->isSpecial);
    EXPECT_EQ(tile->Tpoint.get(), shop->Tpoint.get());
    ASSERT_TRUE(tile->orgMat);
    EXPECT_EQ(tile->orgMat->name, "workshop-yard") << "the yard's look comes back with it";
    EXPECT_EQ(tile->meshR->material, tile->orgMat);
    EXPECT_EQ(shop->item, mill->item);
    EXPECT_EQ(shop->currText->text(), "0/" + std::to_string(mill->capacity));

    // Three dice taps, three productions.
    game::DiceManager* dice = game::DiceManager::Instance;
    ASSERT_NE(dice, nullptr);
    for (int i = 0; i < 3; ++i) dice->OnTap();
    // Leaves out a starting store, which the "0/" label above has already shown to be zero; the
    // result is capped just as the shop caps it.
    const int made = std::min(mill->capacity, 3 * mill->perRoll);
    // A rate of 0 is valid in the data, and with it the wait for the stock below would succeed
    // before the player had moved.
    ASSERT_GT(made, 0);
    EXPECT_EQ(shop->currCount, made);
    EXPECT_EQ(shop->currText->text(), std::to_string(made) + "/" + std::to_string(mill->capacity));

    game::Follower& walker = *gm->playerScript;
    // Replaces what the dice gave with 40 moves. Both counters are set before checkAvability,
    // which has to run before the tile's isClickable is read.
    gm->stepsTomove = 40;
    walker.RemainMoves = 40;
    walker.checkAvability();
    ASSERT_TRUE(tile->isClickable) << "the sawmill is in reach";
    tile->OnNodeClick();
    game::Supplies& stock = *gm->AssginResource(mill->item);
    ASSERT_TRUE(h.runUntil([&] { return stock.TotalItems == made; }, 3000));
    EXPECT_EQ(gm->PSnode.get(), tile);
    EXPECT_EQ(shop->currCount, 0);
    EXPECT_EQ(kv.getInt(std::string(game::itemName(mill->item))), made);
}

TEST(IslandWorkshop, PayingForTheSawmillOpensItsWorkshopAndItsRowAtTheHall) {
    const content::IslandData data =
        content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json");
    const content::Placement* place = nullptr;
    const content::WorkshopData* mill = nullptr;
    for (const content::Placement& p : data.buildings) {
        if (p.name == "Sawmill") place = &p;
    }
    for (const content::WorkshopData& w : data.workshops) {
        if (w.building == "Sawmill") mill = &w;
    }
    ASSERT_TRUE(place && mill);
    Headless h;
    eng::KeyValueStore& kv = h.scene.system<eng::KeyValueStore>();
    // All areas are open and each objective except the sawmill's own is done, so that step is the
    // one still to be finished by paying.
    for (const content::AreaData& a : data.areas) kv.setInt(a.name, 1);
    for (const auto& o : data.objectives) {
        if (o.step != place->stepName) kv.setString(o.step, "isDone");
    }
    h.load(content::islandScene(data));
    h.advance(1.5);
    game::GameManager* gm = game::GameManager::Instance;
    ASSERT_NE(gm, nullptr);
    // The stock is set to the exact price once the scene is running, because the supplies belong
    // to the loaded GameManager.
    for (const content::StockRow& owed : place->price) {
        game::Supplies* s = gm->AssginResource(owed.item);
        ASSERT_NE(s, nullptr);
        game::setSupplyCount(h.scene, *s, owed.count);
    }
    // The true argument lets the search find the building although it is inactive at this point.
    eng::GameObject* building = h.scene.find("Sawmill", true);
    ASSERT_NE(building, nullptr);
    EXPECT_FALSE(building->activeInHierarchy()) << "still behind its price";
    game::ProduceShop* shop = building->getComponent<game::ProduceShop>();
    game::TownHall* hall = gm->townHall.get();
    ASSERT_TRUE(shop && hall);
    EXPECT_TRUE(gm->produceShops.empty());

    game::Follower& walker = *gm->playerScript;
    game::Node* tile = nullptr;
    for (const eng::Ref<game::Node>& n : gm->nodes) {
        if (n && n->rowIndex == place->at.row && n->colIndex == place->at.col) tile = n.get();
    }
    ASSERT_NE(tile, nullptr);
    gm->stepsTomove = 60;
    walker.RemainMoves = 60;
    walker.checkAvability();
    ASSERT_TRUE(tile->isClickable) << "the sawmill's site is in reach";
    tile->OnNodeClick();
    ASSERT_TRUE(h.runUntil([&] { return building->activeInHierarchy(); }, 60 * 30))
        << "paid and opened";
    // The building is visible first; its registration, the tile's look and the hall's row are
    // checked only after a few more frames.
    h.frames(3);

    ASSERT_EQ(gm->produceShops.size(), 1u);
    EXPECT_EQ(gm->produceShops[0].get(), shop);
    EXPECT_EQ(shop->currArea.get(), tile);
    EXPECT_EQ(tile->Tpoint.get(), shop->Tpoint.get()) << "the walker stands at its door";
    ASSERT_TRUE(tile->orgMat);
    EXPECT_EQ(tile->orgMat->name, "workshop-yard");
    EXPECT_EQ(kv.getString(place->stepName), "isDone");
    // Relies on the sawmill being the hall's first row, which the next line confirms before the
    // labels are compared.
    const game::PshopUpgrades& row = hall->Pshops[0];
    ASSERT_EQ(row.shop.get(), shop);
    EXPECT_TRUE(row.isActive);
    EXPECT_TRUE(row.shopBg->activeSelf()) << "its row shows at the hall";
    EXPECT_EQ(row.costTxt->text(), std::to_string(mill->upgradeCost));
    EXPECT_EQ(row.currCap->text(), std::to_string(mill->capacity));
    EXPECT_EQ(row.tobeCap->text(), std::to_string(mill->capacity + mill->capacityStep));
    // Covers the rows between the sawmill's and the last one; the last row is not checked here.
    for (size_t i = 1; i + 1 < hall->Pshops.size(); ++i)
        EXPECT_FALSE(hall->Pshops[i].shopBg->activeSelf()) << "row " << i << " stays hidden";

    ASSERT_NE(game::DiceManager::Instance, nullptr);
    game::DiceManager::Instance->OnTap();
    EXPECT_EQ(shop->currCount, std::min(mill->capacity, mill->store + mill->perRoll));
}

// Each case damages one value in a fresh copy of the shipped document and expects the error to
// name the path of that value. The edits go by position, so changing the order of workshops or the
// sawmill's capacity of 10 in island.json means changing the expected texts too.
TEST(IslandWorkshop, BadWorkshopDataIsNamedByItsPath) {
    std::ifstream in(std::string(STEPSTONE_CONTENT_DIR) + "/island.json");
    const nlohmann::json island = nlohmann::json::parse(in);
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> edit;
        const char* expected;
    };
    const Case cases[] = {
        {"unknown building", [](nlohmann::json& d) { d["workshops"][0]["building"] = "Mill"; },
         "workshops[0].building: no building is named 'Mill'"},
        {"not a workshop", [](nlohmann::json& d) { d["workshops"][0]["building"] = "Market"; },
         "workshops[0].building: 'Market' is a market"},
        {"twice", [](nlohmann::json& d) { d["workshops"][1]["building"] = "Sawmill"; },
         "workshops[1].building: 'Sawmill' has a workshop already"},
        {"too fast", [](nlohmann::json& d) { d["workshops"][0]["perRoll"] = 6; },
         "workshops[0].perRoll: is 6, expected 0 to 5"},
        {"no room", [](nlohmann::json& d) { d["workshops"][2]["capacity"] = 0; },
         "workshops[2].capacity: is 0, expected 1 to"},
        {"store over capacity", [](nlohmann::json& d) { d["workshops"][0]["store"] = 11; },
         "workshops[0].store: is 11, expected 0 to 10"},
        {"unstocked good",
         [](nlohmann::json& d) {
             d["stock"].erase(d["stock"].size() - 1);  // no apple pies kept
         },
         "workshops[3].item: the stock keeps no ApplePie"},
        {"missing price", [](nlohmann::json& d) { d["workshops"][1]["upgrade"].erase("cost"); },
         "workshops[1].upgrade.cost: is missing"},
        {"negative price step",
         [](nlohmann::json& d) { d["workshops"][1]["upgrade"]["costStep"] = -5; },
         "workshops[1].upgrade.costStep: is -5"},
        {"helpers as text", [](nlohmann::json& d) { d["townHall"]["helpers"] = "one"; },
         "townHall.helpers: expected a whole number"},
        {"helper price missing", [](nlohmann::json& d) { d["townHall"].erase("helperUpgrade"); },
         "townHall.helperUpgrade: is missing"},
    };
    for (const Case& c : cases) {
        nlohmann::json doc = island;
        c.edit(doc);
        // Stays empty if the parser accepts the document, and the search below then fails, so a
        // missing error is reported as well.
        std::string fault;
        try {
            content::parseIsland(doc, "island.json");
        } catch (const content::ContentError& e) {
            fault = e.what();
        }
        // Searches for a part of the message, so other text may stand before or after it, as with
        // the expectation that ends in "1 to".
        EXPECT_NE(fault.find(c.expected), std::string::npos) << c.what << ": " << fault;
    }
}

}  // namespace
