// What the six buildings share through their site on the board: the landing
// on the tile under them, the lock of an unpaid site, answering only a walk
// that ends on their tile, a tap on it, and menus that make way when the next
// throw lights the tiles. Each case builds one building on a small board; what
// each building shows when it answers is its own.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/physics/box_collider.h"
#include "engine/view/mesh_filter.h"
#include "engine/view/virtual_camera.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/grid.h"
#include "game/board/node.h"
#include "game/dice/dice_manager.h"
#include "game/dice/dice_shop.h"
#include "game/economy/market.h"
#include "game/economy/produce_shop.h"
#include "game/economy/shop.h"
#include "game/economy/town_hall.h"
#include "game/economy/unlock_shops.h"
#include "game/economy/weapon_smith.h"
#include "game/objectives/tutorial_manager.h"
#include "tests/testing/board_fixture.h"

namespace {

using testing_support::BoardPlan;
using testing_support::BoardScene;
using testing_support::Headless;
using testing_support::Square;

constexpr Square kSiteAt{0, 2};
constexpr int kStore = 3;  // what the workshop holds for the player

// One building on its root object: the component, what shows when it answers
// the player, and the field its lock goes in.
struct Built {
    game::BuildingSite* site = nullptr;
    eng::GameObject* shown = nullptr;  // the menu, converter or null
    void (*lockWith)(game::BuildingSite&, game::UnlockShops&) = nullptr;
};

struct Kind {
    const char* name;
    bool answersTap;  // a tap on its tile by the player standing there
    Built (*make)(eng::Scene&, BoardScene&, eng::GameObject& root);
};

void PrintTo(const Kind& kind, std::ostream* os) {
    *os << kind.name;
}

eng::GameObject& hiddenMenu(eng::Scene& s, const char* name) {
    eng::GameObject& menu = s.createObject(name);
    menu.setActive(false);
    return menu;
}

// Puts the site into the building's own lock field.
template <class B, eng::Ref<game::UnlockShops> B::*Field>
void lockInto(game::BuildingSite& building, game::UnlockShops& lock) {
    static_cast<B&>(building).*Field = &lock;
}

// A building whose answer is a menu of its own.
template <class B, eng::Ref<eng::GameObject> B::*Menu, eng::Ref<game::UnlockShops> B::*Lock>
Built withMenu(eng::Scene& s, BoardScene&, eng::GameObject& root) {
    B& building = root.addComponent<B>();
    building.*Menu = &hiddenMenu(s, "Menu");
    return {&building, (building.*Menu).get(), lockInto<B, Lock>};
}

Built exchange(eng::Scene& s, BoardScene&, eng::GameObject& root) {
    auto& shop = root.addComponent<game::Shop>();
    shop.converter = &hiddenMenu(s, "Converter");
    shop.nameCanvas = &s.createObject("Name", &root);
    return {&shop, shop.converter.get(), lockInto<game::Shop, &game::Shop::canvas>};
}

Built diceShop(eng::Scene& s, BoardScene& b, eng::GameObject& root) {
    auto& shop = root.addComponent<game::DiceShop>();
    b.dice->StoreMenu = &hiddenMenu(s, "StoreMenu");
    return {&shop, b.dice->StoreMenu.get(), lockInto<game::DiceShop, &game::DiceShop::canvas>};
}

Built workshop(eng::Scene&, BoardScene&, eng::GameObject& root) {
    auto& shop = root.addComponent<game::ProduceShop>();
    shop.item = game::Item::Wood;
    shop.currCount = kStore;
    return {&shop, nullptr, lockInto<game::ProduceShop, &game::ProduceShop::lockCanvas>};
}

const Kind kMarket{"Market", true,
                   withMenu<game::Market, &game::Market::popup, &game::Market::unlockShop>};
const Kind kShop{"Shop", true, exchange};
const Kind kDiceShop{"DiceShop", true, diceShop};
const Kind kWorkshop{"Workshop", false, workshop};
const Kind kSmith{
    "WeaponSmith", true,
    withMenu<game::WeaponSmith, &game::WeaponSmith::UpgradePopUp, &game::WeaponSmith::lockCanvas>};
const Kind kHall{
    "TownHall", true,
    withMenu<game::TownHall, &game::TownHall::UpgradePopUp, &game::TownHall::lockCanvas>};

class Site : public ::testing::TestWithParam<Kind> {
  protected:
    void SetUp() override {
        BoardPlan plan;
        h.load([&](eng::Scene& s) {
            b.build(s, plan);
            eng::GameObject& cam = s.createObject("MenuCam");
            b.gm->menuCam = &cam.addComponent<eng::VirtualCamera>();
            cam.setActive(false);
            game::TutorialManager& tut =
                s.createObject("Objectives").addComponent<game::TutorialManager>();
            tut.setEnabled(false);  // only its panel is used
            tut.bg = &s.createObject("ObjectivePanel");
            b.gm->tutManager = &tut;

            root = &s.createObject(GetParam().name);
            root->transform().setPosition(b.top(kSiteAt.row, kSiteAt.col));
            trigger = &root->addComponent<eng::BoxCollider>(eng::vec3(4.0f, 3.0f, 5.0f));
            trigger->setTrigger(true);
            trigger->setCenter({0.0f, 0.5f, 0.0f});
            built = GetParam().make(s, b, *root);
            spot = &s.createObject("Spot", root);
            spot->transform().setLocalPosition({0.0f, 0.0f, -2.0f});
            built.site->Tpoint = spot;
        });
        b.settle(h);
    }

    // Whether the building answered the player: its menu or converter shows,
    // or the workshop's store goes out.
    bool answered() const {
        if (built.shown) return built.shown->activeSelf();
        return static_cast<const game::ProduceShop*>(built.site)->currCount < kStore;
    }

    void walkTo(Square to, int steps) {
        b.throwDice(steps);
        b.tapTile(h, to);
        ASSERT_TRUE(h.runUntil(
            [&] { return b.gm->PSnode.get() == &b.tile(to) && !b.walker->StartMoving; }, 600));
        h.frames(5);
    }

    game::UnlockShops& lockUp() {
        game::UnlockShops& lock = h.scene.createObject("Site").addComponent<game::UnlockShops>();
        built.lockWith(*built.site, lock);
        h.frame();
        return lock;
    }

    // Paid as the site's own payment ends: flagged, and its object put away.
    static void pay(game::UnlockShops& lock) {
        lock.unlock = 1;
        lock.gameObject().setActive(false);
    }

    Headless h;
    BoardScene b;
    eng::GameObject* root = nullptr;
    eng::BoxCollider* trigger = nullptr;
    eng::GameObject* spot = nullptr;
    Built built;
};

TEST_P(Site, LandsOnTheTileUnderIt) {
    game::Node& tile = b.tile(kSiteAt);
    EXPECT_EQ(built.site->currArea.get(), &tile);
    EXPECT_TRUE(tile.isSpecial);
    EXPECT_EQ(tile.Tpoint.get(), spot) << "the walker stops at the building's spot";
    EXPECT_EQ(root->transform().parent(), &tile.meshFilter->transform()) << "it rides the tile";
    EXPECT_EQ(b.grid->specialObjects[kSiteAt.row][kSiteAt.col].get(), &tile.gameObject());
    EXPECT_FALSE(answered());
}

TEST_P(Site, AnswersAWalkThatEndsOnItsTileAndNotOneThatPassesIt) {
    walkTo({0, 4}, 4);
    EXPECT_FALSE(answered()) << "the walk went on past the building";
    walkTo(kSiteAt, 2);
    EXPECT_TRUE(answered());
}

// The building's trigger can meet the player a step before the walker's own
// record of the tile he is on moves onto the building's tile; the walk still
// ends there.
TEST_P(Site, AnswersAWalkEndingThereBeforeTheWalkersTileMovesOn) {
    trigger->setEnabled(false);
    b.player->transform().setPosition(spot->transform().position());
    h.frames(3);
    ASSERT_EQ(b.gm->PSnode.get(), &b.tile(kSiteAt));
    b.gm->PSnode = &b.tile(0, 1);
    b.walker->targetNode = &b.tile(kSiteAt);
    trigger->setEnabled(true);
    h.frames(3);
    EXPECT_TRUE(answered());
}

TEST_P(Site, AnUnpaidSiteKeepsThePlayerOutAndATapOnItWaitsForThePayment) {
    game::UnlockShops& lock = lockUp();
    walkTo(kSiteAt, 2);
    EXPECT_FALSE(answered()) << "arriving at an unpaid site";
    if (!GetParam().answersTap) return;

    game::Node& tile = b.tile(kSiteAt);
    tile.openMenu = true;
    h.frames(3);
    EXPECT_FALSE(answered()) << "a tap at an unpaid site";
    pay(lock);
    h.frame();
    EXPECT_TRUE(answered()) << "the tap is answered once the site is paid";
    EXPECT_FALSE(tile.openMenu) << "and used up";
}

INSTANTIATE_TEST_SUITE_P(Buildings, Site,
                         ::testing::Values(kMarket, kShop, kDiceShop, kWorkshop, kSmith, kHall),
                         [](const auto& info) { return std::string(info.param.name); });

// The market's and the dice shop's menus leave the dice button free; once the
// next throw lights the tiles the menu makes way for the choice of one.
class MenuSite : public Site {};

TEST_P(MenuSite, MakesWayWhenTheNextThrowLightsTheTiles) {
    walkTo(kSiteAt, 2);
    ASSERT_TRUE(answered());
    h.frames(10);
    EXPECT_TRUE(answered()) << "it stays while nothing is lit";
    b.throwDice(1);
    h.frame();
    EXPECT_FALSE(answered());
    EXPECT_FALSE(b.gm->menuCam->gameObject().activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Buildings, MenuSite, ::testing::Values(kMarket, kDiceShop),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
