// The dice shop: buying dice and raising faces against stand-in widgets, the
// shop's building on a small board, and the island's own shop with its panel.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/view/camera.h"
#include "engine/view/layers.h"
#include "engine/view/virtual_camera.h"
#include "game/board/node.h"
#include "game/board/supplies.h"
#include "game/dice/dice_shop.h"
#include "game/dice/dice_unlock.h"
#include "game/economy/unlock_shops.h"
#include "tests/dice/dice_fixture.h"
#include "tests/testing/board_fixture.h"

namespace {

using dice_testing::DiceWorld;

// The shop's widgets, which the board itself does not need.
struct ShopWidgets {
    // Fills in the widget fields of the world's DiceManager. It has to run before LoadStoreMenu or
    // a purchase whose display is checked, and the world must outlive it because tabsShown reads
    // through the reference.
    explicit ShopWidgets(DiceWorld& w) : world(w) {
        eng::Scene& s = w.scene();
        buyText = &s.createObject("Price").addComponent<eng::Text>();
        eng::GameObject& buy = s.createObject("Buy");
        buyImage = &buy.addComponent<eng::Image>();
        buyButton = &buy.addComponent<eng::Button>();
        w.dm->AddDiceTxt = buyText;
        w.dm->AddDiceImg = buyImage;
        w.dm->AddDiceBtn = buyButton;
        for (game::DiceUps& kind : w.dm->DiceUpg) {
            eng::GameObject& tab = s.createObject("Tab");
            // Tabs start hidden, so a tab that shows later was switched on by the shop.
            tab.setActive(false);
            kind.SwitchObj = &tab;
            kind.showObj = &s.createObject("Page");
            kind.switchBg = &s.createObject("TabBack").addComponent<eng::Image>();
            for (game::DiceUpProperty& face : kind.diceProperty) {
                face.costTxt = &s.createObject("Cost").addComponent<eng::Text>();
                eng::GameObject& up = s.createObject("Up");
                // The image sits on the button's own object, because the tests look it up there to
                // see it vanish at the top level.
                up.addComponent<eng::Image>();
                face.button = &up.addComponent<eng::Button>();
                face.DiceBg = &s.createObject("Face").addComponent<eng::Image>();
            }
        }
        // Six pictures make 5 the highest level a face can reach in these tests.
        for (int i = 0; i < 6; ++i) w.dm->numberImg.push_back(std::make_shared<eng::Sprite>());
        // The two backgrounds are separate objects, so a pointer comparison tells a selected tab
        // from the others.
        w.dm->norm = std::make_shared<eng::Sprite>();
        w.dm->High = std::make_shared<eng::Sprite>();
    }

    int tabsShown() const {
        int n = 0;
        for (const game::DiceUps& kind : world.dm->DiceUpg)
            n += kind.SwitchObj->activeSelf() ? 1 : 0;
        return n;
    }

    DiceWorld& world;
    eng::Text* buyText = nullptr;
    eng::Image* buyImage = nullptr;
    eng::Button* buyButton = nullptr;
};

// Reads the live count, not the saved one; tests that care about saving compare the store
// separately.
int coins(DiceWorld& w) {
    return w.gm->MainResource[0].TotalItems;
}

// The world's first argument is the player's coins. With 50 of them the price is shown at half
// opacity and the button does not react.
TEST(DiceShop, ANewPlayerOwnsTheFirstDieAndSeesOneTab) {
    DiceWorld w(50);
    ShopWidgets shop(w);
    w.dm->LoadStoreMenu();
    EXPECT_EQ(w.dm->totalDice, std::vector<std::string>{w.dm->AllDice[0]});
    EXPECT_EQ(shop.tabsShown(), 1);
    EXPECT_FALSE(shop.buyButton->interactable()) << "50 coins do not buy a die of 100";
    EXPECT_EQ(shop.buyText->text(), "100");
    EXPECT_FLOAT_EQ(shop.buyText->color().a, 0.5f);
}

TEST(DiceShop, EachDieCostsAHundredMoreUpToFourAndThenShowsMax) {
    DiceWorld w(1000);
    ShopWidgets shop(w);
    w.dm->LoadStoreMenu();
    // From 1000 coins the purchases leave 900, 700 and 400.
    const int paid[] = {100, 200, 300};
    int left = 1000;
    for (int i = 0; i < 3; ++i) {
        w.dm->AddDice();
        left -= paid[i];
        EXPECT_EQ(coins(w), left);
        EXPECT_EQ(w.store().getInt("Coin"), left);
        EXPECT_EQ(w.dm->totalDice.size(), static_cast<size_t>(i + 2));
        // The store keeps the number of dice bought, not owned: after the first purchase totalDice
        // holds 2 and the store holds 1.
        EXPECT_EQ(w.store().getInt(game::DiceManager::kTotalDiceKey), i + 1);
        // The price of the next die is saved together with the purchase, so the first one, at 100,
        // leaves 200 in the store.
        EXPECT_EQ(w.store().getInt(game::DiceManager::kBuyDiceKey), paid[i] + 100);
    }
    EXPECT_EQ(shop.tabsShown(), 4);
    EXPECT_EQ(shop.buyText->text(), "MAX");
    EXPECT_FALSE(shop.buyButton->enabled());
    EXPECT_FALSE(shop.buyImage->enabled());
    // The 400 coins left would cover the saved price of 400, so it is the limit of four that
    // refuses this call and not a lack of money.
    w.dm->AddDice();
    EXPECT_EQ(w.dm->totalDice.size(), 4u) << "no fifth die";
    EXPECT_EQ(coins(w), left);
}

TEST(DiceShop, ExactlyEnoughCoinsBuyADieAndTooFewChangeNothing) {
    DiceWorld w(100);
    ShopWidgets shop(w);
    w.dm->LoadStoreMenu();
    EXPECT_TRUE(shop.buyButton->interactable());
    // The price is compared inclusively: 100 coins pay for a die of 100 and leave 0.
    w.dm->AddDice();
    EXPECT_EQ(coins(w), 0);
    EXPECT_EQ(w.dm->AddDiceCoin, 200);
    EXPECT_FALSE(shop.buyButton->interactable());
    // Calls the purchase directly, past the button that is no longer interactable. The method has
    // to check the coins itself, and neither the dice nor the price may change.
    w.dm->AddDice();
    EXPECT_EQ(w.dm->totalDice.size(), 2u);
    EXPECT_EQ(w.dm->AddDiceCoin, 200);
}

TEST(DiceShop, ThePetsDiceStayInTheThrowAndDoNotCountAsOwned) {
    DiceWorld w(100);
    ShopWidgets shop(w);
    w.dm->LoadStoreMenu();
    w.dm->totalDice.push_back("cat-die");  // a rescued pet's, thrown after the owned ones
    w.dm->AddDice();
    // The throw now holds three dice, but the saved number is 1. Counting the whole list would
    // save 2 and turn the pet's die into an owned one on the next load.
    EXPECT_EQ(w.store().getInt(game::DiceManager::kTotalDiceKey), 1) << "the second die";
    EXPECT_EQ(w.dm->totalDice,
              (std::vector<std::string>{w.dm->AllDice[0], w.dm->AllDice[1], "cat-die"}))
        << "the pet's die stays in the throw, after the owned ones";
    // One tab for each owned die; the pet's die opens none.
    EXPECT_EQ(shop.tabsShown(), 2);
    w.dm->LoadStoreMenu();
    EXPECT_EQ(w.dm->totalDice.back(), "cat-die") << "a visit to the shop keeps it too";
}

TEST(DiceShop, OwnedDiceAndPricesComeBackFromTheStore) {
    DiceWorld w(0, 1.0f / 60.0f, [](eng::Scene& s) {
        // The keys are spelt out instead of taken from the constants, so a renamed key, which
        // would lose existing saves, fails here. Two bought dice and the first one make three.
        s.system<eng::KeyValueStore>().setInt("TotalDice", 2);
        s.system<eng::KeyValueStore>().setInt("BuyDice", 300);
    });
    EXPECT_EQ(w.dm->totalDice.size(), 3u);
    EXPECT_EQ(w.dm->AddDiceCoin, 300);
}

TEST(FaceUpgrade, EachUpgradeOfAFaceCostsTenMore) {
    DiceWorld w(90);
    ShopWidgets shop(w);
    // UpgradeSide works on the selected kind, so a kind is chosen before the face index means
    // anything. Index 0 is the red die here.
    w.dm->SwitchDice(0);
    for (int i = 0; i < 3; ++i) w.dm->UpgradeSide(2);
    EXPECT_EQ(coins(w), 0) << "20 + 30 + 40";
    const game::DiceUpProperty& face = w.dm->DiceUpg[0].diceProperty[2];
    // Face 2 starts at level 2 and cost 20. Three upgrades bring it to level 5, and the next one
    // would cost 50.
    EXPECT_EQ(face.num, 5);
    EXPECT_EQ(face.cost, 50);
    // Saved keys are built from the kind's name and the face index counted from 0, so this is the
    // face with marker "3".
    EXPECT_EQ(w.store().getInt("Red_Side_2_Num"), 5);
    EXPECT_EQ(w.store().getInt("Red_Side_2_Cost"), 50);
    // An upgrade also records that the player has used the face cards; the shop's hand hint
    // depends on this value.
    EXPECT_EQ(w.store().getInt(game::DiceManager::kDiceShopHandKey), 1);
    w.dm->UpgradeSide(1);
    EXPECT_EQ(w.dm->DiceUpg[0].diceProperty[1].num, 1) << "no coins, no upgrade";
}

TEST(FaceUpgrade, TheTopPictureEndsTheUpgrades) {
    DiceWorld w(500);
    ShopWidgets shop(w);
    w.dm->SwitchDice(1);
    game::DiceUpProperty& face = w.dm->DiceUpg[1].diceProperty[4];  // level 4 of 0..5
    EXPECT_TRUE(face.button->interactable());
    w.dm->UpgradeSide(4);
    EXPECT_EQ(face.num, 5);
    // Level 5 is the last index of the six pictures, so the price gives way to MAX and both the
    // press and the button's picture are switched off.
    EXPECT_EQ(face.costTxt->text(), "MAX");
    EXPECT_FALSE(face.button->interactable());
    EXPECT_FALSE(face.button->getComponent<eng::Image>()->enabled());
    EXPECT_EQ(face.DiceBg->sprite, w.dm->numberImg[5]);

    // A call that skips the greyed-out button takes nothing either.
    const int left = coins(w);
    // The limit must hold inside the method as well: one more level would point past the end of
    // numberImg.
    w.dm->UpgradeSide(4);
    EXPECT_EQ(face.num, 5);
    EXPECT_EQ(coins(w), left);
    EXPECT_EQ(w.store().getInt("Blue_Side_4_Num"), 5);
}

TEST(FaceUpgrade, ShopTabsSwitchTheSelectedKind) {
    DiceWorld w(0);
    ShopWidgets shop(w);
    w.dm->SwitchDice(2);
    EXPECT_EQ(w.dm->switchNum, 2);
    // Goes through all kinds, since choosing one must also put away the page and the highlight of
    // the others.
    for (size_t i = 0; i < w.dm->DiceUpg.size(); ++i) {
        const game::DiceUps& kind = w.dm->DiceUpg[i];
        EXPECT_EQ(kind.showObj->activeSelf(), i == 2);
        EXPECT_EQ(kind.switchBg->sprite, i == 2 ? w.dm->High : w.dm->norm);
    }
}

TEST(FaceUpgrade, APressCompletesTheFaceObjectiveEvenUnpaid) {
    DiceWorld w(0);
    game::Tutorial step;
    // The objective is found by this name and has to be the current one, which is why currIndex is
    // set to 0 below.
    step.stepName = "SideUp";
    w.tut->tutorial.push_back(step);
    w.tut->currIndex = 0;
    // With 0 coins the level stays at 0 while the objective is still marked done. The press
    // counts, not the purchase.
    w.dm->UpgradeSide(0);
    EXPECT_TRUE(w.tut->tutorial[0].isDone);
    EXPECT_EQ(w.dm->DiceUpg[0].diceProperty[0].num, 0);
}

TEST(FaceUpgrade, SavedFacesCountFromTheFirstRollWithoutAVisitToTheShop) {
    DiceWorld w(0, 1.0f / 60.0f,
                [](eng::Scene& s) { s.system<eng::KeyValueStore>().setInt("Blue_Side_0_Num", 4); });
    // Marker "1" is face index 0, saved at level 4, so the die is worth 4 + 1 = 5. LoadStoreMenu
    // is never called here, which shows that the levels are loaded without it.
    game::DiceDrop& die = w.drop({"1", game::DiceType::Blue}, 0.0f);
    w.h.advance(2.0);
    EXPECT_FALSE(die.checkIt);
    EXPECT_EQ(w.gm->stepsTomove, 5);
}

}  // namespace

namespace {

TEST(NewDiePanel, ShowsAStillCopyOfTheDieOnTheInterfaceLayerWhileItIsShown) {
    dice_testing::DiceWorld w;
    eng::Scene& s = w.scene();
    // The panel creates its die from a template by name, so the template must be registered before
    // the panel is shown.
    s.addTemplate("won-die", [](eng::Scene& sc) -> eng::GameObject& {
        eng::GameObject& die = dice_testing::buildStillDie(sc, {"1", game::DiceType::Orange});
        eng::GameObject& part = sc.createObject("Body", &die);
        // The objects in this list are the ones moved to the interface layer. Both the die and its
        // body are named, and both are checked below.
        die.getComponent<game::DiceDrop>()->assignLayerObj = {&die, &part};
        return die;
    });
    eng::GameObject& panel = s.createObject("NewDie");
    // The panel stays hidden while it is wired, because showing it is what creates the copy from
    // diceSpawn and currentDice.
    panel.setActive(false);
    eng::GameObject& spot = s.createObject("Spot", &panel);
    game::DiceUnlock& unlock = panel.addComponent<game::DiceUnlock>();
    unlock.diceSpawn = &spot;
    unlock.currentDice = "won-die";

    panel.setActive(true);
    eng::GameObject* shown = unlock.tempDice.get();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->transform().parent(), &spot.transform());
    EXPECT_EQ(shown->layer(), eng::Layer::UI);
    EXPECT_EQ(shown->transform().find("Body")->gameObject().layer(), eng::Layer::UI);
    // Long enough for a thrown die to have been read, so an empty list and 0 steps mean that the
    // copy takes no part in the game.
    w.h.advance(2.5);
    EXPECT_FALSE(shown->getComponent<game::DiceDrop>()->enabled());
    EXPECT_TRUE(w.dm->dropDiceList.empty()) << "neither thrown nor read";
    EXPECT_EQ(w.gm->stepsTomove, 0);

    panel.setActive(false);
    // The copy is gone one frame after the panel is hidden, and the reference to it is empty.
    w.h.frame();
    EXPECT_FALSE(unlock.tempDice);
}

}  // namespace

// ---------------------------------------------------------------------------
// The shop's building on a small board: its tile, the walk onto it, the lock.

namespace {

using testing_support::BoardScene;
using testing_support::BoardPlan;
using testing_support::Headless;
using testing_support::Square;

// Row first, then column. The tile lies two steps from where the walker starts, and the walk to
// column 4 leads across it.
constexpr Square kShopAt{0, 2};

// Puts a dice shop on the small board with plain objects for its menu, price, hint, camera and
// objective panel. A test calls build first and then moves the walker with walkTo or asks the tile
// for its menu.
class ShopBuilding : public ::testing::Test {
  protected:
    void build(int shopHand = 0) {
        BoardPlan plan;
        plan.stock = {{game::Item::Coin, 150}, {game::Item::Wood, 0}};
        // The saved value has to be in the store before the scene is loaded, since the shop takes
        // it from there.
        h.scene.system<eng::KeyValueStore>().setInt(game::DiceManager::kDiceShopHandKey, shopHand);
        h.load([&](eng::Scene& s) {
            // The board comes first: the lines below use its tile positions, its dice manager and
            // its game manager.
            b.build(s, plan);
            eng::GameObject& building = s.createObject("DiceShop");
            building.transform().setPosition(b.top(kShopAt.row, kShopAt.col));
            auto& trigger = building.addComponent<eng::BoxCollider>(eng::vec3(4.0f, 3.0f, 5.0f));
            trigger.setTrigger(true);
            trigger.setCenter({0.0f, 0.5f, 0.0f});
            shop = &building.addComponent<game::DiceShop>();
            spot = &s.createObject("ShopSpot", &building);
            // The offset keeps the spot apart from the middle of the tile; the tile takes this
            // object as the place where the walker stops.
            spot->transform().setLocalPosition({0.0f, 0.0f, -2.0f});
            shop->Tpoint = spot;

            menu = &s.createObject("StoreMenu");
            menu->setActive(false);
            b.dice->StoreMenu = menu;
            // Shows the scene's text until the shop refreshes it.
            price = &s.createObject("Price").addComponent<eng::Text>("scene");
            b.dice->AddDiceTxt = price;
            hand = &s.createObject("ShopHand");
            b.dice->hand_Shop = hand;

            eng::GameObject& cam = s.createObject("MenuCam");
            b.gm->menuCam = &cam.addComponent<eng::VirtualCamera>();
            // Both the menu and its camera start switched off, so finding them on later means that
            // the shop opened them.
            cam.setActive(false);
            objectivePanel = &s.createObject("ObjectivePanel");
            game::TutorialManager& tut =
                s.createObject("Objectives").addComponent<game::TutorialManager>();
            tut.setEnabled(false);  // only its panel is used
            tut.bg = objectivePanel;
            b.gm->tutManager = &tut;
        });
        b.settle(h);
    }

    void walkTo(Square to, int steps) {
        // The steps are given before the tap, since a tile can be chosen only while it is in
        // reach. Steps must match the distance to the tile.
        b.throwDice(steps);
        b.tapTile(h, to);
        // Waits for the tile and for the end of the movement, at most 600 frames. A failed
        // assertion leaves this helper alone; the calling test carries on.
        ASSERT_TRUE(h.runUntil(
            [&] { return b.gm->PSnode.get() == &b.tile(to) && !b.walker->StartMoving; }, 600));
    }

    bool menuCamOn() const { return b.gm->menuCam->gameObject().activeSelf(); }

    Headless h;
    BoardScene b;
    game::DiceShop* shop = nullptr;
    eng::GameObject* spot = nullptr;
    eng::GameObject* menu = nullptr;
    eng::GameObject* hand = nullptr;
    eng::GameObject* objectivePanel = nullptr;
    eng::Text* price = nullptr;
};

TEST_F(ShopBuilding, TakesTheTileItStandsOn) {
    build();
    game::Node& tile = b.tile(kShopAt);
    EXPECT_EQ(shop->currArea.get(), &tile);
    EXPECT_EQ(tile.Tpoint.get(), spot) << "the walker stops at the shop's spot";
    EXPECT_TRUE(tile.isSpecial);
    // The grid is indexed by row and then column, matching the 0 and 2 of kShopAt.
    EXPECT_EQ(b.grid->specialObjects[0][2].get(), &tile.gameObject());
}

TEST_F(ShopBuilding, AWalkOntoItsTileOpensThePanelAndTheCloseControlPutsItAway) {
    build();
    price->setText("scene");
    b.throwDice(2);
    b.tapTile(h, kShopAt);
    // Waits for the panel and not for the walker to stop, as the panel may open while StartMoving
    // is still set. The test waits for the stop separately before it walks on.
    ASSERT_TRUE(h.runUntil([&] { return menu->activeSelf(); }, 600));
    EXPECT_TRUE(shop->isEnter);
    EXPECT_TRUE(menuCamOn());
    EXPECT_FALSE(objectivePanel->activeSelf());
    EXPECT_EQ(price->text(), "100") << "the panel is refreshed on entry";

    shop->closeMenu();
    // Closing has to undo all three changes made on entry: the menu, the menu camera and the
    // hidden objective panel.
    EXPECT_FALSE(menu->activeSelf());
    EXPECT_FALSE(menuCamOn());
    EXPECT_TRUE(objectivePanel->activeSelf());

    // Leaving the tile lets the next visit open the panel again.
    ASSERT_TRUE(h.runUntil([&] { return !b.walker->StartMoving; }, 600));
    walkTo({0, 3}, 1);
    // The entry mark is cleared by leaving the tile. If it stayed set, the return below would not
    // open the panel.
    EXPECT_FALSE(shop->isEnter);
    EXPECT_FALSE(menu->activeSelf());
    walkTo(kShopAt, 1);
    EXPECT_TRUE(menu->activeSelf());
}

// The panel leaves the dice button free; a roll from the shop lights the
// tiles, and the panel makes way for the choice of one.
TEST_F(ShopBuilding, TheNextThrowPutsThePanelAwayForTheChoiceOfATile) {
    build();
    // Two steps use up the whole throw, so no tile is lit when the walker arrives.
    walkTo(kShopAt, 2);
    ASSERT_TRUE(menu->activeSelf());
    h.frames(10);
    EXPECT_TRUE(menu->activeSelf()) << "it stays while nothing is lit";
    b.throwDice(1);
    // A single frame is enough for the shop to notice the lit tiles and close itself.
    h.frame();
    EXPECT_FALSE(menu->activeSelf());
    EXPECT_FALSE(menuCamOn());
    EXPECT_TRUE(objectivePanel->activeSelf());
}

TEST_F(ShopBuilding, PassingThroughOrALockedShopOpensNothing) {
    build();
    // Four steps lead across the shop's tile without stopping there, so the end of the walk is
    // what counts.
    walkTo({0, 4}, 4);
    h.frames(5);
    EXPECT_FALSE(menu->activeSelf()) << "the walk went on past the shop";
    EXPECT_FALSE(shop->isEnter);

    eng::GameObject& site = h.scene.createObject("Site");
    game::UnlockShops& lock = site.addComponent<game::UnlockShops>();
    // With a lock attached, the shop serves only when the lock's unlock is set; without one it is
    // open from the start.
    shop->canvas = &lock;
    // Gives the new lock a frame to start, so that the 0 checked below is its value while running.
    h.frame();
    ASSERT_EQ(lock.unlock, 0);
    price->setText("scene");
    // Back from column 4 to column 2, this time stopping on the tile, so that only the lock can
    // keep the panel shut.
    walkTo(kShopAt, 2);
    h.frames(30);
    EXPECT_FALSE(menu->activeSelf());
    EXPECT_FALSE(menuCamOn());
    // The price text is untouched, so the locked shop did not even refresh its panel.
    EXPECT_EQ(price->text(), "scene");
}

// A tap on the tile the player stands on asks the tile's building for its
// menu; the shop answers once it is open.
TEST_F(ShopBuilding, ATapOnItsTileReopensThePanelOnceTheShopIsOpen) {
    build();
    eng::GameObject& site = h.scene.createObject("Site");
    game::UnlockShops& lock = site.addComponent<game::UnlockShops>();
    shop->canvas = &lock;
    h.frame();
    game::Node& tile = b.tile(kShopAt);

    price->setText("scene");
    // Sets the request directly, without a walk or a tap, so the shop's answer is tested by
    // itself.
    tile.openMenu = true;
    h.frames(3);
    EXPECT_FALSE(menu->activeSelf()) << "locked";

    lock.unlock = 1;
    // The request is not made again: it has been waiting on the tile since the shop was locked,
    // and is cleared once the panel opens.
    h.frame();
    EXPECT_TRUE(menu->activeSelf());
    EXPECT_TRUE(menuCamOn());
    EXPECT_FALSE(tile.openMenu);
    EXPECT_EQ(price->text(), "100");
}

// The parameter comes through WithParamInterface because ShopBuilding already derives from the
// test base class; TestWithParam would bring in a second one.
class ShopHint : public ShopBuilding, public ::testing::WithParamInterface<int> {};

TEST_P(ShopHint, IsPutAwayOnEntryUntilAFaceHasBeenUpgraded) {
    const int upgradedBefore = GetParam();
    build(upgradedBefore);
    walkTo(kShopAt, 2);
    ASSERT_TRUE(menu->activeSelf());
    // The hand starts out visible in the scene. With 0 saved, the entry hides it; with 1 saved,
    // the entry leaves it as it is.
    EXPECT_EQ(hand->activeSelf(), upgradedBefore == 1);
}

INSTANTIATE_TEST_SUITE_P(SavedPress, ShopHint, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "Pressed" : "NeverPressed"; });

}  // namespace

// ---------------------------------------------------------------------------
// The island's own dice shop and its panel.

namespace {

// Searches inactive children too, since parts of a panel may be hidden. The first match wins, and
// callers must check for null.
eng::Button* buttonNamed(eng::GameObject& root, const std::string& name) {
    for (eng::Button* b : root.getComponentsInChildren<eng::Button>(true)) {
        if (b->gameObject().name() == name) return b;
    }
    return nullptr;
}

const std::string kIslandFile = std::string(STEPSTONE_CONTENT_DIR) + "/island.json";

// Loads the real island and keeps the objects that the tests use. The pointers belong to the scene
// inside h and are valid as long as this object lives.
struct Island {
    explicit Island(const content::IslandData& data = content::loadIslandFile(kIslandFile),
                    const std::function<void(eng::Scene&)>& before = {}) {
        // Runs on the scene before it is loaded; values saved any later would be missed by objects
        // that read the store as they start.
        if (before) before(h.scene);
        h.load(content::islandScene(data));
        h.advance(1.5);
        gm = game::GameManager::Instance;
        dm = game::DiceManager::Instance;
        // This search passes over inactive objects, so shop stays null while the building waits
        // behind an unpaid site.
        shop = h.scene.findObjectOfType<game::DiceShop>();
    }
    game::Supplies& coins() { return gm->MainResource.at(0); }
    // Changing the count alone would leave the panel as it was; LoadStoreMenu brings prices,
    // opacity and buttons in line with the new number.
    void setCoins(int n) {
        game::setSupplyCount(h.scene, coins(), n);
        dm->LoadStoreMenu();
    }
    game::DiceUps& kind(game::DiceType t) {
        for (game::DiceUps& k : dm->DiceUpg) {
            if (k.type == t) return k;
        }
        // Throwing ends the test at once, where a function returning a reference has nothing valid
        // to give back.
        throw std::runtime_error("no such kind");
    }
    // Runs the button's handlers directly, without a pointer and without asking whether the button
    // is interactable. Tests therefore check interactable on its own.
    void click(const eng::Ref<eng::Button>& b) { b->onClick.invoke(); }

    Headless h;
    game::GameManager* gm = nullptr;
    game::DiceManager* dm = nullptr;
    game::DiceShop* shop = nullptr;
};

TEST(IslandDiceShop, ThePanelShowsTheOwnedTabsThePricesAndMax) {
    Island isl;
    ASSERT_NE(isl.dm, nullptr);
    ASSERT_NE(isl.shop, nullptr);
    game::DiceManager& dm = *isl.dm;
    // These are assertions and not expectations, because the lines below use the widgets without
    // checking them again.
    ASSERT_TRUE(dm.StoreMenu && dm.AddDiceTxt && dm.AddDiceBtn && dm.AddDiceImg);
    ASSERT_EQ(dm.DiceUpg.size(), 4u);
    for (const game::DiceUps& k : dm.DiceUpg) {
        SCOPED_TRACE(std::string(game::diceTypeName(k.type)));
        ASSERT_TRUE(k.SwitchObj && k.showObj && k.switchBg);
        ASSERT_EQ(k.diceProperty.size(), 6u);
        for (const game::DiceUpProperty& f : k.diceProperty)
            ASSERT_TRUE(f.costTxt && f.button && f.DiceBg) << "every face card is wired";
    }
    // If both sprites were the same, the comparisons of tab backgrounds further down would pass
    // whichever tab was selected.
    ASSERT_NE(dm.High, dm.norm) << "the selected tab looks apart";

    // A new player with no coins: one tab, dimmed prices, nothing to press.
    game::DiceUps& red = isl.kind(game::DiceType::Red);
    game::DiceUps& blue = isl.kind(game::DiceType::Blue);
    EXPECT_TRUE(red.SwitchObj->activeSelf());
    EXPECT_FALSE(blue.SwitchObj->activeSelf());
    EXPECT_TRUE(red.showObj->activeSelf());
    EXPECT_FALSE(blue.showObj->activeSelf());
    EXPECT_EQ(dm.AddDiceTxt->text(), "100");
    EXPECT_FLOAT_EQ(dm.AddDiceTxt->color().a, 0.5f);
    EXPECT_FALSE(dm.AddDiceBtn->interactable());
    for (const game::DiceUpProperty& f : red.diceProperty) {
        EXPECT_EQ(f.costTxt->text(), "20");
        EXPECT_FALSE(f.button->interactable());
        EXPECT_FLOAT_EQ(f.costTxt->color().a, 0.5f);
        // A face card shows the picture whose index is the level; at() makes a level outside the
        // pictures fail with an exception.
        EXPECT_EQ(f.DiceBg->sprite, dm.numberImg.at(static_cast<size_t>(f.num)));
    }

    // Coins: the buy button takes the second die and shows its tab.
    isl.setCoins(2000);
    EXPECT_TRUE(dm.AddDiceBtn->interactable());
    EXPECT_FLOAT_EQ(dm.AddDiceTxt->color().a, 1.0f);
    EXPECT_TRUE(red.diceProperty[0].button->interactable());
    isl.click(dm.AddDiceBtn);
    EXPECT_TRUE(blue.SwitchObj->activeSelf());
    EXPECT_EQ(dm.AddDiceTxt->text(), "200");

    // Its tab brings up its page.
    blue.SwitchObj->getComponent<eng::Button>()->onClick.invoke();
    EXPECT_TRUE(blue.showObj->activeSelf());
    EXPECT_FALSE(red.showObj->activeSelf());
    EXPECT_EQ(blue.switchBg->sprite, dm.High);
    EXPECT_EQ(red.switchBg->sprite, dm.norm);

    // The sixth face's card: up to the top picture, then MAX.
    game::DiceUpProperty& sixth = blue.diceProperty[5];
    // Counts the steps to the last picture from the data, so new pictures or levels need no change
    // here. Ten pictures and a level of 5, for example, would leave 4 upgrades.
    const int upgrades = static_cast<int>(dm.numberImg.size()) - 1 - sixth.num;
    ASSERT_GT(upgrades, 0);
    // Follows the price by hand, 10 more after each upgrade, and compares it with both the coins
    // taken and the text shown.
    int price = sixth.cost;
    for (int i = 0; i < upgrades; ++i) {
        const int before = isl.coins().TotalItems;
        isl.click(sixth.button);
        EXPECT_EQ(isl.coins().TotalItems, before - price) << "upgrade " << i;
        price += 10;
        // After the last upgrade the card shows MAX instead of a price, so the text is not
        // compared in that round.
        if (i + 1 < upgrades) {
            EXPECT_EQ(sixth.costTxt->text(), std::to_string(price));
        }
    }
    EXPECT_EQ(sixth.costTxt->text(), "MAX");
    EXPECT_FALSE(sixth.button->interactable());
    EXPECT_FALSE(sixth.button->getComponent<eng::Image>()->enabled());
    EXPECT_EQ(sixth.DiceBg->sprite, dm.numberImg.back());
    EXPECT_EQ(blue.diceProperty[4].costTxt->text(), "30") << "the other faces keep their prices";

    // Two more dice and the buy button is done.
    isl.click(dm.AddDiceBtn);
    isl.click(dm.AddDiceBtn);
    for (const game::DiceUps& k : dm.DiceUpg) EXPECT_TRUE(k.SwitchObj->activeSelf());
    EXPECT_EQ(dm.AddDiceTxt->text(), "MAX");
    EXPECT_FALSE(dm.AddDiceBtn->enabled());
    EXPECT_FALSE(dm.AddDiceImg->enabled());

    // Too few coins for the next face: dimmed and not pressable.
    isl.setCoins(10);
    EXPECT_FALSE(blue.diceProperty[0].button->interactable());
    EXPECT_FLOAT_EQ(blue.diceProperty[0].costTxt->color().a, 0.5f);
}

// The face that lies on top: its marker is the highest of the six.
int faceUp(const game::DiceDrop& die) {
    int best = 0;
    // Starts far below any height on the board, so the first marker found is taken. A die without
    // markers gives 0, which the caller refuses.
    float top = -1e9f;
    for (int f = 1; f <= 6; ++f) {
        const eng::Transform* marker = die.transform().find(std::to_string(f));
        // Compares heights in the world, which follow the way the die lies. The result is
        // independent of the ray by which the game reads the die.
        if (marker && marker->position().y > top) {
            top = marker->position().y;
            best = f;
        }
    }
    return best;
}

TEST(IslandDiceShop, WhatIsBoughtOnAVisitShowsInTheNextRoll) {
    Island isl;
    ASSERT_NE(isl.shop, nullptr);
    game::DiceManager& dm = *isl.dm;
    game::GameManager& gm = *isl.gm;
    game::Node* tile = isl.shop->currArea.get();
    ASSERT_NE(tile, nullptr) << "the shop finds its tile";
    EXPECT_EQ(tile->Tpoint.get(), isl.shop->Tpoint.get());

    // The walk onto the shop's tile opens the panel.
    game::Follower& walker = *gm.playerScript;
    // Stands in for a roll of five: both counters are set to the same number before the tiles in
    // reach are worked out.
    gm.stepsTomove = 5;
    walker.RemainMoves = 5;
    walker.checkAvability();
    ASSERT_TRUE(tile->isClickable) << "the shop is in reach of the start";
    // A tap on the tile as the player makes it, through the board camera.
    isl.h.advance(1.0);
    eng::Camera* eye = isl.h.scene.findObjectOfType<eng::Camera>();
    ASSERT_NE(eye, nullptr);
    // The screen point is computed right before the tap, from where the camera stands at that
    // moment.
    isl.h.tap(eng::vec2(eye->worldToScreenPoint(tile->Tpoint->transform().position())));
    ASSERT_TRUE(isl.h.runUntil([&] { return dm.StoreMenu->activeSelf(); }, 900));
    EXPECT_EQ(gm.PSnode.get(), tile);
    EXPECT_TRUE(gm.menuCam->gameObject().activeInHierarchy());

    // A second die, and every face of it one up.
    std::map<game::DiceType, std::vector<int>> levelsBefore;
    for (const game::DiceUps& k : dm.DiceUpg) {
        // Copies the levels before anything is bought, because the records are changed in place
        // and the expected values need the old ones.
        for (const game::DiceUpProperty& f : k.diceProperty) levelsBefore[k.type].push_back(f.num);
    }
    game::DiceUps& blue = isl.kind(game::DiceType::Blue);
    const std::vector<int>& levels = levelsBefore[game::DiceType::Blue];
    // The exact price of the visit: the second die at 100 and one upgrade for each of six faces.
    // With faces at 30 this is 280. It works because the blue faces all start at one price.
    isl.setCoins(100 + 6 * blue.diceProperty[0].cost);
    isl.click(dm.AddDiceBtn);
    // The blue tab has to be pressed before its cards, as an upgrade applies to the selected kind.
    blue.SwitchObj->getComponent<eng::Button>()->onClick.invoke();
    for (game::DiceUpProperty& f : blue.diceProperty) isl.click(f.button);
    EXPECT_EQ(isl.coins().TotalItems, 0);
    for (size_t i = 0; i < levels.size(); ++i) EXPECT_EQ(blue.diceProperty[i].num, levels[i] + 1);
    eng::Button* close = buttonNamed(*dm.StoreMenu, "Close");
    ASSERT_NE(close, nullptr);
    close->onClick.invoke();
    EXPECT_FALSE(dm.StoreMenu->activeSelf());

    // The next roll throws both dice; the blue one reads its new faces.
    ASSERT_TRUE(isl.h.runUntil([&] { return dm.diceCanvaObj->activeSelf(); }, 600));
    eng::RectTransform* button =
        dm.diceCanvaObj->transform().child(0)->gameObject().getComponent<eng::RectTransform>();
    isl.h.tap(button->screenRect().center());
    // References are used because a die is removed after its reading; they turn empty then, where
    // plain pointers would dangle.
    std::vector<eng::Ref<game::DiceDrop>> thrown;
    for (game::DiceDrop* d : isl.h.scene.findObjectsOfType<game::DiceDrop>()) thrown.push_back(d);
    ASSERT_EQ(thrown.size(), 2u);
    std::vector<game::DiceType> kinds;
    for (auto& d : thrown) kinds.push_back(d->type);
    // The order in which the scene finds the dice does not matter here, so the kinds are sorted by
    // their enum order before the comparison.
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<game::DiceType>{game::DiceType::Red, game::DiceType::Blue}));

    int expected = 0;
    std::vector<bool> read(thrown.size(), false);
    // Stops when both dice have been read or after 300 frames. The result is checked after the
    // loop, so running out of frames fails the test.
    for (int frame = 0; frame < 300 && std::count(read.begin(), read.end(), false) > 0; ++frame) {
        isl.h.frame();
        for (size_t i = 0; i < thrown.size(); ++i) {
            game::DiceDrop* d = thrown[i].get();
            // Passes over a die already recorded, removed, still asking to be read or not yet
            // settled. What remains is handled in the first frame after its reading, while it
            // still lies there.
            if (read[i] || !d || d->checkIt || d->timer <= game::DiceDrop::kReadAfter) continue;
            read[i] = true;
            const int face = faceUp(*d);
            ASSERT_GE(face, 1);
            const bool upgraded = d->type == game::DiceType::Blue;
            // An old level of 2 counts 2 + 1 = 3 on the red die. On the blue die, raised once
            // during the visit, it counts 4.
            const int value =
                levelsBefore[d->type].at(static_cast<size_t>(face - 1)) + 1 + (upgraded ? 1 : 0);
            expected += value;
            EXPECT_EQ(isl.kind(d->type).calTxt->text(), std::to_string(value))
                << game::diceTypeName(d->type) << " die, face " << face;
        }
    }
    // Both dice must have been recorded, or the expected sum below would lack one of them.
    ASSERT_EQ(std::count(read.begin(), read.end(), true), 2);
    EXPECT_EQ(gm.stepsTomove, expected);
}

}  // namespace

namespace {

// The same island with a price on the dice shop: it stands behind a site.
content::IslandData islandWithAPricedShop() {
    std::ifstream in(kIslandFile);
    // Parsing throws if the file is missing or broken, so the test ends here instead of running on
    // an empty island.
    nlohmann::json doc = nlohmann::json::parse(in);
    for (nlohmann::json& b : doc["buildings"]) {
        // Changes the one building in memory and leaves the content file alone; the document then
        // goes through the normal island parser.
        if (b["kind"] == "diceShop")
            b["price"] = nlohmann::json::parse(R"([{"item": "Wood", "count": 5}])");
    }
    return content::parseIsland(doc, "island.json");
}

TEST(IslandDiceShop, APricedShopServesOnlyOnceItsSiteIsPaid) {
    const content::IslandData data = islandWithAPricedShop();
    {
        // Each island lives in its own block, so the first is gone before the second is built. The
        // managers are reached through a single Instance each, which two live islands would share.
        Island isl(data);
        // The search must include inactive objects, as the building is switched off until its
        // price is paid.
        ASSERT_NE(isl.h.scene.findObjectOfType<game::DiceShop>(true), nullptr);
        game::DiceShop& shop = *isl.h.scene.findObjectOfType<game::DiceShop>(true);
        ASSERT_TRUE(shop.canvas) << "the site's lock";
        EXPECT_FALSE(shop.unlocked());
        EXPECT_FALSE(shop.gameObject().activeInHierarchy()) << "the building waits for its price";
        // The tile is taken from the lock, which stands on it while the building itself is
        // inactive.
        game::Node* tile = shop.canvas->currNode.get();
        ASSERT_NE(tile, nullptr);
        // Asks for the menu as a tap would; the request must have no effect while the site is
        // unpaid.
        tile->openMenu = true;
        isl.h.frames(3);
        EXPECT_FALSE(isl.dm->StoreMenu->activeSelf());
    }
    {
        // Paid for in an earlier run: the building stands on the site's tile.
        Island isl(data, [](eng::Scene& s) {
            // The key is the building's name followed by the lock's suffix, and 1 means paid. It
            // is stored before loading, so the island starts with the shop already standing.
            s.system<eng::KeyValueStore>().setInt(
                std::string("DiceShop") + game::UnlockShops::kUnlockSuffix, 1);
        });
        game::DiceShop* shop = isl.h.scene.findObjectOfType<game::DiceShop>();
        ASSERT_NE(shop, nullptr);
        EXPECT_TRUE(shop->unlocked());
        game::Node* tile = shop->currArea.get();
        ASSERT_NE(tile, nullptr);
        // Building and site must agree on one tile, or a request made on it would not reach the
        // shop.
        EXPECT_EQ(tile, shop->canvas->currNode.get());
        EXPECT_EQ(tile->Tpoint.get(), shop->Tpoint.get());
        tile->openMenu = true;
        isl.h.frame();
        EXPECT_TRUE(isl.dm->StoreMenu->activeSelf());
    }
}

}  // namespace
