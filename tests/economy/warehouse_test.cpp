// The warehouse and its workers: when a worker is sent, its walk to the tile
// beside a tree and its work there, the way home once the tree is gone, the
// delivery into the store within its capacity, and the saved counts; then the
// island's warehouse as the content builds it and the checks on its data.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/services/key_value_store.h"
#include "engine/ui/text_mesh.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/economy/town_hall.h"
#include "game/economy/unlock_area.h"
#include "game/economy/warehouse.h"
#include "game/economy/worker.h"
#include "tests/testing/board_fixture.h"

using namespace testing_support;

namespace {

// The store's tile and the tree's tile share row 0, so the route is a straight line and the tests
// can write out each tile of it by hand.
constexpr Square kHome{0, 0};
constexpr Square kTreeAt{0, 4};
// The route runs along row 0; a worker works the tree from the tile before it.
constexpr Square kWorkTile{0, 3};

// Tests fill this in with designated initializers, which C++ requires in declaration order, so a
// new or moved field must keep the order used by the callers. What a test leaves out keeps the
// default here.
struct WarehouseSetup {
    int helpers = 1;
    float spawnTime = 1.0f;
    int capacity = 50;
    int load = 5;
    game::Item treeKind = game::Item::Stone;
};

// Fixture with one store, one hall and one tree on a small board. A test calls build first, since
// hall and store are null until then, and then steps frames and reads the public fields of the
// store and the worker.
class Helpers : public ::testing::Test {
  protected:
    // Everything is created inside the load callback, the board first because the later steps look
    // up its tiles. The store has not taken its starting values when this returns: the tests still
    // change records and saved counts afterwards, and the next frame picks them up.
    void build(const WarehouseSetup& setup = {}) {
        BoardPlan plan;
        plan.player = {3, 5};
        h.load([&](eng::Scene& s) {
            b.build(s, plan);
            t = b.addTree(s, kTreeAt, 6, game::WeaponName::Axe);
            t.tree->itemType = setup.treeKind;
            addWorkerTemplate(s, setup.load);

            eng::GameObject& hallObj = s.createObject("TownHall");
            hall = &hallObj.addComponent<game::TownHall>();
            hall->totalHelperUnlocked = setup.helpers;

            eng::GameObject& building = s.createObject("Warehouse");
            building.transform().setPosition(b.top(kHome.row, kHome.col));
            store = &building.addComponent<game::Warehouse>();
            // Iron gets no record here, and the case AKindWithoutARecord depends on that.
            for (game::Item kind : {game::Item::Wood, game::Item::Stone}) {
                game::Supplies record;
                record.itemName = kind;
                store->wareSupply.push_back(record);
            }
            // With a single target, two workers are bound to share the tree, and a store whose
            // tree is regrowing has nowhere else to send anyone.
            store->CutTarget.push_back(t.tree);
            eng::GameObject& door = s.createObject("Door");
            door.transform().setPosition(b.top(kHome.row, kHome.col));
            store->Tpoint = &door;
            store->TotalCapacity = setup.capacity;
            store->countText =
                &s.createObject("Count", &building).addComponent<eng::TextMesh>("scene text");
            // Must be the same string that addWorkerTemplate registers, or the store has no
            // template by that name to spawn from.
            store->HelperGo = "worker";
            store->spawnTime = setup.spawnTime;
            store->node = &b.tile(kHome);
            store->hall = hall;
        });
    }

    // Registers the recipe for a worker. The lambda runs later, when a worker is spawned, so it
    // captures load by value; a reference would point at a parameter that is gone by then.
    static void addWorkerTemplate(eng::Scene& s, int load) {
        s.addTemplate("worker", [load](eng::Scene& sc) -> eng::GameObject& {
            eng::GameObject& o = sc.createObject("Worker");
            o.setTag("Worker");
            o.setLayer(eng::Layer::Characters);
            auto& col = o.addComponent<eng::CapsuleCollider>(0.6f, 2.6f);
            col.setTrigger(true);
            // The centre is raised by 1.3, half of the 2.6 given to the collider, so the two
            // numbers have to change together.
            col.setCenter({0.0f, 1.3f, 0.0f});
            game::Worker& w = o.addComponent<game::Worker>();
            w.totalCount = load;
            eng::ControllerBuilder controller("worker");
            controller.parameter("Player");
            // The integer parameter picks the state, 0 for walking and 2 for cutting. A worker
            // without this parameter could not be read by cutting(), which compares it with
            // kCutState.
            controller.state("Walk", nullptr).when("Player", 0);
            controller.state("Cut", nullptr).when("Player", 2);
            w.anim = &o.addComponent<eng::Animator>(controller.build());
            return o;
        });
    }

    // Gives null when nobody is out. With two workers out it gives just one of them, so a test may
    // then check only what holds for both.
    game::Worker* worker() const { return h.scene.findObjectOfType<game::Worker>(); }
    int workers() const {
        return static_cast<int>(h.scene.findObjectsOfType<game::Worker>().size());
    }
    // Returns a reference into the store's own list, so a test can also write through it. A kind
    // without a record throws, which fails the test instead of handing back a made-up zero.
    game::Supplies& record(game::Item kind) {
        for (game::Supplies& s : store->wareSupply) {
            if (s.itemName == kind) return s;
        }
        throw std::logic_error("no record");
    }
    eng::KeyValueStore& saved() { return h.scene.system<eng::KeyValueStore>(); }
    // Both halves are needed: an empty route alone would also fit a worker that has not been given
    // one yet, and the animator's integer alone says nothing about having arrived.
    bool cutting(const game::Worker& w) const {
        return w.waypoints.empty() && w.anim->getInteger("Player") == game::Worker::kCutState;
    }
    // Uses the tree up, as the player's last blow does.
    void useUpTree() { t.tree->HitCount = 0; }

    // Runs until a worker stands cutting; the tiles it entered on the way.
    std::vector<game::Node*> walkOut() {
        // Filled from inside the predicate, which looks at the worker again and again while the
        // scene runs. A tile is added only when it differs from the last one, so a worker crossing
        // a tile for many frames lists it once, while a return to an earlier tile would show up as
        // a new entry.
        std::vector<game::Node*> entered;
        const bool arrived = h.runUntil([&] {
            game::Worker* w = worker();
            if (!w) return false;
            game::Node* n = w->currNode.get();
            if (n && (entered.empty() || entered.back() != n)) entered.push_back(n);
            return cutting(*w);
        });
        // EXPECT rather than ASSERT, because googletest's fatal assertions can only be used in
        // functions that return void.
        EXPECT_TRUE(arrived) << "the worker never started to cut";
        return entered;
    }

    Headless h;
    BoardScene b;
    TreeParts t;
    game::TownHall* hall = nullptr;
    game::Warehouse* store = nullptr;
};

// The spawn time is 0, so the missing helper is the only thing left that can hold a worker back
// during the eight seconds.
TEST_F(Helpers, NoWorkerIsSentWhileTheHallHasNoHelper) {
    build({.helpers = 0, .spawnTime = 0.0f});
    h.advance(8.0);
    EXPECT_EQ(workers(), 0);
    EXPECT_EQ(store->currTime, 0.0f) << "the send-out timer never started";
    // A helper hired later is a worker that goes out.
    hall->totalHelperUnlocked = 1;
    // The timer starts only now, and at a spawn time of 0 it still has to count to 1 before it is
    // past it. Three seconds leave room for that.
    h.advance(3.0);
    EXPECT_EQ(workers(), 1);
}

TEST_F(Helpers, OneWorkerLeavesAfterTheTimerAndTheNextOneAtOnce) {
    // The timer counts whole seconds while it is at or below the spawn time: a
    // spawn time of 2 sends the worker on the third second.
    build({.spawnTime = 2.0f});
    // Stops just short of the third second. The limit of 12 frames below, at 60 frames a second,
    // reaches to about 3.1 seconds, so the two checks together pin the moment of sending.
    h.advance(2.9);
    EXPECT_EQ(workers(), 0);
    ASSERT_TRUE(h.runUntil([&] { return workers() == 1; }, 12)) << "sent on the third second";
    EXPECT_EQ(store->currTime, 3.0f);
    game::Worker* w = worker();
    EXPECT_EQ(w->warehouse.get(), store);
    EXPECT_EQ(w->startNode.get(), &b.tile(kHome));
    EXPECT_EQ(w->targetNode.get(), &b.tile(kTreeAt));
    EXPECT_TRUE(eng::approxEqual(w->transform().position(), store->Tpoint->transform().position()));

    h.advance(5.0);
    EXPECT_EQ(workers(), 1) << "one worker per helper";
    // The timer stands above the spawn time of 2 from the first send, so raising the helper count
    // is enough, and a single frame must show the second worker.
    hall->totalHelperUnlocked = 2;
    h.frame();
    EXPECT_EQ(workers(), 2) << "the timer is never reset, so the next one leaves at once";
    EXPECT_EQ(worker()->targetNode.get(), &b.tile(kTreeAt)) << "with one tree they share it";
}

TEST_F(Helpers, AWorkerWalksToTheTileBeforeTheTreeAndCutsWhileItStands) {
    build({.treeKind = game::Item::Stone});
    const std::vector<game::Node*> entered = walkOut();
    // The tree stands on column 4, and the walk ends on column 3: the tree's own tile must not
    // appear in this list.
    const std::vector<game::Node*> expected{&b.tile(0, 0), &b.tile(0, 1), &b.tile(0, 2),
                                            &b.tile(kWorkTile)};
    EXPECT_EQ(entered, expected);
    game::Worker* w = worker();
    EXPECT_EQ(w->resourceType, game::Item::Stone)
        << "it carries the kind of the tree it was sent to";
    EXPECT_TRUE(eng::approxEqual(w->transform().position(),
                                 b.tile(kWorkTile).Tpoint->transform().position()));
    // Facing the way it walked: along the row, toward the tree.
    EXPECT_GT(w->transform().forward().x, 0.99f);

    h.advance(6.0);
    EXPECT_TRUE(cutting(*w)) << "it stays while the tree stands";
    // Six is the count the tree was built with. This fixture's bare worker leaves it alone, unlike
    // the worker built by the island's content, whose chops lower it in a later test.
    EXPECT_EQ(t.tree->HitCount, 6) << "the worker takes no blows off the tree";
    EXPECT_EQ(store->currCount, 0);
}

TEST_F(Helpers, OnceTheTreeIsGoneTheWorkerWalksHomeJumpsInAndDelivers) {
    build({.load = 5, .treeKind = game::Item::Stone});
    walkOut();
    game::Worker* w = worker();
    useUpTree();
    // The tree's count was changed from outside, so the worker needs a little time to notice it
    // and plan the way back.
    h.frames(2);
    EXPECT_TRUE(w->findHome);
    // The way home lists both ends: columns 3, 2, 1 and 0 make four entries, beginning with the
    // tile the worker stands on.
    ASSERT_EQ(w->waypoints.size(), 4u);
    EXPECT_EQ(w->waypoints.front().get(), &b.tile(kWorkTile));
    EXPECT_EQ(w->waypoints.back().get(), &b.tile(kHome));
    EXPECT_EQ(w->anim->getInteger("Player"), game::Worker::kWalkState);

    ASSERT_TRUE(h.runUntil([&] { return w->jumpingIn(); }));
    // It leaves the route on the tile before home, jumping the rest.
    EXPECT_EQ(w->index, 3);
    EXPECT_EQ(store->currCount, 0) << "nothing is stored before the jump ends";
    const eng::vec3 leftFrom = w->transform().position();
    EXPECT_TRUE(eng::approxEqual(leftFrom, b.tile(0, 1).Tpoint->transform().position()));

    // The limit is 120 frames, two seconds, for the jump alone. The counts are read after the
    // worker has gone, because the delivery comes with the end of the jump.
    ASSERT_TRUE(h.runUntil([&] { return workers() == 0; }, 120))
        << "the worker is gone after its jump";
    EXPECT_EQ(record(game::Item::Stone).TotalItems, 5);
    EXPECT_EQ(record(game::Item::Wood).TotalItems, 0);
    EXPECT_EQ(store->currCount, 5);
    EXPECT_EQ(store->countText->text(), "5");
    EXPECT_EQ(saved().getInt("WareHouseStone", -1), 5);
    EXPECT_EQ(saved().getInt("WareHouse_currCount", -1), 5);
    // The fallback of -1 can never be a real count, so it tells a key that was never written from
    // one written as 0.
    EXPECT_EQ(saved().getInt("WareHouseWood", -1), -1) << "a kind that got nothing is not written";
}

// Covers the turn in mid-route. The worker is stopped at column 2, one tile short of its work
// tile, and must plan from there without finishing the walk first.
TEST_F(Helpers, ATreeGoneWhileTheWorkerWalksOutSendsItHomeFromWhereItIs) {
    build({.spawnTime = 0.0f, .load = 4, .treeKind = game::Item::Wood});
    ASSERT_TRUE(h.runUntil([&] { return worker() != nullptr; }));
    game::Worker* w = worker();
    ASSERT_TRUE(h.runUntil([&] { return w->currNode.get() == &b.tile(0, 2); }));
    useUpTree();
    ASSERT_TRUE(h.runUntil([&] { return w->findHome; }));
    EXPECT_EQ(w->waypoints.front().get(), &b.tile(0, 2));
    EXPECT_EQ(w->waypoints.back().get(), &b.tile(kHome));
    EXPECT_FALSE(cutting(*w)) << "it never stops to cut";
    // Home again, it stays there while its only tree regrows.
    ASSERT_TRUE(h.runUntil([&] { return workers() == 0; }, 600));
    // The full load of 4 is credited although this worker never cut: the load comes from
    // totalCount, not from work done.
    EXPECT_EQ(record(game::Item::Wood).TotalItems, 4);
    EXPECT_EQ(store->currCount, 4);
}

TEST_F(Helpers, NoWorkerLeavesForATreeThatIsRegrowing) {
    build({.spawnTime = 0.0f, .treeKind = game::Item::Wood});
    // Half a second lets the store start while its timer, which counts whole seconds, cannot yet
    // have sent anyone. The tree is then used up before the first send.
    h.advance(0.5);
    useUpTree();
    h.advance(3.0);
    EXPECT_EQ(workers(), 0);
    // Grown back, the tree gets its worker.
    t.tree->node->RegenResource();
    // One call may not be enough to bring the tree back, so the call is repeated until the tile
    // holds a tree again. The bound of 10 keeps a tree that never returns from hanging the test;
    // the assertion after the loop reports it.
    for (int i = 0; i < 10 && !t.tree->node->tree; ++i) t.tree->node->RegenResource();
    ASSERT_TRUE(t.tree->node->tree);
    ASSERT_TRUE(h.runUntil([&] { return workers() == 1; }, 120));
    // The worker was only just created, so it gets one frame before its load is asked about.
    h.frame();
    EXPECT_TRUE(worker()->carriesLoad());
}

struct Delivery {
    game::Item kind;
    int units;
};

// One row of the table: the store's state beforehand, the deliveries in order, and the units of
// each kind expected at the end. Stone always starts at 0, and woodHeld counts toward the
// capacity.
struct StoreCase {
    const char* name;
    int capacity;
    int woodHeld;  // units of wood in store before the deliveries
    std::vector<Delivery> deliveries;
    int wood, stone;
};

class Storing : public Helpers, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(Storing, KeepsWhatFitsAndWritesTheCountsAsTheyChange) {
    const StoreCase& c = GetParam();
    build({.helpers = 0, .capacity = c.capacity});
    record(game::Item::Wood).TotalItems = c.woodHeld;
    // The total is kept apart from the records, so both have to be set. Setting the record alone
    // would leave the store believing it had 48 or 50 units more room than it has.
    store->currCount = c.woodHeld;
    h.frame();
    for (const Delivery& d : c.deliveries) store->CheckForResource(d.units, d.kind);
    EXPECT_EQ(record(game::Item::Wood).TotalItems, c.wood);
    EXPECT_EQ(record(game::Item::Stone).TotalItems, c.stone);
    EXPECT_EQ(store->currCount, c.wood + c.stone);
    EXPECT_LE(store->currCount, c.capacity);
    EXPECT_EQ(store->countText->text(), std::to_string(c.wood + c.stone));
    // The total is saved only when a delivery changed something. For FullTakesNothing, 50 held and
    // 50 expected, nothing was stored and the key must still be missing, hence -1.
    const bool stored = c.wood + c.stone > c.woodHeld;
    EXPECT_EQ(saved().getInt("WareHouse_currCount", -1), stored ? c.wood + c.stone : -1);
    if (c.wood > c.woodHeld) {
        EXPECT_EQ(saved().getInt("WareHouseWood", -1), c.wood);
    }
    if (c.stone > 0) {
        EXPECT_EQ(saved().getInt("WareHouseStone", -1), c.stone);
    }
}

// Room is handed out in order of delivery. In KindsShareTheRoom a capacity of 8 takes all 5 wood,
// leaving 3 places, so 3 of the 5 stone go in and 2 are lost. In OnlyTheRoomLeft, 48 held leaves
// room for 2 of 5. The names become part of the test names, so they must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, Storing,
    ::testing::Values(
        StoreCase{"AllFits", 50, 0, {{game::Item::Wood, 5}}, 5, 0},
        StoreCase{"OnlyTheRoomLeft", 50, 48, {{game::Item::Wood, 5}}, 50, 0},
        StoreCase{"FullTakesNothing", 50, 50, {{game::Item::Stone, 5}}, 50, 0},
        StoreCase{"SameKindAddsUp", 50, 0, {{game::Item::Wood, 3}, {game::Item::Wood, 3}}, 6, 0},
        StoreCase{"KindsShareTheRoom", 8, 0, {{game::Item::Wood, 5}, {game::Item::Stone, 5}}, 5, 3},
        StoreCase{"AKindWithoutARecord", 50, 0, {{game::Item::Iron, 5}}, 0, 0},
        StoreCase{"AnEmptyLoad", 50, 2, {{game::Item::Wood, 0}}, 2, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Helpers, TheStoreStartsFromItsSavedCounts) {
    build({.helpers = 0});
    saved().setInt("WareHouseStone", 7);
    // Nine is the 7 saved stone plus the 2 wood set below, so the saved total agrees with the
    // records.
    saved().setInt("WareHouse_currCount", 9);
    record(game::Item::Wood).TotalItems = 2;  // no saved value: the scene's stays
    h.frame();
    EXPECT_EQ(record(game::Item::Stone).TotalItems, 7);
    EXPECT_EQ(record(game::Item::Wood).TotalItems, 2);
    EXPECT_EQ(store->currCount, 9);
    EXPECT_EQ(store->countText->text(), "9");
}

// The island's warehouse, as the content builds it.

const std::string kIsland = std::string(STEPSTONE_CONTENT_DIR) + "/island.json";

// Follows the store from locked to open: first how the content wired it, then that it stays idle,
// then that unlocking its area starts it and the first worker gets a proper route.
TEST(IslandWarehouse, OpensWithItsIslandAndSendsItsWorkerTileByTile) {
    const content::IslandData data = content::loadIslandFile(kIsland);
    testing_support::Headless h;
    h.load(content::islandScene(data));
    h.advance(1.2);
    // Passing true asks for inactive objects as well; the store is still waiting for its area at
    // this point.
    game::Warehouse* store = h.scene.findObjectOfType<game::Warehouse>(true);
    ASSERT_NE(store, nullptr);
    ASSERT_NE(store->gameObject().parentObject(), nullptr);
    EXPECT_EQ(store->gameObject().parentObject()->name(), "Warehouse") << "inside its building";
    EXPECT_TRUE(store->gameObject().parentObject()->activeInHierarchy()) << "the building stands";
    EXPECT_EQ(store->TotalCapacity, data.warehouse.capacity);
    EXPECT_EQ(store->spawnTime, data.warehouse.spawnTime);
    ASSERT_EQ(store->CutTarget.size(), data.warehouse.trees.size());
    for (size_t i = 0; i < store->CutTarget.size(); ++i) {
        const game::Tree* tree = store->CutTarget[i].get();
        ASSERT_NE(tree, nullptr);
        ASSERT_TRUE(tree->node) << "tree " << i << " found its tile";
        // Multiplying by (1, 0, 1) drops the height, so only the position on the ground is
        // compared with the tile's centre.
        EXPECT_TRUE(eng::approxEqual(tree->node->transform().position() * eng::vec3(1, 0, 1),
                                     data.tileCentre(data.warehouse.trees[i])));
    }
    const content::Placement* place = nullptr;
    for (const content::Placement& p : data.buildings) {
        if (p.kind == "warehouse") place = &p;
    }
    ASSERT_NE(place, nullptr);
    ASSERT_TRUE(store->node);
    EXPECT_TRUE(eng::approxEqual(store->node->transform().position() * eng::vec3(1, 0, 1),
                                 data.tileCentre(place->at)));
    EXPECT_EQ(store->node->Tpoint.get(), store->Tpoint.get()) << "walkers stand at the door";
    ASSERT_NE(store->countText.get(), nullptr);
    EXPECT_EQ(store->countText->text(), "0");

    // Its island is still locked: the store waits, and nobody is sent.
    ASSERT_NE(data.square(place->at).area, 0);
    EXPECT_FALSE(store->started());
    h.advance(8.0);
    EXPECT_EQ(h.scene.findObjectOfType<game::Worker>(), nullptr);

    game::UnlockArea* opener = nullptr;
    // The opener is found through its list of props, by looking for the store's own object, so the
    // test does not depend on an area's name or number.
    for (game::UnlockArea* a : h.scene.findObjectsOfType<game::UnlockArea>(true)) {
        for (const auto& prop : a->propsToUnlock) {
            if (prop.get() == &store->gameObject()) opener = a;
        }
    }
    ASSERT_NE(opener, nullptr) << "the store opens with its area";
    opener->unlockIt();
    // Shortens the wait before the store has started, so the following limits need not follow the
    // island's tuning.
    store->spawnTime = 0.0f;
    ASSERT_TRUE(h.runUntil([&] { return store->started(); }, 5));
    EXPECT_EQ(store->hall.get(), game::GameManager::Instance->townHall.get());
    store->SpawnHelper();
    ASSERT_TRUE(
        h.runUntil([&] { return h.scene.findObjectOfType<game::Worker>() != nullptr; }, 90));
    // The route is read right after this, and a worker that has only just appeared needs a frame
    // to get one.
    h.frame();
    game::Worker* sent = h.scene.findObjectOfType<game::Worker>();
    EXPECT_EQ(sent->totalCount, data.warehouse.load);
    EXPECT_FALSE(sent->gameObject().compareTag("Player"));
    EXPECT_FALSE(sent->gameObject().compareTag("Enemy"));
    ASSERT_GE(sent->waypoints.size(), 2u);
    EXPECT_EQ(sent->waypoints.front().get(), store->node.get());
    EXPECT_EQ(sent->waypoints.back().get(), sent->targetNode.get());
    for (size_t i = 1; i < sent->waypoints.size(); ++i) {
        const eng::vec3 a = sent->waypoints[i - 1]->transform().position();
        const eng::vec3 b = sent->waypoints[i]->transform().position();
        // Neighbouring tile centres lie one pitch apart. A diagonal step would measure about 1.41
        // pitches and a skipped tile 2, so both would fail here.
        EXPECT_NEAR(eng::distance(a, b), data.pitch, 1e-3f) << "step " << i << " is one tile";
    }
    // The chop is a state of the worker's own machine.
    ASSERT_NE(sent->anim.get(), nullptr);
    sent->anim->setInteger("Player", game::Worker::kCutState);
    h.frame();
    EXPECT_EQ(sent->anim->currentState(), "Chop");
}

// The whole trip with the real content and no help from the test: the worker is sent, fells the
// tree by its own chops, walks home and has its load stored and saved.
TEST(IslandWarehouse, AWorkerFellsItsTreeBlowByBlowAndBringsTheLoadHome) {
    // Every island open from an earlier run: the store starts with the far
    // island, and the hall's helper sends a worker after the spawn time.
    const content::IslandData data = content::loadIslandFile(kIsland);
    testing_support::Headless h;
    eng::KeyValueStore& kv = h.scene.system<eng::KeyValueStore>();
    // The saved progress has to be in place before the scene is loaded, so that the island comes
    // up already open and the store can start by itself.
    for (const content::AreaData& a : data.areas) kv.setInt(a.name, 1);
    for (const auto& o : data.objectives) kv.setString(o.step, "isDone");
    h.load(content::islandScene(data));
    // The limit is in frames: the spawn time plus 3 seconds of slack, times 60. A spawn time of 5
    // would allow 480 frames.
    ASSERT_TRUE(h.runUntil([&] { return h.scene.findObjectOfType<game::Worker>() != nullptr; },
                           static_cast<int>((data.warehouse.spawnTime + 3.0f) * 60.0f)));
    game::Warehouse* store = h.scene.findObjectOfType<game::Warehouse>();
    ASSERT_NE(store, nullptr);
    game::Worker* w = h.scene.findObjectOfType<game::Worker>();
    game::Node* treeTile = w->targetNode.get();
    ASSERT_NE(treeTile, nullptr);
    ASSERT_TRUE(treeTile->tree);
    // Copied now because the tree will be gone from its tile by the time the stored kinds are
    // checked.
    const game::Item kind = treeTile->tree->itemType;
    ASSERT_TRUE(h.runUntil(
        [&] {
            return w->waypoints.empty() && w->anim->getInteger("Player") == game::Worker::kCutState;
        },
        1200))
        << "it reaches the tree";
    h.frames(2);
    EXPECT_EQ(w->anim->currentState(), "Chop");
    // The count is taken once the chop is running and compared three seconds later. The tree must
    // outlast those seconds, which the assertion in between makes sure of before the count is
    // read.
    const int hits = treeTile->tree->HitCount;
    h.advance(3.0);
    ASSERT_TRUE(treeTile->tree);
    EXPECT_LT(treeTile->tree->HitCount, hits) << "each chop is a blow on the tree";
    EXPECT_TRUE(w->waypoints.empty()) << "it stays while the tree stands";
    // The player stays at home: the helper fells the tree on its own.
    eng::Ref<game::Worker> ref(w);
    // The reference turns false when the worker is destroyed, whereas the raw pointer w must not
    // be used after that. The limit is 3600 frames, one minute.
    ASSERT_TRUE(h.runUntil([&] { return !ref; }, 60 * 60)) << "home and delivered";
    EXPECT_FALSE(treeTile->tree) << "felled by the helper";
    EXPECT_EQ(store->currCount, data.warehouse.load);
    EXPECT_EQ(store->countText->text(), std::to_string(data.warehouse.load));
    for (const game::Supplies& s : store->wareSupply)
        EXPECT_EQ(s.TotalItems, s.itemName == kind ? data.warehouse.load : 0)
            << itemName(s.itemName);
    EXPECT_EQ(kv.getInt(game::Warehouse::kindKey(kind), -1), data.warehouse.load);
    EXPECT_EQ(kv.getInt(game::Warehouse::kCountKey, -1), data.warehouse.load);
}

// Starts from a small island that parses, then spoils one value at a time and checks that the
// error names the exact place and the reason.
TEST(IslandWarehouse, BadTuningIsNamedWithItsPath) {
    using nlohmann::json;
    const json base = json::parse(R"({
      "board": {"pitch": 6, "origin": [0, 0], "rows": ["~..~", "....", "~11~"]},
      "tile": {"probes": ["left", "right", "front", "back"]},
      "stock": [{"item": "Coin", "count": 5}, {"item": "Wood", "count": 2}],
      "player": {"start": [1, 1]},
      "harvestables": [{"kind": "tree", "at": [0, 1]}],
      "buildings": [{"kind": "warehouse", "at": [1, 3], "name": "Warehouse"}],
      "dice": {"addDiceCoin": 100, "kinds": [{"type": "Red", "faces": [0,1,2,3,4,5],
                                                "costs": [20,20,20,20,20,20]}]},
      "warehouse": {"spawnTime": 5, "capacity": 50, "load": 5, "trees": [[0, 1]]}
    })");
    const content::IslandData good = content::parseIsland(base, "island.json");
    EXPECT_EQ(good.warehouse.capacity, 50);
    ASSERT_EQ(good.warehouse.trees.size(), 1u);
    // Squares are written as row, then column, so [0, 1] has to come out as column 1.
    EXPECT_EQ(good.warehouse.trees[0].col, 1);

    struct Case {
        const char* pointer;
        json value;
        const char* expected;
    };
    // The first two rows differ in the square: (1, 0) is land without a tree, (0, 0) is a '~' in
    // the board and so water, and each has its own message. The lower bounds differ too: capacity
    // starts at 1, while a load of 0 is allowed.
    const Case cases[] = {
        {"/warehouse/trees/0", json::array({1, 0}),
         "warehouse.trees[0]: square (1, 0) holds no tree"},
        {"/warehouse/trees/0", json::array({0, 0}), "warehouse.trees[0]: square (0, 0) is water"},
        {"/warehouse/trees", json::object(), "warehouse.trees: expected a list"},
        {"/warehouse/capacity", 0, "warehouse.capacity: is 0, expected 1 to"},
        {"/warehouse/load", -1, "warehouse.load: is -1, expected 0 to"},
        {"/warehouse/spawnTime", -2.0, "warehouse.spawnTime: expected 0 to 3600 seconds"},
        {"/warehouse/spawnTime", "soon", "warehouse.spawnTime: expected a number"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that no earlier bad value can be the one reported.
        json doc = base;
        doc[json::json_pointer(c.pointer)] = c.value;
        // Stays empty when parsing succeeds. The search below then finds nothing, so a bad value
        // that is accepted fails the test as well.
        std::string fault;
        try {
            content::parseIsland(doc, "island.json");
        } catch (const content::ContentError& e) {
            fault = e.what();
        }
        // Only a part of the message is looked for, which lets the expected text stop before an
        // upper limit that may be retuned.
        EXPECT_NE(fault.find(c.expected), std::string::npos)
            << c.pointer << ": got '" << fault << "'";
    }
}

}  // namespace
