// The economy and the fights on the shipped island: what was saved comes back,
// what is paid takes effect, and what grows back is whole again.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/physics/box_collider.h"
#include "engine/services/key_value_store.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/view/camera.h"
#include "engine/view/virtual_camera.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/combat/enemy_behaviour.h"
#include "game/combat/enemy_tutorial.h"
#include "game/combat/hit.h"
#include "game/dice/dice_manager.h"
#include "game/economy/chest.h"
#include "game/economy/market.h"
#include "game/economy/produce_shop.h"
#include "game/economy/shop.h"
#include "game/economy/slider_obj.h"
#include "game/economy/town_hall.h"
#include "game/economy/tree.h"
#include "game/economy/unlock_area.h"
#include "game/economy/warehouse.h"
#include "game/economy/weapon_smith.h"
#include "game/objectives/tutorial_manager.h"
#include "tests/testing/headless.h"

namespace {

namespace fs = std::filesystem;

// Each case starts the shipped island in a headless scene, sets stock, saved keys, health or the
// player's place directly, lets frames run, and compares what the game holds with what its store
// holds. Island carries one run: it fills the store, loads the scene and keeps the manager through
// which the cases reach the smith, the hall and the walker. The cases about a stop give the store
// a file, close it in the middle of play and build another Island on the same file. Shops and
// spawners are reached through static instances, so an Island has to exist before they are used.
const std::string kIsland = std::string(STEPSTONE_CONTENT_DIR) + "/island.json";

using Saved = std::function<void(eng::KeyValueStore&)>;

// The island started on a store that holds `saved`, one second into play.
struct Island {
    // The order matters: the store is opened and filled before the scene is loaded, so that the
    // start of the game already finds the saved values. An empty path skips the open, and an empty
    // `saved` writes nothing.
    explicit Island(const Saved& saved = {}, uint64_t seed = 1, const fs::path& file = {})
        : h(seed) {
        data = content::loadIslandFile(kIsland);
        if (!file.empty()) store().open(file, eng::StoreWriteMode::Synchronous);
        if (saved) saved(store());
        h.load(content::islandScene(data));
        h.advance(1.2);
        // Taken last, since the manager comes with the loaded content; until here `gm` is null.
        gm = game::GameManager::Instance;
    }
    // Started again on the file `file`, which holds what an earlier run left.
    static std::unique_ptr<Island> on(const fs::path& file, uint64_t seed = 1) {
        // The empty Saved leaves the file's content alone, so whatever the new run shows comes
        // from the earlier one.
        return std::make_unique<Island>(Saved{}, seed, file);
    }
    // Stops the run as a kill between two frames would: the file keeps what
    // the frames so far committed and nothing after.
    void stop() { store().close(); }
    // The store is a system of the scene and has to be there before any content is loaded, because
    // the constructor writes to it first.
    eng::KeyValueStore& store() { return h.scene.system<eng::KeyValueStore>(); }
    // Gives a reference to the manager's own record, so a later read through it sees payments and
    // deliveries. The kind must be one the manager keeps, as the result is not checked for null.
    game::Supplies& stock(game::Item kind) { return *gm->AssginResource(kind); }
    bool rowShown(game::Item kind) {
        // The row is the parent of the count's text. Its own active flag is read, so a hidden
        // object further up does not change the answer.
        return stock(kind).mainText->gameObject().parentObject()->activeSelf();
    }
    // Returns the entry in the smith's list and not a copy, which lets a caller hold it across an
    // upgrade and read the new damage. A missing weapon throws, since there is no reference to
    // give back.
    game::WeaponStats& weapon(game::WeaponName type) {
        for (game::WeaponStats& w : gm->weaponSmith->weaponsStat) {
            if (w.type == type) return w;
        }
        throw std::logic_error("no such weapon");
    }
    // The index is what UpgradeButton takes, so it has to follow the order of the smith's own
    // list. It is -1 when the weapon is not there.
    int weaponRow(game::WeaponName type) {
        const auto& list = gm->weaponSmith->weaponsStat;
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].type == type) return static_cast<int>(i);
        }
        return -1;
    }
    // The helpers' row is recognised as the first one with no shop set; the other rows belong to a
    // workshop. It is -1 if each row has a shop.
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
    // The step is captured by value because the function runs later, inside the Island
    // constructor. The loop stops before `step`, which is left unsaved and so becomes the current
    // objective. A name that is not in the chain would mark all of them done.
    return [step](eng::KeyValueStore& kv) {
        const content::IslandData d = content::loadIslandFile(kIsland);
        for (const content::ObjectiveData& o : d.objectives) {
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

    // 600 coins cover the saved price of 500 and leave 100. The count must go from the saved 3 to
    // 4; a count begun afresh at the usual single helper would be saved as 2.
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
    // Copied before the purchase, because `sword` refers to the live entry and its damage changes
    // with the upgrade.
    const int before = sword.damage;
    // The stock is set to exactly one upgrade's price, so the button has just enough to go through
    // once.
    game::setSupplyCount(island.h.scene, island.stock(game::Item::Coin), sword.cost);
    island.gm->weaponSmith->UpgradeButton(island.weaponRow(game::WeaponName::Sword));
    ASSERT_EQ(sword.damage, before + sword.incVal);

    // An enemy engaged the way a walk engages one: the sword in hand, fighting.
    const game::EnemyTutorial& spawner = *game::EnemyTutorial::Instance;
    eng::GameObject& foeObj = island.h.scene.instantiate(spawner.enemy);
    foeObj.transform().setPosition(walker.transform().position() + eng::vec3(4.0f, 0.0f, 0.0f));
    island.h.frame();
    game::EnemyBehaviour& foe = *foeObj.getComponent<game::EnemyBehaviour>();
    // The health is set by hand so that the result of one blow can be worked out: 100 less the
    // upgraded damage, whatever the enemy was spawned with.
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
    // Passing true takes in inactive objects as well. Without it the trees on closed areas would
    // be left out and the count would not match the island's data.
    const auto trees = island.h.scene.findObjectsOfType<game::Tree>(true);
    ASSERT_EQ(trees.size(), island.data.harvestables.size());
    for (game::Tree* t : trees) {
        ASSERT_TRUE(t->node) << t->gameObject().name();
        game::Node& tile = *t->node;
        SCOPED_TRACE(t->gameObject().name() + " on (" + std::to_string(tile.rowIndex) + ", " +
                     std::to_string(tile.colIndex) + ")");
        const bool live = t->gameObject().activeInHierarchy();
        if (!live) continue;  // behind a locked area: nothing can work it yet
        // A count of zero is what the last blow leaves; the next frame sees it and retires the
        // tree.
        t->HitCount = 0;
        island.h.frame();
        ASSERT_FALSE(t->enabled()) << "used up";
        // One call may leave the tile empty, so it gets up to twenty tries and stops at the first
        // that brings the tree back. If none does, the check below ends the test.
        for (int roll = 0; roll < 20 && !tile.tree; ++roll) tile.RegenResource();
        ASSERT_EQ(tile.tree.get(), t) << "grown back";
        EXPECT_EQ(t->HitCount, t->dupHitCount);
        // Apple trees lose their apples and the other kinds their parts, so the pieces to look at
        // depend on the kind.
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
        // Wants an ordinary tree with several pieces that the player is not standing at, so that
        // the blows below are the only ones it takes. The loop does not break, so the last match
        // is used.
        if (!t->isAppleTree && !t->isPalmTree && t->parts.size() >= 3 &&
            t->node != island.gm->PSnode)
            pine = t;
    }
    ASSERT_NE(pine, nullptr);
    game::Hit& hit = *island.gm->playerScript->animScript;
    // Sets the tree and the moves anew for each blow, so that neither a spent move nor a cleared
    // target from the blow before can keep the next one from landing.
    auto blow = [&] {
        hit.tree = pine;
        island.gm->playerScript->RemainMoves = 5;
        hit.hit();
    };
    // Worked until its first piece falls.
    while (pine->parts[0]->activeSelf() && pine->HitCount > 1) blow();
    ASSERT_FALSE(pine->parts[0]->activeSelf());
    // Letting go of the tree stands for the player leaving it. The 10.5 seconds that follow go
    // just past the ten after which it is whole.
    hit.tree.reset();
    island.h.advance(10.5);
    ASSERT_EQ(pine->HitCount, pine->dupHitCount) << "whole again";
    ASSERT_TRUE(pine->parts[0]->activeSelf());
    // The two blows are written out here and not counted in the loop above, so this number depends
    // on the weapon's damage and on how many hits a piece takes.
    for (int i = 0; i < 2; ++i) blow();
    EXPECT_FALSE(pine->parts[0]->activeSelf())
        << "the first piece falls at the same blow as before";
}

// A payment that spends the last coin hides the coin row, as the start does.
TEST(IslandPayments, APaymentOfEveryLastCoinHidesTheCoinRow) {
    // The price and the payment are functions because each case gets an island of its own. They
    // are called once it exists, which also makes the static instances they use valid.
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
        // Brings the row up to date with the stock just set. The check that it shows comes before
        // the payment, so that a row hidden afterwards can only have been hidden by paying.
        island.gm->CheckMainResource();
        ASSERT_TRUE(island.rowShown(game::Item::Coin));
        c.pay(island);
        // No frame runs between the payment and these checks, so the payment itself has to hide
        // the row.
        EXPECT_EQ(island.stock(game::Item::Coin).TotalItems, 0);
        EXPECT_FALSE(island.rowShown(game::Item::Coin));
    }
}

TEST(IslandEnemies, NoneComeBeforeTheEnemyObjectiveWhichPlacesItsOwnWhenReachedInPlay) {
    Island island(doneBefore("20stone"));
    game::TutorialManager& chain = *island.gm->tutManager;
    ASSERT_EQ(chain.currentStep(), "20stone");
    // The run is held at the objective before the enemy's, so a random spawn in these two minutes
    // would mean that the spawner does not wait for its turn.
    island.h.advance(120.0);
    EXPECT_TRUE(island.gm->Enemies.empty()) << "two minutes and no enemy yet";

    chain.reachStep("20stone", chain.nextStepTime);
    ASSERT_TRUE(island.h.runUntil([&] { return chain.currentStep() == "Enemy"; }, 600));
    // Half a second more gives the spawner time to act on the step it has just reached; waiting
    // for the step's name alone would be too early.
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
    // Marking everything before this step done takes in the enemy objective, which has to stand
    // earlier in the chain for this case to mean anything.
    Island island(doneBefore("30sell"));
    island.h.advance(60.0);
    EXPECT_FALSE(island.gm->Enemies.empty());
}

// A file of its own for each test that stops and starts the island again.
fs::path freshFile(const std::string& name) {
    // The process id keeps test programs running at the same time apart. Within one program the
    // same name gives the same path, which is why the file is cleared on each call.
    const fs::path dir =
        fs::temp_directory_path() / ("stepstone-economy-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / (name + ".db");
    // SQLite's side files go along with the database, as a log or journal left behind could be
    // read together with the new file of the same name. Removing a file that is not there is no
    // error.
    for (const char* tail : {"", "-wal", "-shm", "-journal"}) fs::remove(file.string() + tail);
    return file;
}

// Reads the market of the running island, so one must exist. The index is the one sellButton
// takes, and -1 means that the market has no row for the kind.
int marketRow(game::Item kind) {
    const auto& rows = game::Market::Instance->storeMenu;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].item == kind) return static_cast<int>(i);
    }
    return -1;
}

int rateOf(const Island& island, game::Item kind, int count) {
    for (const auto& r : island.data.marketRates) {
        // Multiplies before dividing, so the rounding down happens once, at the end. With a rate
        // of 3 for 5, for instance, 7 goods give 21 / 5 = 4, while dividing first would give 3.
        if (r.item == kind) return count * r.take / r.give;
    }
    return 0;
}

// Puts the player on the tile at (row, col), away from the spot a revival
// brings him back to.
void standOn(Island& island, int row, int col) {
    // Both lookups are checked, so a tile outside the board throws.
    game::Node& tile =
        *island.gm->Row_Col.at(static_cast<size_t>(row)).rows.at(static_cast<size_t>(col));
    // Moves the player straight to the tile's current stand spot with no walk. The frames after it
    // let the board notice him and update PSnode.
    island.gm->playerScript->transform().setPosition(tile.Tpoint->transform().position());
    island.h.frames(3);
    // A failed assertion here returns from this helper only; the calling test is marked as failed
    // but runs on.
    ASSERT_EQ(island.gm->PSnode.get(), &tile);
}

// Every count of the stock at or above zero, frame after frame.
struct NeverBelowZero {
    // Keeps a reference, so the watcher must not outlive its island.
    explicit NeverBelowZero(Island& island) : island(island) {}
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            island.h.frame();
            for (const game::Supplies& s : island.gm->MainResource) {
                // The counts are read after each frame, so a dip that is made good within the same
                // frame is not seen. `low` is written only when a count ends a frame below zero.
                if (s.TotalItems < 0) {
                    low = std::string(game::itemName(s.itemName)) + " " +
                          std::to_string(s.TotalItems);
                }
            }
        }
    }
    Island& island;
    std::string low;  // the first count seen below zero
};

TEST(IslandMarket, ASaleStillFlyingCannotBeSoldAgain) {
    Island island;
    island.h.scene.log().setQuiet(true);
    game::setSupplyCount(island.h.scene, island.stock(game::Item::Wood), 10);
    game::setSupplyCount(island.h.scene, island.stock(game::Item::Stone), 5);
    game::Market& market = *game::Market::Instance;
    market.loadContent();
    const int wood = marketRow(game::Item::Wood);
    ASSERT_GE(wood, 0);
    // Read before the sale, as the rows are loaded again further down.
    const int bundle = market.storeMenu[static_cast<size_t>(wood)].inCount;
    market.sellButton(wood);
    NeverBelowZero watch(island);
    watch.frames(2);
    // Closed and opened again while the first items are on their way.
    market.loadContent();
    // The open menu must offer only what is not already promised. With a bundle of 5, the second
    // opening shows 10 - 5 = 5 wood, even though the first sale's items have not all left the
    // stock.
    EXPECT_EQ(market.storeMenu[static_cast<size_t>(wood)].totalCount, 10 - bundle);
    market.SellAll();
    watch.frames(60 * 4);
    EXPECT_EQ(watch.low, "") << "a count went below zero";
    EXPECT_EQ(island.stock(game::Item::Wood).TotalItems, 0);
    EXPECT_EQ(island.stock(game::Item::Stone).TotalItems, 0);
    // Each good is paid for once: ten wood, sold in two goes, and five stone. If the first bundle
    // were offered again, the coins would come out higher.
    EXPECT_EQ(island.stock(game::Item::Coin).TotalItems,
              rateOf(island, game::Item::Wood, 10) + rateOf(island, game::Item::Stone, 5));
    // The default of -1 tells a saved zero from a key that was never written.
    EXPECT_EQ(island.store().getInt("Wood", -1), 0);
}

TEST(IslandDefeat, GoodsFlyingAtADefeatEndInOnePlaceEach) {
    Island island;
    game::GameManager& gm = *island.gm;
    game::Follower& walker = *gm.playerScript;
    game::setSupplyCount(island.h.scene, island.stock(game::Item::Wood), 10);
    game::setSupplyCount(island.h.scene, island.stock(game::Item::Coin), 3);
    // A sale under way and a blow's yield in the air.
    game::Market::Instance->loadContent();
    game::Market::Instance->SellAll();
    game::Tree* tree = nullptr;
    for (game::Tree* t : island.h.scene.findObjectsOfType<game::Tree>()) {
        // Any tree that yields wood will do, except apple trees; the last one found is used.
        if (t->itemType == game::Item::Wood && !t->isAppleTree) tree = t;
    }
    ASSERT_NE(tree, nullptr);
    game::Hit& hit = *walker.animScript;
    hit.tree = tree;
    walker.RemainMoves = 2;
    hit.hit();
    hit.tree.reset();
    // One blow yields as much wood as the active weapon's damage, so this is what the harvest
    // should add in the end.
    const int thrown = walker.activeWeapon_Damage;
    standOn(island, 2, 6);
    NeverBelowZero watch(island);
    watch.frames(5);
    // The five frames before this leave both the sale and the harvest in the air. Zero health then
    // brings on the defeat at the next frame.
    walker.health = 0.0f;
    watch.frames(60 * 5);
    EXPECT_EQ(watch.low, "") << "a count went below zero";
    ASSERT_EQ(gm.chests.size(), 1u);
    const game::Chest& chest = *gm.chests.front();
    // Adds up the chest and the stock, because goods that land after the defeat may end in either.
    // The same index serves both lists, which relies on the chest keeping its supplies in the
    // manager's order.
    auto held = [&](game::Item kind) {
        for (size_t i = 0; i < gm.MainResource.size(); ++i) {
            if (gm.MainResource[i].itemName == kind) {
                return chest.chestSupply[i].TotalItems + gm.MainResource[i].TotalItems;
            }
        }
        return -1;
    };
    EXPECT_EQ(held(game::Item::Wood), thrown) << "the sold wood is gone, the harvest kept";
    // The 3 coins held before and the price of ten wood, each counted once wherever they ended up.
    EXPECT_EQ(held(game::Item::Coin), 3 + rateOf(island, game::Item::Wood, 10));
}

TEST(IslandDefeat, TheChestSurvivesAStopAtAnyMomentAndGivesItsGoodsBackOnce) {
    // Seconds after the defeat at which the run is stopped: during the drop,
    // while the goods hop into the chest, and after the player came back.
    for (const double after : {0.0, 0.02, 1.0, 4.0}) {
        SCOPED_TRACE("stopped " + std::to_string(after) + " s after the defeat");
        const fs::path file = freshFile("defeat");
        // Kept outside the block, as the first run is gone by the time the chest's place is
        // compared.
        int row = -1, col = -1;
        {
            auto a = Island::on(file);
            game::setSupplyCount(a->h.scene, a->stock(game::Item::Wood), 10);
            game::setSupplyCount(a->h.scene, a->stock(game::Item::Coin), 35);
            standOn(*a, 2, 6);
            row = a->gm->PSnode->rowIndex;
            col = a->gm->PSnode->colIndex;
            a->gm->playerScript->health = 0.0f;
            // This frame runs even when `after` is 0, so the defeat has taken place before the
            // earliest stop.
            a->h.frame();
            a->h.advance(after);
            a->stop();
        }
        auto b = Island::on(file);
        ASSERT_EQ(b->gm->chests.size(), 1u) << "the chest stands where it was";
        game::Chest& chest = *b->gm->chests.front();
        ASSERT_TRUE(chest.tile);
        EXPECT_EQ(chest.tile->rowIndex, row);
        EXPECT_EQ(chest.tile->colIndex, col);
        EXPECT_EQ(b->stock(game::Item::Wood).TotalItems, 0);
        EXPECT_EQ(b->stock(game::Item::Coin).TotalItems, 0);
        // Walked into, it gives everything back; a second contact gives nothing.
        standOn(*b, 3, 7);
        standOn(*b, row, col);
        b->h.frames(2);
        EXPECT_EQ(b->stock(game::Item::Wood).TotalItems, 10);
        EXPECT_EQ(b->stock(game::Item::Coin).TotalItems, 35);
        EXPECT_TRUE(b->gm->chests.empty());
        // `b` lives on to the end of the turn, so it has to let go of the file before `c` opens
        // it.
        b->stop();
        auto c = Island::on(file);
        EXPECT_TRUE(c->gm->chests.empty()) << "an emptied chest stays empty";
        EXPECT_EQ(c->stock(game::Item::Wood).TotalItems, 10);
        EXPECT_EQ(c->stock(game::Item::Coin).TotalItems, 35);
    }
}

TEST(IslandDefeat, AChestDroppedWhereATreeRegrowsIsMetByThePlayerWorkingTheTree) {
    Island island;
    game::GameManager& gm = *island.gm;
    game::Tree* pine = nullptr;
    for (game::Tree* t : island.h.scene.findObjectsOfType<game::Tree>()) {
        if (t->tPoint && !t->isAppleTree && t->node && t->node->rowIndex == 3 &&
            t->node->colIndex == 3)
            pine = t;
    }
    ASSERT_NE(pine, nullptr);
    game::Node& tile = *pine->node;
    pine->HitCount = 0;
    island.h.frame();
    ASSERT_FALSE(tile.tree) << "used up, regrowing";
    game::setSupplyCount(island.h.scene, island.stock(game::Item::Coin), 20);
    // Stands on the tile while it is bare, so the chest drops on ground that the tree later takes
    // back.
    standOn(island, 3, 3);
    gm.playerScript->health = 0.0f;
    island.h.advance(3.0);
    ASSERT_EQ(gm.chests.size(), 1u);
    for (int roll = 0; roll < 20 && !tile.tree; ++roll) tile.RegenResource();
    ASSERT_TRUE(tile.tree) << "grown back, with its own stand spot";
    // standOn reads the tile's stand spot again, so the player is now put where he would work the
    // regrown tree, which need not be where the chest fell.
    standOn(island, 3, 3);
    island.h.frames(2);
    EXPECT_TRUE(gm.chests.empty());
    EXPECT_EQ(island.stock(game::Item::Coin).TotalItems, 20);
}

TEST(IslandDefeat, AChestInTheSaveThatCannotBePlacedIsKeptAsItIs) {
    const fs::path file = freshFile("badchest");
    {
        auto a = Island::on(file);
        // Chests are separated by semicolons, each as row,column:item=count. Tile 99,99 is not on
        // the board, while 2,6 is. No frame runs between this write and the stop, so the running
        // game cannot save its own list over it.
        a->store().setString(game::GameManager::kChestsKey, "99,99:Wood=5;2,6:Coin=7");
        a->stop();
    }
    std::string logged;
    auto b = std::make_unique<Island>(Saved{}, 1, file);
    // The readable chest is placed; the other stays in the save untouched.
    ASSERT_EQ(b->gm->chests.size(), 1u);
    standOn(*b, 2, 6);
    b->h.frames(2);
    EXPECT_EQ(b->stock(game::Item::Coin).TotalItems, 7);
    // Emptying the placed chest rewrites the key, and the entry that could not be placed must come
    // through that unchanged.
    EXPECT_EQ(b->store().getString(game::GameManager::kChestsKey), "99,99:Wood=5");
}

TEST(IslandMarket, AStopAtAnyMomentOfASaleLosesAndMakesNothing) {
    // Frames after the tap at which the run is stopped: the tap's own frame,
    // while items launch, while they fly, while coins come in, after.
    for (const int after : {0, 1, 10, 70, 100, 400}) {
        SCOPED_TRACE("stopped " + std::to_string(after) + " frames after the sale");
        const fs::path file = freshFile("sale");
        int price = 0;
        {
            auto a = Island::on(file);
            // Six wood and a bundle of 5 leave 1 behind, so a sale that is lost, undone or done
            // twice shows in the wood as well as in the coins.
            game::setSupplyCount(a->h.scene, a->stock(game::Item::Wood), 6);
            game::Market& market = *game::Market::Instance;
            market.loadContent();
            const int wood = marketRow(game::Item::Wood);
            price = market.storeMenu[static_cast<size_t>(wood)].outCount;
            ASSERT_EQ(market.storeMenu[static_cast<size_t>(wood)].inCount, 5);
            market.sellButton(wood);
            // With 0 no frame runs at all: the run ends right after the tap, and only what
            // sellButton itself wrote can be found later.
            a->h.frames(after);
            a->stop();
        }
        auto b = Island::on(file);
        // Gives the new run time to pay out coins the stopped one still owed. The key that records
        // the debt must then be gone, or the next start would pay it again.
        b->h.advance(1.0);
        EXPECT_EQ(b->stock(game::Item::Wood).TotalItems, 1);
        EXPECT_EQ(b->stock(game::Item::Coin).TotalItems, price);
        EXPECT_FALSE(b->store().hasKey(game::owedKey(game::Item::Coin))) << "paid, and only once";
    }
}

// Every payment with what it bought, cut by a stop right after it.
TEST(IslandPayments, APaymentAndWhatItBuysAreKeptTogetherByAStop) {
    struct Case {
        const char* where;
        std::function<void(Island&)> pay;
        std::function<bool(Island&)> bought;  // read after the restart
    };
    const Case cases[] = {
        {"weapon smith",
         [](Island& i) {
             i.gm->weaponSmith->UpgradeButton(i.weaponRow(game::WeaponName::PickAxe));
         },
         [](Island& i) { return i.weapon(game::WeaponName::PickAxe).boughtVal == 1; }},
        {"town hall", [](Island& i) { i.gm->townHall->UpgradeButton(i.helperRow()); },
         [](Island& i) { return i.gm->townHall->totalHelperUnlocked == 2; }},
        {"dice shop", [](Island&) { game::DiceManager::Instance->AddDice(); },
         [](Island&) { return game::DiceManager::Instance->totalDice.size() == 2; }},
        // One coin of an area's price, paid as the player stands at its site.
        {"area site", [](Island& i) { i.h.scene.findObjectOfType<game::UnlockArea>()->effects(); },
         [](Island& i) {
             const game::UnlockArea& a = *i.h.scene.findObjectOfType<game::UnlockArea>();
             return a.unlockAmount == a.maxAmount - 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const fs::path file = freshFile("payment");
        int left = 0;
        {
            auto a = Island::on(file);
            game::setSupplyCount(a->h.scene, a->stock(game::Item::Coin), 1000);
            a->h.frame();
            c.pay(*a);
            left = a->stock(game::Item::Coin).TotalItems;
            // Makes sure that something was paid. Had the button done nothing, the comparison of
            // coins after the restart would hold without proving anything.
            ASSERT_LT(left, 1000);
            // The payment is followed by one whole frame, so that what this frame commits is in
            // the file before the stop.
            a->h.frame();
            a->stop();
        }
        auto b = Island::on(file);
        EXPECT_EQ(b->stock(game::Item::Coin).TotalItems, left);
        EXPECT_TRUE(c.bought(*b));
    }
}

// The islands open as a player who paid for them all finds them.
void allAreasOpen(eng::KeyValueStore& kv) {
    // An area's name is its key in the store, and 1 marks it as paid. The names are written out
    // here, so an area added to the island has to be added to this list too.
    for (const char* area : {"AreaNorth", "AreaEast", "AreaFar"}) kv.setInt(area, 1);
}

TEST(IslandWarehouse, EveryHelperIsAWorkerAndTheirLoadsComeIn) {
    Island island(allAreasOpen);
    game::Warehouse* store = island.h.scene.findObjectOfType<game::Warehouse>();
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(island.gm->townHall->totalHelperUnlocked, 1);
    // Waits for the one helper a new game has, so that the two hired next account for the rise
    // from 1 to 3.
    ASSERT_TRUE(island.h.runUntil([&] { return store->workersOut() == 1; }, 60 * 10));
    game::setSupplyCount(island.h.scene, island.stock(game::Item::Coin), 10000);
    island.gm->townHall->UpgradeButton(island.helperRow());
    island.gm->townHall->UpgradeButton(island.helperRow());
    ASSERT_EQ(island.gm->townHall->totalHelperUnlocked, 3);
    EXPECT_TRUE(island.h.runUntil([&] { return store->workersOut() == 3; }, 60))
        << "each hired helper goes out";

    // Half a minute of play without the player going near: the helpers fell
    // their trees on their own and bring the loads home.
    island.h.advance(30.0);
    EXPECT_GT(store->currCount, 0) << "no load came in";
    // The saved count is read with a default of 0, so this comparison says something only together
    // with the check above that a load did come in.
    EXPECT_EQ(island.store().getInt(game::Warehouse::kCountKey, 0), store->currCount);
}

TEST(IslandWarehouse, HelpersHiredInAnEarlierRunGoOutAtTheStart) {
    Island island([](eng::KeyValueStore& kv) {
        allAreasOpen(kv);
        kv.setInt(game::TownHall::kHelperCountKey, 2);
    });
    game::Warehouse* store = island.h.scene.findObjectOfType<game::Warehouse>();
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(island.h.runUntil([&] { return store->workersOut() == 2; }, 60 * 10));
    // runUntil returns at the first moment two workers are out. A third one leaving just after
    // would be missed without these further seconds.
    island.h.advance(3.0);
    EXPECT_EQ(store->workersOut(), 2) << "no more than the helpers";
}

// A walk onto the smith's or the hall's tile opens its menu. The other four
// buildings have their own island walks: IslandMarket.AWalkOntoTheMarketTile...,
// IslandExchange below, IslandDiceShop.WhatIsBoughtOnAVisit... and
// IslandWorkshop.TheSawmillFillsOverRollsAndPaysOutWhenWalkedOnto.
TEST(IslandBuildings, TheSmithAndTheHallOpenTheirMenusWhenWalkedOnto) {
    struct Case {
        const char* name;
        eng::GameObject* (*menu)(game::GameManager&);
        game::Node* (*tile)(game::GameManager&);
    };
    const Case cases[] = {
        {"smith", [](game::GameManager& gm) { return gm.weaponSmith->UpgradePopUp.get(); },
         [](game::GameManager& gm) { return gm.weaponSmith->currArea.get(); }},
        {"hall", [](game::GameManager& gm) { return gm.townHall->UpgradePopUp.get(); },
         [](game::GameManager& gm) { return gm.townHall->currArea.get(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both stand on the northern land, open from an earlier run.
        Island island([](eng::KeyValueStore& kv) {
            // Takes the name of the first area from the island's data, so renaming it there does
            // not break this case.
            kv.setInt(content::loadIslandFile(kIsland).areas.at(0).name, 1);
        });
        game::GameManager& gm = *island.gm;
        eng::GameObject* menu = c.menu(gm);
        game::Node* tile = c.tile(gm);
        ASSERT_TRUE(menu && tile);
        ASSERT_FALSE(menu->activeSelf());
        game::Follower& walker = *gm.playerScript;
        // Stands in for a throw of 12: the steps are set on the manager and on the walker, and
        // checkAvability then marks the tiles in reach as clickable.
        gm.stepsTomove = 12;
        walker.RemainMoves = 12;
        walker.checkAvability();
        ASSERT_TRUE(tile->isClickable) << "in reach of the northern landing";
        tile->OnNodeClick();
        ASSERT_TRUE(island.h.runUntil([&] { return menu->activeSelf(); }, 60 * 20));
        // The menu must open with the player on the building's own tile, not while he is still
        // passing its neighbours.
        EXPECT_EQ(gm.PSnode.get(), tile);
        EXPECT_TRUE(gm.menuCam->gameObject().activeSelf());
    }
}

TEST(IslandExchange, TheConverterStandsOnTheIslandAndItsHintsLeadThroughASale) {
    Island island(doneBefore("20stone"));
    game::GameManager& gm = *island.gm;
    game::Shop* shop = island.h.scene.findObjectOfType<game::Shop>();
    ASSERT_NE(shop, nullptr) << "the exchange is on the island";
    ASSERT_TRUE(shop->currArea);
    game::Node& tile = *shop->currArea;
    EXPECT_TRUE(tile.isSpecial);
    EXPECT_FALSE(tile.isLocked) << "open on the first island";
    // The slider is looked for among inactive objects too, because it has to be found before the
    // player's arrival shows the converter.
    game::SliderObj* slider = island.h.scene.findObjectOfType<game::SliderObj>(true);
    ASSERT_NE(slider, nullptr);
    const int bundle = slider->giveAmount;
    game::setSupplyCount(island.h.scene, island.stock(slider->item), bundle * 4);

    // The player walks there as after a throw.
    game::Follower& walker = *gm.playerScript;
    gm.stepsTomove = 30;
    walker.RemainMoves = 30;
    walker.checkAvability();
    ASSERT_TRUE(tile.isClickable) << "the exchange is within reach";
    tile.OnNodeClick();
    ASSERT_TRUE(island.h.runUntil([&] { return shop->converter->activeSelf(); }, 60 * 20))
        << "arriving shows the converter";
    island.h.frames(5);
    ASSERT_TRUE(shop->converter->activeSelf()) << "it stays while the player stands there";
    EXPECT_TRUE(slider->handLR->activeSelf()) << "the drag hint shows first";

    eng::Camera* cam = eng::Camera::main(island.h.scene);
    ASSERT_NE(cam, nullptr);
    auto screenOf = [&](const eng::GameObject& o) {
        // Only x and y are kept, since the pointer works in screen coordinates and has no use for
        // the depth.
        const eng::vec3 p = cam->worldToScreenPoint(o.transform().position());
        return eng::vec2(p.x, p.y);
    };
    // A press on the bar, a drag to the right, a release.
    const eng::vec2 barAt = screenOf(slider->gameObject());
    island.h.press(barAt);
    // Input is taken up when a frame runs, so each step of the gesture gets one before its effect
    // is checked.
    island.h.frame();
    EXPECT_TRUE(slider->isTouch) << "the press lands on the bar";
    EXPECT_FALSE(slider->handLR->activeSelf());
    EXPECT_TRUE(slider->handPop->activeSelf()) << "then the tap hint";
    for (int i = 1; i <= 30; ++i) {
        // Moves 10 units further right each frame, up to 10 * 30 = 300, which is where the release
        // below takes place.
        island.h.moveTo(barAt + eng::vec2(10.0f * static_cast<float>(i), 0.0f));
        island.h.frame();
    }
    island.h.release(barAt + eng::vec2(300.0f, 0.0f));
    island.h.frame();
    EXPECT_GT(slider->slider->value(), 0.0f) << "the drag moved the slider";
    // Both amounts are noted before the tap, so that the checks after it do not depend on what
    // converting does to the slider.
    const int give = slider->inCount;
    const int take = slider->outCount;
    EXPECT_GE(give, bundle);

    const int had = island.stock(slider->takeSupply).TotalItems;
    island.h.tap(screenOf(slider->convertCol->gameObject()));
    EXPECT_FALSE(slider->handPop->activeSelf()) << "no hint after the first convert";
    EXPECT_EQ(island.store().getInt(game::SliderObj::kHandLRKey), 1);
    EXPECT_EQ(island.store().getInt(game::SliderObj::kHandPopKey), 1);
    // The goods given leave the stock at once, while those taken in return arrive over the
    // following frames, which is why only the second check waits.
    EXPECT_EQ(island.stock(slider->item).TotalItems, bundle * 4 - give);
    ASSERT_TRUE(island.h.runUntil(
        [&] { return island.stock(slider->takeSupply).TotalItems == had + take; }, 60 * 5));
}

}  // namespace
