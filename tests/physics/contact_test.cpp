#include <gtest/gtest.h>

#include "tests/physics/physics_fixture.h"
#include "tests/testing/headless.h"

using namespace eng;
using namespace physics_test;
using testing_support::Headless;
using Strings = std::vector<std::string>;

namespace {

// A neighbour probe: on its first contact with "Ground" it notes the object and
// switches itself off.
class GroundProbe : public Component {
  public:
    void onTriggerEnter(Collider& other) override {
        // Probes of neighbouring tiles can share the same spot, and they carry no tag, so only a
        // tile ends the search.
        if (!other.gameObject().compareTag("Ground")) return;
        found.push_back(other.gameObject().name());
        // The probe leaves the world while its own contact is being delivered, so it gets no stay
        // or exit itself, while the ground still has to get its exit.
        gameObject().setActive(false);
    }
    Strings found;
};

struct ProbeCase {
    const char* name;
    bool probeJoinsFirst;  // which side the world delivers to first differs
};
// GoogleTest prints parameters through this function, so a failing case shows its name rather than
// raw bytes.
void PrintTo(const ProbeCase& c, std::ostream* os) {
    *os << c.name;
}

class ProbeOverGround : public ::testing::TestWithParam<ProbeCase> {};

}  // namespace

TEST_P(ProbeOverGround, EntersOnTheNextStepOnlyAndItsShutdownGivesTheGroundItsExit) {
    Headless h;
    GameObject* ground = nullptr;
    GameObject* probe = nullptr;
    h.load([&](Scene& s) {
        ground = &box(s, "tile", {0, 0, 0}, {2, 1, 2});
        ground->setTag("Ground");
        ground->addComponent<ContactLog>();
        // The tile's top is at 0.5 and the probe's bottom at 0.6 - 0.2 = 0.4, so they overlap by
        // 0.1 as soon as both are active.
        probe = &box(s, "probe", {0.5f, 0.6f, 0}, {0.4f, 0.4f, 0.4f}, true);
        probe->addComponent<ContactLog>();  // before the probe switches itself off
        probe->addComponent<GroundProbe>();
        probe->setActive(false);
        // With the ground off as well, the test can bring the probe in first and the ground after
        // it, which reverses the order in which they join the world.
        if (GetParam().probeJoinsFirst) ground->setActive(false);
    });
    h.frames(10);
    if (GetParam().probeJoinsFirst) {
        probe->setActive(true);
        ground->setActive(true);
    } else {
        probe->setActive(true);
    }
    auto& groundLog = *ground->getComponent<ContactLog>();
    auto& probeLog = *probe->getComponent<ContactLog>();
    const long stepsAtActivation = h.scene.time().fixedStepCount;

    // Frames of 1/60 s: not every frame has a physics step.
    while (h.scene.time().fixedStepCount == stepsAtActivation) {
        // Switching on delivers nothing by itself: the log has to stay empty until a physics step
        // has run, and the loop ends after the first frame that holds one.
        EXPECT_TRUE(probeLog.events.empty());
        h.frame();
    }
    EXPECT_EQ(probe->getComponent<GroundProbe>()->found, Strings{"tile"});
    ASSERT_EQ(probeLog.events.size(), 1u);
    // The logged step equals the count taken before the loop, so the enter came within the first
    // step, before the counter moved on.
    EXPECT_EQ(probeLog.events[0], (ContactLog::Event{"enter", "tile", stepsAtActivation}));
    EXPECT_FALSE(probe->activeSelf());

    h.frames(20);
    EXPECT_EQ(probeLog.events.size(), 1u) << "a deactivated probe hears nothing more";
    EXPECT_EQ(groundLog.transitions(), (Strings{"enter:probe", "exit:probe"}));
    EXPECT_EQ(groundLog.count("exit"), 1);
    EXPECT_EQ(world(h.scene).contactCount(), 0u);

    // Discovery runs again later: the probe finds the same ground anew.
    probe->setActive(true);
    h.frames(3);
    EXPECT_EQ(probe->getComponent<GroundProbe>()->found, (Strings{"tile", "tile"}));
}

// The lambda supplies the test name suffix, which GoogleTest requires to be unique and made of
// letters, digits and underscores; the names of further cases have to keep to that.
INSTANTIATE_TEST_SUITE_P(Physics, ProbeOverGround,
                         ::testing::Values(ProbeCase{"GroundFirst", false},
                                           ProbeCase{"ProbeFirst", true}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// Walks its object along +x at a fixed speed, in the per-frame step.
class Walker : public Component {
  public:
    // Scaled by the frame time, so speed is in units per second. Movement happens per frame while
    // contacts are found per physics step, so the world has to pick up the new position from the
    // transform.
    void update() override { transform().translate({speed * time().deltaTime, 0, 0}); }
    float speed = 4.0f;
};

struct WalkerCase {
    const char* name;
    bool body;     // kinematic rigidbody on the walker
    bool trigger;  // walker's own collider is a trigger
};
void PrintTo(const WalkerCase& c, std::ostream* os) {
    *os << c.name;
}

class WalkerOverTiles : public ::testing::TestWithParam<WalkerCase> {};

}  // namespace

TEST_P(WalkerOverTiles, EntersAndLeavesEachTileInOrder) {
    Headless h;
    GameObject* player = nullptr;
    std::vector<GameObject*> tiles;
    h.load([&](Scene& s) {
        for (int i = 0; i < 4; ++i) {
            // Tiles are 2 apart and 1.4 wide, leaving gaps of 0.6. The player is 0.4 wide, so it
            // leaves tile0 at x = 0.9 and enters tile1 at 1.1. At 4 units per second that is 0.05
            // s clear of both, enough for a step to record the exit first.
            GameObject& t =
                box(s, "tile" + std::to_string(i), {2.0f * i, 0, 0}, {1.4f, 1, 1.4f}, true);
            t.setTag("Ground");
            t.addComponent<ContactLog>();
            tiles.push_back(&t);
        }
        player = &s.createObject("player");
        player->transform().setPosition({-2, 0.5f, 0});
        player->addComponent<CapsuleCollider>(0.2f, 1.0f).setTrigger(GetParam().trigger);
        if (GetParam().body) player->addComponent<Rigidbody>().setKinematic(true);
        player->addComponent<ContactLog>();
        player->addComponent<Walker>();
    });
    h.runUntil([&] { return player->transform().position().x > 9.0f; });

    const Strings expected{"enter:tile0", "exit:tile0", "enter:tile1", "exit:tile1",
                           "enter:tile2", "exit:tile2", "enter:tile3", "exit:tile3"};
    EXPECT_EQ(player->getComponent<ContactLog>()->transitions(), expected);
    for (GameObject* t : tiles) {
        const auto& log = *t->getComponent<ContactLog>();
        EXPECT_EQ(log.transitions(), (Strings{"enter:player", "exit:player"})) << t->name();
        // 1.8 units of overlap at 4 units per second: about 22 steps of stay.
        EXPECT_GT(log.count("stay"), 15) << t->name();
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, WalkerOverTiles,
                         ::testing::Values(WalkerCase{"KinematicSolid", true, false},
                                           WalkerCase{"KinematicTrigger", true, true},
                                           WalkerCase{"NoBody", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Contacts, FallingBodyHitsTheGroundOnceWithNormalAndSpeed) {
    Headless h;
    GameObject* ground = nullptr;
    GameObject* ballObject = nullptr;
    h.load([&](Scene& s) {
        ground = &box(s, "ground", {0, -0.5f, 0}, {10, 1, 10});
        ground->addComponent<ContactLog>();
        ballObject = &ball(s, "ball", {0, 3.5f, 0}, 0.5f);  // falls 3 units
        ballObject->addComponent<Rigidbody>();
        ballObject->addComponent<ContactLog>();
    });
    auto& ballLog = *ballObject->getComponent<ContactLog>();
    auto& groundLog = *ground->getComponent<ContactLog>();
    ASSERT_TRUE(h.runUntil([&] { return ballLog.count("collision") > 0; }, 200));
    h.advance(2.0);  // resting on the ground: no further enters

    EXPECT_EQ(ballLog.transitions(), Strings{"collision:ground"});
    EXPECT_EQ(groundLog.transitions(), Strings{"collision:ball"});
    const Collision& onBall = ballLog.lastCollision;
    // A Collision describes the other side through gameObject and rigidbody, and its own side
    // through thisCollider. The ground has no body, hence the null below.
    EXPECT_EQ(onBall.gameObject, ground);
    EXPECT_EQ(onBall.rigidbody, nullptr);
    EXPECT_EQ(onBall.thisCollider, ballObject->getComponent<Collider>());
    EXPECT_NEAR(onBall.normal.y, 1.0f, 1e-3f);  // from the ground toward the ball
    EXPECT_NEAR(onBall.point.y, 0.0f, 0.05f);
    // Falling 3 units: about sqrt(2 g h) = 7.7 units per second, the ground rising
    // toward the ball as seen from it.
    EXPECT_NEAR(onBall.relativeVelocity.y, 7.7f, 0.4f);
    // The same hit seen from the ground: the normal points the other way, and the relative
    // velocity is the other object's minus one's own, so -7.7 - 0 here against 0 - (-7.7) on the
    // ball.
    const Collision& onGround = groundLog.lastCollision;
    EXPECT_EQ(onGround.rigidbody, ballObject->getComponent<Rigidbody>());
    EXPECT_NEAR(onGround.normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(onGround.relativeVelocity.y, -7.7f, 0.4f);
    EXPECT_NEAR(ballObject->transform().position().y, 0.5f, 0.02f);
}

TEST(Contacts, KinematicBodiesAndStaticCollidersRaiseNoCollisions) {
    Headless h;
    GameObject* mover = nullptr;
    h.load([&](Scene& s) {
        box(s, "ground", {0, -0.5f, 0}, {10, 1, 10}).addComponent<ContactLog>();
        // The mover is a solid box whose lower half lies inside the ground, and its path from x =
        // -3 to about +3 goes through the wall. Neither pair has a dynamic body, so overlap alone
        // must raise nothing.
        mover = &box(s, "mover", {-3, 0, 0}, {1, 1, 1});
        mover->addComponent<Rigidbody>().setKinematic(true);
        mover->addComponent<ContactLog>();
        mover->addComponent<Walker>();
        box(s, "wall", {0, 0, 0}, {0.2f, 2, 2}).addComponent<ContactLog>();
    });
    h.advance(1.5);
    EXPECT_GT(mover->transform().position().x, 2.0f);
    for (auto* log : h.scene.findObjectsOfType<ContactLog>()) {
        EXPECT_TRUE(log->events.empty()) << log->gameObject().name();
    }
}

TEST(Contacts, TriggerOnAChildOfABodyReachesBothObjects) {
    Headless h;
    GameObject* die = nullptr;
    GameObject* marker = nullptr;
    h.load([&](Scene& s) {
        box(s, "ground", {0, -0.5f, 0}, {10, 1, 10}, true);
        die = &box(s, "die", {0, 2, 0}, {1, 1, 1});
        die->addComponent<Rigidbody>();
        die->addComponent<ContactLog>();
        // The position is local to the die: the marker lies just below its underside, from 0.525
        // to 0.575 under the centre, and has no body of its own.
        marker = &box(s, "marker", {0, -0.55f, 0}, {0.8f, 0.05f, 0.8f}, true, die);
        marker->addComponent<ContactLog>();
    });
    // The ground is a trigger: the die falls through it.
    h.advance(1.5);
    EXPECT_LT(die->transform().position().y, -2.0f);
    const Strings throughGround{"enter:ground", "exit:ground"};
    // The die's own box and its marker both pass; the die's object hears both.
    EXPECT_EQ(marker->getComponent<ContactLog>()->transitions(), throughGround);
    // The order follows from the height of the die's centre: the marker enters at 0.575 and the
    // box at 0.5, then the marker leaves at -0.475 and the box at -1.5. Both are inside before
    // either is out.
    EXPECT_EQ(die->getComponent<ContactLog>()->transitions(),
              (Strings{"enter:ground", "enter:ground", "exit:ground", "exit:ground"}));
    // The marker follows the body without contacts with its own die.
    EXPECT_NEAR(marker->transform().position().y, die->transform().position().y - 0.55f, 1e-4f);
}

namespace {
enum class Removal { DisableCollider, DeactivateObject, DestroyObject };
struct RemovalCase {
    const char* name;
    Removal how;
};
void PrintTo(const RemovalCase& c, std::ostream* os) {
    *os << c.name;
}
class ColliderLeaving : public ::testing::TestWithParam<RemovalCase> {};
}  // namespace

TEST_P(ColliderLeaving, EndsItsContactsAndVanishesFromQueries) {
    Headless h;
    GameObject* zone = nullptr;
    GameObject* visitor = nullptr;
    h.load([&](Scene& s) {
        zone = &box(s, "zone", {0, 0, 0}, {2, 2, 2}, true);
        zone->addComponent<ContactLog>();
        visitor = &ball(s, "visitor", {0, 0, 0}, 0.3f);
        visitor->addComponent<ContactLog>();
    });
    h.frames(4);
    PhysicsWorld& w = world(h.scene);
    auto& zoneLog = *zone->getComponent<ContactLog>();
    ASSERT_EQ(zoneLog.transitions(), Strings{"enter:visitor"});
    const size_t objects = w.bulletObjectCount();
    // The DestroyObject case takes the component away, so the log is held by a reference that can
    // be tested before use instead of a plain pointer.
    Ref<ContactLog> visitorLog(visitor->getComponent<ContactLog>());

    switch (GetParam().how) {
        case Removal::DisableCollider:
            visitor->getComponent<Collider>()->setEnabled(false);
            break;
        case Removal::DeactivateObject:
            visitor->setActive(false);
            break;
        case Removal::DestroyObject:
            h.scene.destroy(*visitor);
            break;
    }
    h.frame();  // a destroy lands at the end of the frame
    EXPECT_EQ(zoneLog.transitions(), (Strings{"enter:visitor", "exit:visitor"}));
    if (visitorLog) {
        // The side that leaves gets no exit of its own; only the zone is told. This is why the
        // visitor's log shows two enters in a row after it comes back.
        EXPECT_EQ(visitorLog->transitions(), Strings{"enter:zone"});
    }
    EXPECT_EQ(w.colliderCount(), 1u);
    EXPECT_EQ(w.bulletObjectCount(), objects - 1);
    EXPECT_EQ(w.contactCount(), 0u);
    EXPECT_TRUE(w.overlapSphere({0, 0, 0}, 0.1f, ~0, true).size() == 1u);  // the zone alone
    // The last argument says whether triggers count. The zone is a trigger and still lies under
    // the ray, so a miss with false shows that the solid visitor is gone.
    EXPECT_FALSE(w.raycast({{0, 5, 0}, {0, -1, 0}}, kFloatMax, ~0, false).has_value());
    const size_t stays = zoneLog.events.size();
    h.frames(6);
    EXPECT_EQ(zoneLog.events.size(), stays) << "no stays after the exit";

    if (GetParam().how == Removal::DestroyObject) return;
    // Coming back is a new contact.
    if (GetParam().how == Removal::DisableCollider) {
        visitor->getComponent<Collider>()->setEnabled(true);
    } else {
        visitor->setActive(true);
    }
    h.frames(3);
    EXPECT_EQ(zoneLog.transitions(), (Strings{"enter:visitor", "exit:visitor", "enter:visitor"}));
    EXPECT_EQ(visitorLog->transitions(), (Strings{"enter:zone", "enter:zone"}));
}

INSTANTIATE_TEST_SUITE_P(Physics, ColliderLeaving,
                         ::testing::Values(RemovalCase{"DisableCollider", Removal::DisableCollider},
                                           RemovalCase{"DeactivateObject",
                                                       Removal::DeactivateObject},
                                           RemovalCase{"DestroyObject", Removal::DestroyObject}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {
// Destroys the other side's object from inside its hook.
class Destroyer : public Component {
  public:
    // The destroy takes effect at the end of the frame, so the other object is still there for
    // hooks that run after this one.
    void onTriggerEnter(Collider& other) override { scene().destroy(other.gameObject()); }
};
}  // namespace

TEST(Contacts, HooksMayDestroyWhatTheyTouch) {
    Headless h;
    GameObject* zone = nullptr;
    h.load([&](Scene& s) {
        zone = &box(s, "zone", {0, 0, 0}, {4, 1, 4}, true);
        zone->addComponent<Destroyer>();
        zone->addComponent<ContactLog>();
        for (int i = 0; i < 3; ++i) {
            GameObject& coin = ball(s, "coin", {-1.0f + i, 0, 0}, 0.2f, true);
            coin.addComponent<ContactLog>();
        }
    });
    h.frames(4);
    EXPECT_TRUE(h.scene.findObjectsOfType<SphereCollider>().empty());
    // All three enters come before the first exit, because the coins overlap the zone from the
    // start and the destroys wait for the end of the frame.
    EXPECT_EQ(
        zone->getComponent<ContactLog>()->transitions(),
        (Strings{"enter:coin", "enter:coin", "enter:coin", "exit:coin", "exit:coin", "exit:coin"}));
    EXPECT_EQ(world(h.scene).colliderCount(), 1u);
}

namespace {
// Notes the hooks of an object that does not survive the test's reload.
class ExternalLog : public Component {
  public:
    explicit ExternalLog(Strings& out) : out_(out) {}
    void onTriggerEnter(Collider& o) override { out_.push_back("enter:" + o.gameObject().name()); }
    void onTriggerExit(Collider& o) override { out_.push_back("exit:" + o.gameObject().name()); }

  private:
    Strings& out_;
};
}  // namespace

TEST(Contacts, ReloadEndsContactsWithWhatGoesAndKeepsTheSurvivors) {
    // Declared before the Headless, so it is destroyed after the scene whose component holds a
    // reference to it.
    Strings zoneEvents;
    Headless h;
    GameObject* keeper = nullptr;
    h.load([&](Scene& s) {
        box(s, "zone", {0, 0, 0}, {2, 2, 2}, true).addComponent<ExternalLog>(zoneEvents);
        // A reload runs this loader again. The keeper is still there from the first run, and
        // making another would give the scene two.
        if (!keeper) {
            keeper = &ball(s, "keeper", {0, 0, 0}, 0.3f);
            keeper->addComponent<ContactLog>();
            keeper->setDontDestroyOnLoad(true);
        }
    });
    h.frames(3);
    auto& keeperLog = *keeper->getComponent<ContactLog>();
    ASSERT_EQ(keeperLog.transitions(), Strings{"enter:zone"});
    ASSERT_EQ(zoneEvents, Strings{"enter:keeper"});

    h.scene.reload();
    PhysicsWorld& w = world(h.scene);
    EXPECT_EQ(w.colliderCount(), 2u);  // the new zone and the keeper
    EXPECT_EQ(w.bulletObjectCount(), 2u);
    EXPECT_EQ(w.contactCount(), 0u);
    EXPECT_EQ(keeperLog.transitions(), (Strings{"enter:zone", "exit:zone"}));
    EXPECT_EQ(zoneEvents, Strings{"enter:keeper"}) << "what goes hears nothing on its way out";

    h.frames(3);  // the new zone meets the survivor afresh
    EXPECT_EQ(keeperLog.transitions(), (Strings{"enter:zone", "exit:zone", "enter:zone"}));
    EXPECT_EQ(zoneEvents, (Strings{"enter:keeper", "enter:keeper"}));
}

namespace {
enum class Floor { Static, Kinematic, Dynamic };
struct FloorCase {
    const char* name;
    Floor floor;
};
void PrintTo(const FloorCase& c, std::ostream* os) {
    *os << c.name;
}
class LandingOn : public ::testing::TestWithParam<FloorCase> {};
}  // namespace

// Parts of bodies are told apart: each foot lands on its own pad, whatever the
// pads are made of.
TEST_P(LandingOn, EachPartOfABodyIsReportedByName) {
    Headless h;
    GameObject* body = nullptr;
    GameObject* pads[2] = {};
    h.load([&](Scene& s) {
        for (int i = 0; i < 2; ++i) {
            pads[i] = &box(s, i == 0 ? "padL" : "padR", {i == 0 ? -2.0f : 2.0f, 0, 0}, {2, 1, 2});
            pads[i]->addComponent<ContactLog>();
            if (GetParam().floor == Floor::Kinematic) {
                pads[i]->addComponent<Rigidbody>().setKinematic(true);
            } else if (GetParam().floor == Floor::Dynamic) {
                Rigidbody& rb = pads[i]->addComponent<Rigidbody>();
                rb.setUseGravity(false);
                // A heavy pad without gravity stays almost in place when the walker lands, so the
                // height check below holds for this case too.
                rb.setMass(1000.0f);
            }
        }
        body = &s.createObject("walker");
        body->transform().setPosition({0, 2, 0});
        body->addComponent<Rigidbody>();
        body->addComponent<ContactLog>();
        // The feet have no body of their own and act as parts of the walker's, yet each has its
        // own log, and a pad has to report the foot's name instead of the walker's.
        box(s, "left", {-2, 0, 0}, {0.5f, 0.5f, 0.5f}, false, body).addComponent<ContactLog>();
        box(s, "right", {2, 0, 0}, {0.5f, 0.5f, 0.5f}, false, body).addComponent<ContactLog>();
    });
    h.advance(1.5);
    EXPECT_EQ(pads[0]->getComponent<ContactLog>()->transitions(), Strings{"collision:left"});
    EXPECT_EQ(pads[1]->getComponent<ContactLog>()->transitions(), Strings{"collision:right"});
    EXPECT_EQ(h.scene.find("left")->getComponent<ContactLog>()->transitions(),
              Strings{"collision:padL"});
    const auto both = body->getComponent<ContactLog>()->transitions();
    // The test does not fix which foot is reported first, so the body's list is searched instead
    // of compared in order.
    EXPECT_EQ(both.size(), 2u);
    EXPECT_NE(std::find(both.begin(), both.end(), "collision:padL"), both.end());
    EXPECT_NE(std::find(both.begin(), both.end(), "collision:padR"), both.end());
    EXPECT_NEAR(body->transform().position().y, 0.75f, 0.05f) << "standing on both pads";
}

INSTANTIATE_TEST_SUITE_P(Physics, LandingOn,
                         ::testing::Values(FloorCase{"Static", Floor::Static},
                                           FloorCase{"Kinematic", Floor::Kinematic},
                                           FloorCase{"Dynamic", Floor::Dynamic}),
                         [](const auto& info) { return std::string(info.param.name); });

// The board's neighbour discovery: every probe of a grid of tiles switches on
// at once and most switch off inside their first enter, so the world lets go
// of hundreds of colliders in one step. Each probe must find its neighbour
// exactly once, each tile hear one enter and one exit per probe over it, and
// a second round must find the same, with nothing left over from the first.
// The larger grid switches on enough probes at once for the broadphase to find
// their pairs in one pass during the step instead of one query per probe.
class ProbeGrid : public ::testing::TestWithParam<int> {};

TEST_P(ProbeGrid, SwitchingOffTogetherFindsItsNeighboursEveryRound) {
    const int kSide = GetParam();
    Headless h;
    std::vector<GameObject*> tiles, probes;
    h.load([&](Scene& s) {
        const vec3 offsets[4] = {{-2, 0, 0}, {2, 0, 0}, {0, 0, 2}, {0, 0, -2}};
        for (int r = 0; r < kSide; ++r) {
            for (int c = 0; c < kSide; ++c) {
                const std::string name = std::to_string(r) + "," + std::to_string(c);
                GameObject& tile = box(s, name, {c * 2.0f, 0, r * 2.0f}, {1.9f, 1, 1.9f}, true);
                tile.setTag("Ground");
                tile.addComponent<ContactLog>();
                tiles.push_back(&tile);
                for (const vec3& o : offsets) {
                    GameObject& p = box(s, "probe", o + vec3(0, 0.5f, 0), vec3(0.4f), true, &tile);
                    p.addComponent<GroundProbe>();
                    p.setActive(false);
                    probes.push_back(&p);
                }
            }
        }
    });
    PhysicsWorld& w = world(h.scene);
    h.frames(3);
    const size_t idle = w.bulletObjectCount();
    const int kInside = 4 * kSide * (kSide - 1);  // probes over a neighbour
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        for (GameObject* p : probes) p->setActive(true);
        h.frames(4);
        int found = 0, stillOn = 0;
        for (GameObject* p : probes) {
            const Strings& f = p->getComponent<GroundProbe>()->found;
            EXPECT_LE(f.size(), static_cast<size_t>(round));
            found += static_cast<int>(f.size());
            stillOn += p->activeSelf() ? 1 : 0;
        }
        EXPECT_EQ(found, round * kInside);
        EXPECT_EQ(stillOn, 4 * kSide * kSide - kInside);  // the edge probes
        EXPECT_EQ(w.bulletObjectCount(), idle + static_cast<size_t>(stillOn));
        int enters = 0, exits = 0;
        for (GameObject* t : tiles) {
            const ContactLog& log = *t->getComponent<ContactLog>();
            enters += log.count("enter");
            exits += log.count("exit");
        }
        EXPECT_EQ(enters, round * kInside);
        EXPECT_EQ(exits, round * kInside);
        EXPECT_EQ(w.contactCount(), 0u);
        for (GameObject* p : probes) p->setActive(false);
        h.frames(2);
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, ProbeGrid, ::testing::Values(6, 12),
                         [](const auto& info) { return "Side" + std::to_string(info.param); });

// A solid collider switched off among many others still lets what rests on it
// fall: the batch does not keep it in the world.
TEST(Contacts, ABodyFallsWhenItsFloorLeavesAmongManyOthers) {
    Headless h;
    GameObject* ball = nullptr;
    std::vector<GameObject*> floors;
    h.load([&](Scene& s) {
        for (int i = 0; i < 40; ++i) {
            floors.push_back(&box(s, "floor", {i * 3.0f, 0, 0}, {2, 1, 2}));
        }
        // The local variable hides the helper function of the same name, so the call needs its
        // namespace.
        ball = &physics_test::ball(s, "ball", {0, 1.0f, 0}, 0.5f);
        ball->addComponent<Rigidbody>();
    });
    h.advance(3.0);
    // A sleeping body is the hard case: it is no longer moved by the simulation, so removing the
    // floor has to wake it, or it would hang in the air.
    ASSERT_TRUE(ball->getComponent<Rigidbody>()->isSleeping());
    const float rest = ball->transform().position().y;
    for (GameObject* f : floors) f->setActive(false);
    h.advance(0.5);
    // Half a second of free fall is about 1.2 units, well over the 0.5 asked for.
    EXPECT_LT(ball->transform().position().y, rest - 0.5f);
}

namespace {

// Hears enters and exits only, so the world has no stays to give it.
class EnterExitLog : public Component {
  public:
    void onTriggerEnter(Collider& other) override { events.push_back("enter:" + other.gameObject().name()); }
    void onTriggerExit(Collider& other) override { events.push_back("exit:" + other.gameObject().name()); }
    Strings events;
};

}  // namespace

// Two static colliders that do not move cannot change their contact, so the
// world stops looking at them; what they hear must stay exactly the same.
TEST(Contacts, StaticPairsAtRestKeepTheirStaysInOrderAndPartWhenOneMoves) {
    Headless h;
    GameObject *zone = nullptr, *rock = nullptr, *walker = nullptr, *pad = nullptr, *slab = nullptr;
    h.load([&](Scene& s) {
        zone = &box(s, "zone", {0, 0, 0}, {10, 2, 10}, true);
        zone->addComponent<ContactLog>();
        rock = &box(s, "rock", {2, 0, 2}, {1, 1, 1});
        walker = &s.createObject("walker");
        walker->transform().setPosition({-2, 0, -2});
        walker->addComponent<Rigidbody>().setKinematic(true);
        walker->addComponent<BoxCollider>(vec3(0.5f));
        // A pair where nobody listens for stays.
        pad = &box(s, "pad", {30, 0, 0}, {2, 1, 2}, true);
        pad->addComponent<EnterExitLog>();
        slab = &box(s, "slab", {30, 0, 0}, {1, 1, 1});
    });
    h.frames(60);  // 50 steps
    auto& zoneLog = *zone->getComponent<ContactLog>();
    const long steps = h.scene.time().fixedStepCount;
    // The rock rests in the zone; the walker is scanned, since it moves.
    for (int i = 0; i < 30; ++i) {
        walker->transform().setPosition({-2.0f + 0.02f * i, 0, -2});
        h.frame();
    }
    std::vector<std::string> staysPerStep;
    for (const auto& e : zoneLog.events) {
        if (e.step >= steps && e.kind == "stay") staysPerStep.push_back(e.other);
    }
    const long later = h.scene.time().fixedStepCount - steps;
    ASSERT_EQ(static_cast<long>(staysPerStep.size()), 2 * later);
    for (size_t i = 0; i < staysPerStep.size(); i += 2) {
        // Registration order decides, as for every stay: the rock joined before the walker.
        EXPECT_EQ(staysPerStep[i], "rock") << i;
        EXPECT_EQ(staysPerStep[i + 1], "walker") << i;
    }
    EXPECT_EQ(zoneLog.count("enter", "rock"), 1);
    EXPECT_EQ(zoneLog.count("stay", "rock"), h.scene.time().fixedStepCount - zoneLog.events[0].step - 1);

    // A listener added to a resting pair hears its stays from the next step on.
    auto& padLog = *pad->getComponent<EnterExitLog>();
    EXPECT_EQ(padLog.events, Strings{"enter:slab"});
    auto& late = slab->addComponent<ContactLog>();
    const long added = h.scene.time().fixedStepCount;
    h.frames(6);
    EXPECT_EQ(late.count("stay", "pad"), h.scene.time().fixedStepCount - added);
    EXPECT_GE(late.count("stay", "pad"), 4);

    // Moving one side wakes the pair: it parts, and meets again when put back.
    slab->transform().setPosition({40, 0, 0});
    h.frames(3);
    slab->transform().setPosition({30.5f, 0, 0});
    h.frames(3);
    EXPECT_EQ(padLog.events, (Strings{"enter:slab", "exit:slab", "enter:slab"}));
    EXPECT_EQ(late.transitions(), (std::vector<std::string>{"exit:pad", "enter:pad"}));
    // Growing the slab out of the pad without moving it is a change too.
    slab->getComponent<BoxCollider>()->setCenter({20, 0, 0});
    h.frames(3);
    EXPECT_EQ(padLog.events.back(), "exit:slab");
    EXPECT_EQ(world(h.scene).contactCount(), 2u);  // the zone with the rock and the walker
}

namespace {

struct EdgeCase {
    const char* name;
    quat turn;
};
void PrintTo(const EdgeCase& c, std::ostream* os) {
    *os << c.name;
}

class FixedPairEdges : public ::testing::TestWithParam<EdgeCase> {};

}  // namespace

// Two boxes without a body are answered by the world itself, a box on a body by
// Bullet's narrow phase. Brought to the edge of a trigger step by step, a
// static box must meet and part exactly where the same box on a kinematic body
// does: it meets when it touches, and parts as soon as it is a hair apart.
TEST_P(FixedPairEdges, MeetAndPartWhereBulletDoes) {
    const auto run = [&](bool kinematic) {
        Headless h;
        GameObject* thing = nullptr;
        GameObject* zone = nullptr;
        h.load([&](Scene& s) {
            zone = &box(s, "zone", {0, 0, 0}, {2, 2, 2}, true);
            zone->addComponent<EnterExitLog>();
            thing = &s.createObject("thing");
            thing->transform().setPositionAndRotation({6, 0, 0}, GetParam().turn);
            thing->addComponent<BoxCollider>(vec3(1.0f));
            if (kinematic) thing->addComponent<Rigidbody>().setKinematic(true);
        });
        h.frames(3);
        // How far the box reaches toward the zone from its centre: its nearest
        // corner, well inside the zone's face.
        const glm::mat3 axes = glm::mat3_cast(GetParam().turn);
        const float reach =
            0.5f * (std::abs(axes[0].x) + std::abs(axes[1].x) + std::abs(axes[2].x));
        Strings seen;
        for (const float gap : {-0.05f, 0.004f, -0.001f, 0.3f, 0.004f, -0.02f}) {
            thing->transform().setPosition({1.0f + reach + gap, 0, 0});
            h.frames(3);
            seen.push_back(std::to_string(gap) + ":" +
                           std::to_string(zone->getComponent<EnterExitLog>()->events.size()));
        }
        return std::make_pair(seen, zone->getComponent<EnterExitLog>()->events);
    };
    const auto fixed = run(false);
    const auto moving = run(true);
    EXPECT_EQ(fixed.first, moving.first);
    EXPECT_EQ(fixed.second,
              (Strings{"enter:thing", "exit:thing", "enter:thing", "exit:thing", "enter:thing"}));
}

INSTANTIATE_TEST_SUITE_P(Physics, FixedPairEdges,
                         ::testing::Values(EdgeCase{"Box", quat(1, 0, 0, 0)},
                                           EdgeCase{"TurnedBox",
                                                    glm::normalize(quat(0.9f, 0.2f, 0.3f, 0.1f))}),
                         [](const auto& info) { return std::string(info.param.name); });

// When hundreds of probes switch on at once, those far from any body wait for
// their Bullet objects until the next catch-up. A body standing on a probe at
// that moment still meets it in the same step, and a probe that stays on is
// met by a body that walks onto it later.
TEST(Contacts, ProbesSwitchedOnTogetherMeetBodiesNowAndLater) {
    constexpr int kSide = 12;  // 576 probes: enough to switch on as a batch
    Headless h;
    std::vector<GameObject*> probes;
    GameObject* stander = nullptr;
    GameObject* walker = nullptr;
    h.load([&](Scene& s) {
        const vec3 offsets[4] = {{-2, 0, 0}, {2, 0, 0}, {0, 0, 2}, {0, 0, -2}};
        for (int r = 0; r < kSide; ++r) {
            for (int c = 0; c < kSide; ++c) {
                GameObject& tile = box(s, "tile", {c * 2.0f, 0, r * 2.0f}, {1.9f, 1, 1.9f}, true);
                tile.setTag("Ground");
                for (const vec3& o : offsets) {
                    GameObject& p = box(s, "probe", o + vec3(0, 0.5f, 0), vec3(0.4f), true, &tile);
                    p.addComponent<GroundProbe>();
                    p.setActive(false);
                    probes.push_back(&p);
                }
            }
        }
        const auto body = [&](const char* name, vec3 at) {
            GameObject& o = s.createObject(name);
            o.transform().setPosition(at);
            o.addComponent<Rigidbody>().setKinematic(true);
            o.addComponent<BoxCollider>(vec3(0.3f));
            o.addComponent<ContactLog>();
            return &o;
        };
        stander = body("stander", {4, 0.5f, 4});  // where four probes land
        walker = body("walker", {100, 0.5f, 100});
        // Two probes over each other, far from everything.
        for (const char* name : {"loner", "twin"}) {
            GameObject& p = box(s, name, {-50, 0.5f, -50}, vec3(0.4f), true);
            p.addComponent<ContactLog>();
            p.setActive(false);
            probes.push_back(&p);
        }
    });
    h.frames(3);
    for (GameObject* p : probes) p->setActive(true);
    const long before = h.scene.time().fixedStepCount;
    while (h.scene.time().fixedStepCount == before) h.frame();
    const ContactLog& standerLog = *stander->getComponent<ContactLog>();
    EXPECT_EQ(standerLog.count("enter", "probe"), 4);
    EXPECT_EQ(standerLog.count("exit", "probe"), 4);  // they switched off on the ground
    for (const auto& e : standerLog.events) {
        if (e.other == "probe") {
            EXPECT_EQ(e.step, before) << e.kind;
        }
    }

    // The two meet in that step, hold while neither moves (also once their
    // Bullet objects are made), and part when one moves away.
    GameObject* loner = probes[probes.size() - 2];
    const ContactLog& lonerLog = *loner->getComponent<ContactLog>();
    ASSERT_EQ(lonerLog.transitions(), Strings{"enter:twin"});
    EXPECT_EQ(lonerLog.events[0].step, before);
    h.frames(6);
    EXPECT_EQ(lonerLog.transitions(), Strings{"enter:twin"});
    EXPECT_GE(lonerLog.count("stay", "twin"), 4);
    loner->transform().setPosition({-60, 0.5f, -50});
    h.frames(3);
    EXPECT_EQ(lonerLog.transitions(), (Strings{"enter:twin", "exit:twin"}));

    // The probes off the edge of the grid stay on; walk onto one.
    GameObject* edge = nullptr;
    for (GameObject* p : probes) {
        if (p->activeSelf() && p->name() == "probe") edge = p;
    }
    ASSERT_NE(edge, nullptr);
    walker->transform().setPosition(edge->transform().position());
    const long moved = h.scene.time().fixedStepCount;
    while (h.scene.time().fixedStepCount == moved) h.frame();
    const ContactLog& walkerLog = *walker->getComponent<ContactLog>();
    ASSERT_EQ(walkerLog.transitions(), Strings{"enter:probe"});
    EXPECT_EQ(walkerLog.events[0].step, moved);
    // And a ray finds the edge probes as soon as they are on.
    const auto hit =
        world(h.scene).raycast({edge->transform().position() + vec3(0, 5, 0), {0, -1, 0}});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, edge->getComponent<BoxCollider>());
}

namespace {

// Notes every trigger hook of its object in one list shared by the whole
// scene, so that the order across objects shows.
class SharedLog : public Component {
  public:
    explicit SharedLog(Strings& out) : out_(out) {}
    void onTriggerEnter(Collider& o) override { note("enter", o); }
    void onTriggerStay(Collider& o) override { note("stay", o); }
    void onTriggerExit(Collider& o) override { note("exit", o); }

  private:
    void note(const char* kind, Collider& o) {
        out_.push_back(std::to_string(time().fixedStepCount) + " " + gameObject().name() + " " +
                       kind + " " + o.gameObject().name());
    }
    Strings& out_;
};

// A probe that, on its ground, switches that whole tile off instead of itself.
class TileBreaker : public Component {
  public:
    void onTriggerEnter(Collider& other) override {
        if (other.gameObject().compareTag("Ground")) other.gameObject().setActive(false);
    }
};

}  // namespace

// Hundreds of colliders switched on together take the world's batch path
// (their pairs are met in the step, not one query each); a few take the
// plain one. What a small board hears must not depend on which: the same
// events, in the same order across objects, in the same steps, whether or
// not 300 far-away probes switch on with it. The board has what the game's
// has: tiles of a "Ground" trigger and a solid top, both heard; probes that
// switch off on their ground; a probe that switches off the tile it lands
// on, taking that tile's own probes with it in mid-delivery; and a walker
// that arrives in the same frame.
TEST(Contacts, ProbesAmongManyHearWhatTheyHearAlone) {
    const auto run = [&](bool withCrowd) {
        Strings log;
        Headless h;
        std::vector<GameObject*> switchOn;
        h.load([&](Scene& s) {
            const vec3 offsets[4] = {{-2, 0, 0}, {2, 0, 0}, {0, 0, 2}, {0, 0, -2}};
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 3; ++c) {
                    const std::string at = std::to_string(r) + "," + std::to_string(c);
                    GameObject& tile =
                        box(s, "tile" + at, {c * 2.0f, 0, r * 2.0f}, {1.9f, 1, 1.9f}, true);
                    tile.setTag("Ground");
                    tile.addComponent<SharedLog>(log);
                    GameObject& top =
                        box(s, "top" + at, {0, 0.45f, 0}, {1.9f, 0.1f, 1.9f}, false, &tile);
                    top.addComponent<SharedLog>(log);
                    for (int k = 0; k < 4; ++k) {
                        GameObject& p = box(s, "probe" + at + "/" + std::to_string(k),
                                            offsets[k] + vec3(0, 0.5f, 0), vec3(0.4f), true, &tile);
                        p.addComponent<SharedLog>(log);
                        if (r == 0 && c == 0 && k == 1) {
                            p.addComponent<TileBreaker>();
                        } else {
                            p.addComponent<GroundProbe>();
                        }
                        p.setActive(false);
                        switchOn.push_back(&p);
                    }
                }
            }
            GameObject& walker = s.createObject("walker");
            walker.transform().setPosition({2, 0.5f, 2});
            walker.addComponent<Rigidbody>().setKinematic(true);
            walker.addComponent<BoxCollider>(vec3(0.3f));
            walker.addComponent<SharedLog>(log);
            walker.setActive(false);
            switchOn.push_back(&walker);
            if (withCrowd) {
                for (int i = 0; i < 300; ++i) {
                    GameObject& far = box(s, "far", {1000.0f + 3.0f * i, 0, 0}, vec3(0.4f), true);
                    far.addComponent<GroundProbe>();
                    far.setActive(false);
                    // Half before the board's, half after: ids on both sides.
                    switchOn.insert(i % 2 == 0 ? switchOn.begin() : switchOn.end(), &far);
                }
            }
        });
        h.frames(3);
        for (GameObject* o : switchOn) o->setActive(true);
        h.frames(6);
        return log;
    };
    const Strings alone = run(false);
    EXPECT_EQ(run(true), alone);
}

// A board built by the load is caught up when the load ends, before the first
// frame; the first frame's start steps may still switch some of it off, move
// it, or switch more on before the first step. What the board hears must not
// depend on that: the same board with everything switched on only after the
// load hears the same, in the same steps.
TEST(Contacts, ABoardCaughtUpAtLoadHearsWhatOneSwitchedOnLaterHears) {
    const auto run = [&](bool onAtLoad) {
        Strings log;
        Headless h;
        std::vector<GameObject*> board;
        GameObject* walker = nullptr;
        h.load([&](Scene& s) {
            for (int i = 0; i < 300; ++i) {
                GameObject& tile =
                    box(s, "tile" + std::to_string(i), {2.0f * i, 0, 0}, {1.9f, 1, 1.9f}, true);
                tile.setTag("Ground");
                tile.addComponent<SharedLog>(log);
                GameObject& probe =
                    box(s, "probe" + std::to_string(i), {2.0f, 0.5f, 0}, vec3(0.4f), true, &tile);
                probe.addComponent<SharedLog>(log);
                probe.addComponent<GroundProbe>();
                board.push_back(&tile);
            }
            walker = &s.createObject("walker");
            walker->transform().setPosition({0, 30, 0});
            walker->addComponent<Rigidbody>().setKinematic(true);
            walker->addComponent<BoxCollider>(vec3(0.3f));
            walker->addComponent<SharedLog>(log);
            if (!onAtLoad) {
                for (GameObject* t : board) t->setActive(false);
                walker->setActive(false);
            }
        });
        // In the order the load made them, so that every collider has the
        // same place among the others either way.
        if (!onAtLoad) {
            for (GameObject* t : board) t->setActive(true);
            walker->setActive(true);
        }
        // As a start step would, before the first step: a tile leaves (its
        // slot goes to a newcomer), another moves under the walker, which
        // comes down onto it.
        board[7]->setActive(false);
        box(h.scene, "late", {2.0f * 7, 0, 0}, {1.9f, 1, 1.9f}, true).setTag("Ground");
        board[20]->transform().setPosition({0, 0, 10});
        walker->transform().setPosition({0, 0.5f, 10});
        h.frames(6);
        return log;
    };
    const Strings later = run(false);
    EXPECT_FALSE(later.empty());
    const Strings atLoad = run(true);
    // The first event that differs, rather than two long lists.
    const size_t n = std::min(atLoad.size(), later.size());
    size_t i = 0;
    while (i < n && atLoad[i] == later[i]) ++i;
    EXPECT_EQ(i, n) << "at load: " << atLoad[i] << ", switched on later: " << later[i];
    EXPECT_EQ(atLoad.size(), later.size());
}
