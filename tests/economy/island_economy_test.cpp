// The economy and the fights on the shipped island: what was saved comes back,
// what is paid takes effect, and what grows back is whole again.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/services/key_value_store.h"
#include "engine/ui/text.h"
#include "engine/view/virtual_camera.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/combat/enemy_behaviour.h"
#include "game/combat/enemy_tutorial.h"
#include "game/dice/dice_manager.h"
#include "game/economy/hit.h"
#include "game/economy/produce_shop.h"
#include "game/economy/town_hall.h"
#include "game/economy/tree.h"
#include "game/economy/unlock_area.h"
#include "game/economy/weapon_smith.h"
#include "game/objectives/tutorial_manager.h"
#include "tests/testing/headless.h"

namespace {

const std::string kIsland = std::string(STEPSTONE_CONTENT_DIR) + "/island.json";

using Saved = std::function<void(eng::KeyValueStore&)>;

// The island started on a store that holds `saved`, one second into play.
struct Island {
    explicit Island(const Saved& saved = {}, uint64_t seed = 1) : h(seed) {
        data = content::loadIslandFile(kIsland);
        if (saved) saved(store());
        h.load(content::islandScene(data));
        h.advance(1.2);
        gm = game::GameManager::Instance;
    }
    eng::KeyValueStore& store() { return h.scene.system<eng::KeyValueStore>(); }
    game::Supplies& stock(game::Item kind) { return *gm->AssginResource(kind); }
    bool rowShown(game::Item kind) {
        return stock(kind).mainText->gameObject().parentObject()->activeSelf();
    }
    game::WeaponStats& weapon(game::WeaponName type) {
        for (game::WeaponStats& w : gm->weaponSmith->weaponsStat) {
            if (w.type == type) return w;
        }
        throw std::logic_error("no such weapon");
    }
    int weaponRow(game::WeaponName type) {
        const auto& list = gm->weaponSmith->weaponsStat;
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].type == type) return static_cast<int>(i);
        }
        return -1;
    }
    int helperRow() {
        const auto& rows = gm->townHall->Pshops;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (!rows[i].shop) return static_cast<int>(i);
        }
        return -1;
    }

    testing_support::Headless h;
    content::IslandData data;
    game::GameManager* gm = nullptr;
};

// Objectives of the chain before `step`, saved as done.
Saved doneBefore(const std::string& step) {
    return [step](eng::KeyValueStore& kv) {
        const content::IslandData d = content::loadIslandFile(kIsland);
        for (const content::ObjectiveSpec& o : d.objectives) {
            if (o.step == step) break;
            kv.setString(o.step, "isDone");
        }
    };
}

TEST(IslandHall, HelpersHiredInAnEarlierRunCountBeforeAnyWorkshopRegisters) {
    Island island([](eng::KeyValueStore& kv) {
        kv.setInt(game::TownHall::kHelperCountKey, 3);
        kv.setInt(game::TownHall::kHelperCostKey, 500);
    });
    game::TownHall& hall = *island.gm->townHall;
    EXPECT_EQ(hall.totalHelperUnlocked, 3);
    const int row = island.helperRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(hall.Pshops[static_cast<size_t>(row)].upgradeCost, 500);
    EXPECT_EQ(hall.Pshops[static_cast<size_t>(row)].costTxt->text(), "500");
    EXPECT_TRUE(hall.upgradeHelperObj->activeSelf()) << "the row looks like it has helpers";

    game::setSupplyCount(island.h.scene, island.stock(game::Item::Coin), 600);
    hall.UpgradeButton(row);
    EXPECT_EQ(island.store().getInt(game::TownHall::kHelperCountKey), 4)
        << "a hire adds to the saved";
    EXPECT_EQ(island.stock(game::Item::Coin).TotalItems, 100);
}

TEST(IslandFight, AnUpgradedSwordStrikesHarder) {
    Island island;
    game::Follower& walker = *island.gm->playerScript;
    game::WeaponStats& sword = island.weapon(game::WeaponName::Sword);
    const int before = sword.damage;
    game::setSupplyCount(island.h.scene, island.stock(game::Item::Coin), sword.cost);
    island.gm->weaponSmith->UpgradeButton(island.weaponRow(game::WeaponName::Sword));
    ASSERT_EQ(sword.damage, before + sword.incVal);

    // An enemy engaged the way a walk engages one: the sword in hand, fighting.
    const game::EnemyTutorial& spawner = *game::EnemyTutorial::Instance;
    eng::GameObject& foeObj = island.h.scene.instantiate(spawner.enemy);
    foeObj.transform().setPosition(walker.transform().position() + eng::vec3(4.0f, 0.0f, 0.0f));
    island.h.frame();
    game::EnemyBehaviour& foe = *foeObj.getComponent<game::EnemyBehaviour>();
    foe.health = 100.0f;
    walker.enemy = &foe;
    walker.RemainMoves = 3;
    walker.switchWeapon(game::WeaponName::Sword);
    walker.isFighting = true;
    walker.animScript->fight();
    EXPECT_FLOAT_EQ(foe.health, 100.0f - static_cast<float>(sword.damage));
}

// Every harvestable of the island, used up and grown back.
TEST(IslandRegrowth, EveryKindGrowsBackWithAllItsPieces) {
    Island island;
    const auto trees = island.h.scene.findObjectsOfType<game::Tree>(true);
    ASSERT_EQ(trees.size(), island.data.harvestables.size());
    for (game::Tree* t : trees) {
        ASSERT_TRUE(t->node) << t->gameObject().name();
        game::Node& tile = *t->node;
        SCOPED_TRACE(t->gameObject().name() + " on (" + std::to_string(tile.rowIndex) + ", " +
                     std::to_string(tile.colIndex) + ")");
        const bool live = t->gameObject().activeInHierarchy();
        if (!live) continue;  // behind a locked area: nothing can work it yet
        t->HitCount = 0;
        island.h.frame();
        ASSERT_FALSE(t->enabled()) << "used up";
        for (int roll = 0; roll < 20 && !tile.tree; ++roll) tile.RegenResource();
        ASSERT_EQ(tile.tree.get(), t) << "grown back";
        EXPECT_EQ(t->HitCount, t->dupHitCount);
        if (t->isAppleTree) {
            for (const auto& a : t->apples) EXPECT_TRUE(a->activeSelf()) << "an apple is missing";
        } else {
            for (const auto& p : t->parts)
                EXPECT_TRUE(p->activeSelf()) << p->name() << " is missing";
        }
    }
}

TEST(IslandRegrowth, ATreeWholeAgainAfterTenSecondsAwayLosesItsPiecesAgain) {
    Island island;
    game::Tree* pine = nullptr;
    for (game::Tree* t : island.h.scene.findObjectsOfType<game::Tree>()) {
        if (!t->isAppleTree && !t->isPalmTree && t->parts.size() >= 3 &&
            t->node != island.gm->PSnode)
            pine = t;
    }
    ASSERT_NE(pine, nullptr);
    game::Hit& hit = *island.gm->playerScript->animScript;
    auto blow = [&] {
        hit.tree = pine;
        island.gm->playerScript->RemainMoves = 5;
        hit.hit();
    };
    // Worked until its first piece falls.
    while (pine->parts[0]->activeSelf() && pine->HitCount > 1) blow();
    ASSERT_FALSE(pine->parts[0]->activeSelf());
    hit.tree.reset();
    island.h.advance(10.5);
    ASSERT_EQ(pine->HitCount, pine->dupHitCount) << "whole again";
    ASSERT_TRUE(pine->parts[0]->activeSelf());
    for (int i = 0; i < 2; ++i) blow();
    EXPECT_FALSE(pine->parts[0]->activeSelf())
        << "the first piece falls at the same blow as before";
}

// A payment that spends the last coin hides the coin row, as the start does.
TEST(IslandPayments, APaymentOfEveryLastCoinHidesTheCoinRow) {
    struct Case {
        const char* where;
        std::function<int(Island&)> price;  // the exact price, in coins
        std::function<void(Island&)> pay;
    };
    const Case cases[] = {
        {"weapon smith", [](Island& i) { return i.weapon(game::WeaponName::PickAxe).cost; },
         [](Island& i) {
             i.gm->weaponSmith->UpgradeButton(i.weaponRow(game::WeaponName::PickAxe));
         }},
        {"town hall",
         [](Island& i) {
             return i.gm->townHall->Pshops[static_cast<size_t>(i.helperRow())].upgradeCost;
         },
         [](Island& i) { i.gm->townHall->UpgradeButton(i.helperRow()); }},
        {"dice shop", [](Island&) { return game::DiceManager::Instance->AddDiceCoin; },
         [](Island&) { game::DiceManager::Instance->AddDice(); }},
        {"area site", [](Island&) { return 1; },
         [](Island& i) { i.h.scene.findObjectOfType<game::UnlockArea>()->effects(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Island island;
        game::setSupplyCount(island.h.scene, island.stock(game::Item::Coin), c.price(island));
        island.gm->CheckMainResource();
        ASSERT_TRUE(island.rowShown(game::Item::Coin));
        c.pay(island);
        EXPECT_EQ(island.stock(game::Item::Coin).TotalItems, 0);
        EXPECT_FALSE(island.rowShown(game::Item::Coin));
    }
}

TEST(IslandEnemies, NoneComeBeforeTheEnemyObjectiveWhichPlacesItsOwnWhenReachedInPlay) {
    Island island(doneBefore("20stone"));
    game::TutorialManager& chain = *island.gm->tutManager;
    ASSERT_EQ(chain.currentStep(), "20stone");
    island.h.advance(120.0);
    EXPECT_TRUE(island.gm->Enemies.empty()) << "two minutes and no enemy yet";

    chain.reachStep("20stone", chain.nextStepTime);
    ASSERT_TRUE(island.h.runUntil([&] { return chain.currentStep() == "Enemy"; }, 600));
    island.h.advance(0.5);
    ASSERT_EQ(island.gm->Enemies.size(), 1u);
    const game::EnemyBehaviour& foe = *island.gm->Enemies.front();
    const game::EnemyTutorial& spawner = *game::EnemyTutorial::Instance;
    EXPECT_FLOAT_EQ(foe.health, game::EnemyTutorial::kObjectiveHealth);
    EXPECT_LT(eng::distance(foe.transform().position(), spawner.transform().position()), 0.5f);
    EXPECT_EQ(spawner.showCam->follow.get(), &foe.gameObject()) << "the objective's view shows it";
    island.h.advance(60.0);
    EXPECT_EQ(island.gm->Enemies.size(), 1u) << "still only the objective's enemy";
}

TEST(IslandEnemies, RandomEnemiesComeOnceTheEnemyObjectiveIsDone) {
    Island island(doneBefore("30sell"));
    island.h.advance(60.0);
    EXPECT_FALSE(island.gm->Enemies.empty());
}

}  // namespace
