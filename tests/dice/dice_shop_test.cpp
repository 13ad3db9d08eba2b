#include <gtest/gtest.h>

#include <string>

#include "engine/view/layers.h"
#include "game/dice/dice_unlock.h"
#include "tests/dice/dice_fixture.h"

namespace {

using dice_testing::DiceWorld;

// The shop's widgets, which the board itself does not need.
struct ShopWidgets {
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
            tab.setActive(false);
            kind.SwitchObj = &tab;
            kind.showObj = &s.createObject("Page");
            kind.switchBg = &s.createObject("TabBack").addComponent<eng::Image>();
            for (game::DiceUpProperty& face : kind.diceProperty) {
                face.costTxt = &s.createObject("Cost").addComponent<eng::Text>();
                eng::GameObject& up = s.createObject("Up");
                up.addComponent<eng::Image>();
                face.button = &up.addComponent<eng::Button>();
                face.DiceBg = &s.createObject("Face").addComponent<eng::Image>();
            }
        }
        for (int i = 0; i < 6; ++i) w.dm->numberImg.push_back(std::make_shared<eng::Sprite>());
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

int coins(DiceWorld& w) {
    return w.gm->MainResource[0].TotalItems;
}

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
    const int paid[] = {100, 200, 300};
    int left = 1000;
    for (int i = 0; i < 3; ++i) {
        w.dm->AddDice();
        left -= paid[i];
        EXPECT_EQ(coins(w), left);
        EXPECT_EQ(w.store().getInt("Coin"), left);
        EXPECT_EQ(w.dm->totalDice.size(), static_cast<size_t>(i + 2));
        EXPECT_EQ(w.store().getInt(game::DiceManager::kTotalDiceKey), i + 1);
        EXPECT_EQ(w.store().getInt(game::DiceManager::kBuyDiceKey), paid[i] + 100);
    }
    EXPECT_EQ(shop.tabsShown(), 4);
    EXPECT_EQ(shop.buyText->text(), "MAX");
    EXPECT_FALSE(shop.buyButton->enabled());
    EXPECT_FALSE(shop.buyImage->enabled());
    w.dm->AddDice();
    EXPECT_EQ(w.dm->totalDice.size(), 4u) << "no fifth die";
    EXPECT_EQ(coins(w), left);
}

TEST(DiceShop, ExactlyEnoughCoinsBuyADieAndTooFewChangeNothing) {
    DiceWorld w(100);
    ShopWidgets shop(w);
    w.dm->LoadStoreMenu();
    EXPECT_TRUE(shop.buyButton->interactable());
    w.dm->AddDice();
    EXPECT_EQ(coins(w), 0);
    EXPECT_EQ(w.dm->AddDiceCoin, 200);
    EXPECT_FALSE(shop.buyButton->interactable());
    w.dm->AddDice();
    EXPECT_EQ(w.dm->totalDice.size(), 2u);
    EXPECT_EQ(w.dm->AddDiceCoin, 200);
}

TEST(DiceShop, OwnedDiceAndPricesComeBackFromTheStore) {
    DiceWorld w(0, 1.0f / 60.0f, [](eng::Scene& s) {
        s.system<eng::KeyValueStore>().setInt("TotalDice", 2);
        s.system<eng::KeyValueStore>().setInt("BuyDice", 300);
    });
    EXPECT_EQ(w.dm->totalDice.size(), 3u);
    EXPECT_EQ(w.dm->AddDiceCoin, 300);
}

TEST(FaceUpgrade, EachUpgradeOfAFaceCostsTenMore) {
    DiceWorld w(90);
    ShopWidgets shop(w);
    w.dm->SwitchDice(0);
    for (int i = 0; i < 3; ++i) w.dm->UpgradeSide(2);
    EXPECT_EQ(coins(w), 0) << "20 + 30 + 40";
    const game::DiceUpProperty& face = w.dm->DiceUpg[0].diceProperty[2];
    EXPECT_EQ(face.num, 5);
    EXPECT_EQ(face.cost, 50);
    EXPECT_EQ(w.store().getInt("Red_Side_2_Num"), 5);
    EXPECT_EQ(w.store().getInt("Red_Side_2_Cost"), 50);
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
    EXPECT_EQ(face.costTxt->text(), "MAX");
    EXPECT_FALSE(face.button->interactable());
    EXPECT_FALSE(face.button->getComponent<eng::Image>()->enabled());
    EXPECT_EQ(face.DiceBg->sprite, w.dm->numberImg[5]);
}

TEST(FaceUpgrade, ShopTabsSwitchTheSelectedKind) {
    DiceWorld w(0);
    ShopWidgets shop(w);
    w.dm->SwitchDice(2);
    EXPECT_EQ(w.dm->switchNum, 2);
    for (size_t i = 0; i < w.dm->DiceUpg.size(); ++i) {
        const game::DiceUps& kind = w.dm->DiceUpg[i];
        EXPECT_EQ(kind.showObj->activeSelf(), i == 2);
        EXPECT_EQ(kind.switchBg->sprite, i == 2 ? w.dm->High : w.dm->norm);
    }
}

TEST(FaceUpgrade, APressCompletesTheFaceObjectiveEvenUnpaid) {
    DiceWorld w(0);
    game::Tutorial step;
    step.stepName = "SideUp";
    w.tut->tutorial.push_back(step);
    w.tut->currIndex = 0;
    w.dm->UpgradeSide(0);
    EXPECT_TRUE(w.tut->tutorial[0].isDone);
    EXPECT_EQ(w.dm->DiceUpg[0].diceProperty[0].num, 0);
}

TEST(FaceUpgrade, SavedFacesCountFromTheFirstRollWithoutAVisitToTheShop) {
    DiceWorld w(0, 1.0f / 60.0f,
                [](eng::Scene& s) { s.system<eng::KeyValueStore>().setInt("Blue_Side_0_Num", 4); });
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
    s.addTemplate("won-die", [](eng::Scene& sc) -> eng::GameObject& {
        eng::GameObject& die = dice_testing::buildStillDie(sc, {"1", game::DiceType::Orange});
        eng::GameObject& part = sc.createObject("Body", &die);
        die.getComponent<game::DiceDrop>()->assignLayerObj = {&die, &part};
        return die;
    });
    eng::GameObject& panel = s.createObject("NewDie");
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
    w.h.advance(2.5);
    EXPECT_FALSE(shown->getComponent<game::DiceDrop>()->enabled());
    EXPECT_TRUE(w.dm->dropDiceList.empty()) << "neither thrown nor read";
    EXPECT_EQ(w.gm->stepsTomove, 0);

    panel.setActive(false);
    w.h.frame();
    EXPECT_FALSE(unlock.tempDice);
}

}  // namespace
