// The weapon smith: buying and upgrading, what its rows show, what is saved,
// and the opening of its menu when the player walks onto its tile.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/services/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/view/virtual_camera.h"
#include "game/economy/unlock_shops.h"
#include "game/objectives/tutorial_manager.h"
#include "tests/testing/board_fixture.h"

using namespace testing_support;

namespace {

// Row 0, column 2: the tests reach it with a throw of 2, and a throw of 4 leads past it to column
// 4.
constexpr Square kSmithAt{0, 2};
// The picture of a weapon not yet bought is tinted with this. Once bought it turns plain white.
const eng::vec4 kGreen{0.2f, 0.9f, 0.2f, 1.0f};

// The smith of these tests stands on its own building with its menu rows; the
// fixture's records on the managers are replaced by it.
struct Row {
    // The type's name also begins the saved keys, as in Axe_cost.
    game::WeaponName type;
    // cost is the price of the next purchase and grows by costInc with each one. damage grows by
    // incVal only from the second purchase on.
    int damage, incVal, cost, costInc, bought;
    // The objective that a purchase completes; empty for none.
    std::string stepName;
};

// Fixture that puts one smith with its menu on the shared board. A test calls build first, since
// the pointers below are null until then, and afterwards drives the smith directly or by walking
// the player.
class Smith : public ::testing::Test {
  protected:
    void build(int coinCount, std::vector<Row> rows,
               const std::function<void(eng::Scene&)>& before = {}) {
        BoardPlan plan;
        plan.stock = {{game::Item::Coin, coinCount}, {game::Item::Wood, 0}};
        h.load([&](eng::Scene& s) {
            // Runs ahead of everything else in the scene, so that values saved here are already in
            // the store when the smith starts and loads its records. The board and its manager do
            // not exist yet at this point.
            if (before) before(s);
            b.build(s, plan);
            // The board fixture brings a smith of its own, which is switched off so that only the
            // one built here acts.
            b.smith->setEnabled(false);
            eng::GameObject& building = s.createObject("WeaponSmith");
            // Standing on top of the tile is what lets the smith find and take that tile when it
            // lands.
            building.transform().setPosition(b.top(kSmithAt.row, kSmithAt.col));
            auto& trigger = building.addComponent<eng::BoxCollider>(eng::vec3(4.0f, 3.0f, 5.0f));
            trigger.setTrigger(true);
            trigger.setCenter({0.0f, 0.5f, 0.0f});
            smith = &building.addComponent<game::WeaponSmith>();
            smith->green = kGreen;
            smith->starPar = "stars";
            // Registered under the name held in starPar. The return type is spelled out because a
            // lambda would otherwise return the object by value, not by reference.
            s.addTemplate("stars", [](eng::Scene& sc) -> eng::GameObject& {
                return sc.createObject("Stars");
            });
            spot = &s.createObject("SmithSpot", &building);
            spot->transform().setLocalPosition({0.0f, 0.0f, -2.0f});
            smith->Tpoint = spot;
            popup = &s.createObject("SmithPopUp");
            // Starts closed, so a test that finds it active knows the smith opened it.
            popup->setActive(false);
            smith->UpgradePopUp = popup;
            // The popup and the player must exist by now, as row() hangs its objects under both.
            for (const Row& r : rows) smith->weaponsStat.push_back(row(s, r));
            b.gm->weaponSmith = smith;
            eng::GameObject& cam = s.createObject("MenuCam");
            b.gm->menuCam = &cam.addComponent<eng::VirtualCamera>();
            cam.setActive(false);
        });
        // Lets the scene run until the board has come to rest, so the tests begin with a smith
        // that has loaded its records and taken its tile.
        b.settle(h);
    }

    // Builds one weapon record with its own widgets: the menu parts go under the popup, the model
    // under the player so that it moves with him.
    game::WeaponStats row(eng::Scene& s, const Row& r) {
        game::WeaponStats w;
        w.type = r.type;
        w.damage = r.damage;
        w.incVal = r.incVal;
        w.cost = r.cost;
        w.costInc = r.costInc;
        w.boughtVal = r.bought;
        w.stepName = r.stepName;
        const std::string name(game::weaponNameOf(r.type));
        eng::GameObject& o = s.createObject(name + "Row", popup);
        w.unlockObj = &s.createObject("Buy", &o);
        w.upgradeObj = &s.createObject("Upgrade", &o);
        w.button = &o.addComponent<eng::Button>();
        w.costText = &s.createObject("Cost", &o).addComponent<eng::Text>("");
        w.currDamage = &s.createObject("Damage", &o).addComponent<eng::Text>("");
        w.TobeDamage = &s.createObject("Next", &o).addComponent<eng::Text>("");
        w.mainImg = &s.createObject("Picture", &o).addComponent<eng::Image>();
        eng::GameObject& model = s.createObject(name + "InHand", b.player);
        model.transform().setLocalPosition({0.0f, 2.0f, 0.5f});
        // Hidden at first, so that seeing it active later proves a purchase.
        model.setActive(false);
        w.weaponObj = &model;
        return w;
    }

    // Returns a reference into the smith's list, so a test that keeps it sees later changes
    // without asking again.
    game::WeaponStats& w(size_t i) { return smith->weaponsStat.at(i); }
    int coins() { return b.stock(game::Item::Coin).TotalItems; }
    eng::KeyValueStore& kv() { return h.scene.system<eng::KeyValueStore>(); }

    Headless h;
    BoardScene b;
    game::WeaponSmith* smith = nullptr;
    eng::GameObject* popup = nullptr;
    eng::GameObject* spot = nullptr;
};

// Prices run 10, 25, 40 and damage 1, 1, 3: the first purchase only unlocks.
const Row kAxe{game::WeaponName::Axe, 1, 2, 10, 15, 0, ""};
const Row kPick{game::WeaponName::PickAxe, 1, 1, 150, 50, 0, ""};

TEST_F(Smith, TheFirstPurchaseUnlocksAndLaterOnesUpgrade) {
    build(100, {kAxe});
    const auto& axe = w(0);
    EXPECT_EQ(axe.costText->text(), "10");
    EXPECT_TRUE(axe.unlockObj->activeSelf());
    EXPECT_FALSE(axe.upgradeObj->activeSelf());
    EXPECT_EQ(axe.mainImg->color(), kGreen);

    smith->UpgradeButton(0);
    EXPECT_EQ(axe.boughtVal, 1);
    // 10 + 15: the price is raised on the first purchase too, although the damage is not.
    EXPECT_EQ(axe.cost, 25);
    EXPECT_EQ(axe.damage, 1) << "buying does not make it stronger";
    EXPECT_EQ(coins(), 90);
    EXPECT_EQ(b.stock(game::Item::Coin).mainText->text(), "90");
    EXPECT_EQ(kv().getInt("Coin"), 90);
    EXPECT_EQ(kv().getInt("Axe_bought"), 1);
    EXPECT_EQ(kv().getInt("Axe_cost"), 25);
    // Damage is saved only once an upgrade changes it, so the key is still missing here.
    EXPECT_FALSE(kv().hasKey("Axe_damage"));
    EXPECT_EQ(axe.costText->text(), "25");
    EXPECT_EQ(axe.currDamage->text(), "1");
    // The next damage is a preview, 1 + 2, and is not yet held by the record.
    EXPECT_EQ(axe.TobeDamage->text(), "3");
    EXPECT_FALSE(axe.unlockObj->activeSelf());
    EXPECT_TRUE(axe.upgradeObj->activeSelf());
    EXPECT_EQ(axe.mainImg->color(), eng::vec4(1.0f));

    smith->UpgradeButton(0);
    // 90 - 25, the price shown before this press and not the 40 that follows it.
    EXPECT_EQ(coins(), 65) << "the second purchase costs the raised price";
    EXPECT_EQ(axe.cost, 40);
    EXPECT_EQ(axe.damage, 3);
    EXPECT_EQ(kv().getInt("Axe_damage"), 3);
    EXPECT_EQ(kv().getInt("Axe_cost"), 40);
    EXPECT_EQ(axe.currDamage->text(), "3");
    EXPECT_EQ(axe.TobeDamage->text(), "5");
}

TEST_F(Smith, AfterKPurchasesPriceAndDamageFollowTheSteps) {
    build(100000, {kPick});
    for (int k = 1; k <= 5; ++k) {
        smith->UpgradeButton(0);
        EXPECT_EQ(w(0).cost, kPick.cost + k * kPick.costInc) << "after " << k;
        // One step behind the price, because the first purchase adds no damage. After 3 purchases
        // the price is 150 + 3 * 50 = 300 and the damage 1 + 2 * 1 = 3.
        EXPECT_EQ(w(0).damage, kPick.damage + (k - 1) * kPick.incVal) << "after " << k;
    }
    EXPECT_EQ(coins(), 100000 - (150 + 200 + 250 + 300 + 350));
}

TEST_F(Smith, WithoutTheCoinsAPressOnlyRefreshesTheRows) {
    // 50 coins cover the axe at 10 but not the pickaxe at 150, so one row is open and the other
    // dimmed.
    build(50, {kAxe, kPick});
    EXPECT_TRUE(w(0).button->interactable());
    EXPECT_FALSE(w(1).button->interactable());
    EXPECT_FLOAT_EQ(w(1).costText->color().w, 0.5f);
    // Saved values that the rows do not show yet.
    kv().setInt("PickAxe_bought", 1);
    kv().setInt("PickAxe_damage", 4);

    smith->UpgradeButton(1);
    EXPECT_EQ(coins(), 50);
    EXPECT_EQ(w(1).cost, 150);
    // A refused press must write nothing: neither a raised price nor a coin count reaches the
    // store.
    EXPECT_FALSE(kv().hasKey("PickAxe_cost"));
    EXPECT_FALSE(kv().hasKey("Coin"));
    EXPECT_EQ(w(1).currDamage->text(), "4") << "the prices and damage are refreshed";
    EXPECT_TRUE(w(1).upgradeObj->activeSelf()) << "and so is the bought state";

    smith->UpgradeButton(7);  // no such row: still only a refresh
    EXPECT_EQ(coins(), 50);
}

// checkCoins compares the coins with the price in the record first and reads the saved price after
// that. With 20 coins the first call still judges 10 and then takes in 30; the second judges 30
// and shuts the button.
TEST_F(Smith, AffordabilityIsJudgedOnThePriceHeldBeforeTheSavedOneIsRead) {
    build(20, {kAxe});
    ASSERT_TRUE(w(0).button->interactable());
    kv().setInt("Axe_cost", 30);
    smith->checkCoins();
    EXPECT_TRUE(w(0).button->interactable()) << "judged on the 10 still held";
    EXPECT_EQ(w(0).costText->text(), "30");
    smith->checkCoins();
    EXPECT_FALSE(w(0).button->interactable());
    EXPECT_FLOAT_EQ(w(0).costText->color().w, 0.5f);
}

TEST_F(Smith, APurchasePutsTheWeaponInHandWithStars) {
    build(1000, {kAxe, kPick, {game::WeaponName::Sword, 1, 1, 20, 10, 1, ""}});
    // Two other models are shown beforehand, so the purchase has to hide them as well as show its
    // own.
    w(0).weaponObj->setActive(true);
    w(2).weaponObj->setActive(true);
    smith->UpgradeButton(1);
    EXPECT_FALSE(w(0).weaponObj->activeSelf());
    EXPECT_TRUE(w(1).weaponObj->activeSelf());
    EXPECT_FALSE(w(2).weaponObj->activeSelf());
    std::vector<eng::GameObject*> stars;
    // The stars are looked for among the root objects, since they are not made children of the
    // weapon.
    for (eng::GameObject* o : h.scene.roots()) {
        if (o->name() == "Stars") stars.push_back(o);
    }
    ASSERT_EQ(stars.size(), 1u);
    // The stars appear one unit to the side of the weapon and one above it, measured in world
    // space.
    const eng::vec3 expect = w(1).weaponObj->transform().position() + eng::vec3(1.0f, 1.0f, 0.0f);
    EXPECT_NEAR(eng::distance(stars[0]->transform().position(), expect), 0.0f, 1e-4f);
}

TEST_F(Smith, StartLoadsTheSavedRecords) {
    build(0, {kAxe, kPick}, [](eng::Scene& s) {
        eng::KeyValueStore& store = s.system<eng::KeyValueStore>();
        store.setInt("PickAxe_bought", 1);
        store.setInt("PickAxe_cost", 300);
        store.setInt("PickAxe_damage", 3);
    });
    // The axe has nothing saved, so each of its values stays as the row gave it, while the
    // pickaxe's are replaced by the saved ones.
    EXPECT_EQ(w(0).boughtVal, 0) << "no saved keys: the scene values";
    EXPECT_EQ(w(0).cost, 10);
    EXPECT_EQ(w(1).boughtVal, 1);
    EXPECT_EQ(w(1).cost, 300);
    EXPECT_EQ(w(1).damage, 3);
    EXPECT_EQ(w(1).costText->text(), "300");
    EXPECT_TRUE(w(1).upgradeObj->activeSelf());
}

TEST_F(Smith, APurchaseWithAStepNameCompletesThatObjective) {
    game::TutorialManager* tut = nullptr;
    build(500, {kAxe, {game::WeaponName::PickAxe, 1, 1, 150, 50, 0, "Buy Pickaxe"}},
          [&](eng::Scene& s) {
              tut = &s.createObject("Objectives").addComponent<game::TutorialManager>();
              game::Tutorial step;
              step.stepName = "Buy Pickaxe";
              step.stepNo = 0;
              tut->tutorial.push_back(step);
          });
    // Set only now, because the manager object is made by the board, after the function that
    // creates the objectives has run.
    b.gm->tutManager = tut;
    smith->UpgradeButton(0);
    EXPECT_NE(kv().getString("Buy Pickaxe"), "isDone") << "the axe has no objective";
    smith->UpgradeButton(1);
    EXPECT_EQ(kv().getString("Buy Pickaxe"), "isDone");
}

TEST_F(Smith, ItTakesItsTileWhenItLands) {
    build(0, {kAxe});
    game::Node& tile = b.tile(kSmithAt);
    EXPECT_EQ(smith->currArea.get(), &tile);
    EXPECT_TRUE(tile.isSpecial);
    EXPECT_EQ(tile.Tpoint.get(), spot);
    // As a child of the tile's mesh, the building follows any movement of the tile.
    EXPECT_EQ(smith->transform().parent(), &tile.meshFilter->transform());
    // The grid's table is indexed by row and then column, so these numbers must match kSmithAt.
    EXPECT_EQ(b.grid->specialObjects[0][2].get(), &tile.gameObject());
}

TEST_F(Smith, WalkingOntoItsTileOpensTheMenu) {
    // No coins are needed: the menu opens for a player who can buy nothing.
    build(0, {kAxe});
    eng::GameObject& panel = h.scene.createObject("ObjectivePanel");
    game::TutorialManager& tut =
        h.scene.createObject("Objectives").addComponent<game::TutorialManager>();
    tut.bg = &panel;
    b.gm->tutManager = &tut;

    b.throwDice(2);
    b.tapTile(h, kSmithAt);
    ASSERT_TRUE(h.runUntil([&] { return popup->activeSelf(); }, 600));
    EXPECT_TRUE(b.gm->menuCam->gameObject().activeSelf());
    EXPECT_FALSE(panel.activeSelf());
    // The turn takes time, so the angle is checked only after the scene has run on a little.
    h.advance(0.6);
    EXPECT_NEAR(b.player->transform().eulerAngles().y, 100.0f, 0.1f) << "he turns to the camera";

    // Closing undoes all three effects of opening: the popup and the camera go off and the
    // objective panel returns.
    smith->closeMenu();
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_FALSE(b.gm->menuCam->gameObject().activeSelf());
    EXPECT_TRUE(panel.activeSelf());
}

TEST_F(Smith, PassingByOrALockedSmithOpensNothing) {
    build(0, {kAxe});
    // Walking past the smith's tile to the tile beyond it.
    b.throwDice(4);
    b.tapTile(h, {0, 4});
    ASSERT_TRUE(
        h.runUntil([&] { return b.gm->PSnode.get() == &b.tile(0, 4) && !b.walker->StartMoving; }));
    // A few more frames give a wrongly triggered menu time to show.
    h.frames(5);
    EXPECT_FALSE(popup->activeSelf());

    // Locked: the unlock site shows.
    eng::GameObject& site = h.scene.createObject("Site");
    // The site's object is active, and that is what marks the smith as locked.
    smith->lockCanvas = &site.addComponent<game::UnlockShops>();
    // From column 4, a throw of 2 brings him back to the smith's tile.
    b.throwDice(2);
    b.tapTile(h, kSmithAt);
    ASSERT_TRUE(h.runUntil([&] { return b.gm->PSnode.get() == &b.tile(kSmithAt); }));
    h.frames(30);
    EXPECT_FALSE(popup->activeSelf());
}

TEST_F(Smith, ATapOnTheTileHeStandsOnReopensTheMenu) {
    build(0, {kAxe});
    // Stands in for the tap by setting the flag on the tile directly. The smith picks it up within
    // a frame and clears it, so one tap opens the menu once.
    b.tile(kSmithAt).openMenu = true;
    h.frame();
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_TRUE(b.gm->menuCam->gameObject().activeSelf());
    EXPECT_FALSE(b.tile(kSmithAt).openMenu);
}

}  // namespace
