/*
 * Exercises the static game helpers for coins, lists, object pools, searches, see-through walls
 * and screen positions. Most tests build a headless scene, call a helper and then read the effect
 * from the key-value store, the list passed in or the components. Random helpers are checked
 * either by drawing many times and collecting the results, or by replaying the same seed beside
 * them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "engine/motion/animation.h"
#include "engine/motion/animation_clip.h"
#include "engine/motion/particle_effect.h"
#include "engine/physics/box_collider.h"
#include "engine/services/key_value_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/view/camera.h"
#include "engine/view/mesh_renderer.h"
#include "game/util/event_trigger.h"
#include "game/util/extensions.h"
#include "tests/testing/headless.h"
#include "tests/ui/ui_fixture.h"

using game::Extensions;
using namespace eng;

namespace {

// Each test gets its own fixture, and so its own scene and store, which keeps saved coins from
// leaking between tests.
struct Coins : ::testing::Test {
    testing_support::Headless h;
    KeyValueStore& kv() { return h.scene.system<KeyValueStore>(); }
};

}  // namespace

TEST_F(Coins, ScoreAddStaysInItsRangeAddsWhatItReturnsAndReachesBothEnds) {
    // 2 x 1 + 100 + 30 up to 3 x 1 + 149 + 49.
    std::set<int> seen;
    int total = 0;
    for (int i = 0; i < 3000; ++i) {
        const int got = Extensions::ScoreAdd(h.scene, 1.0f);
        ASSERT_GE(got, 132);
        ASSERT_LE(got, 201);
        seen.insert(got);
        total += got;
    }
    // The store must hold the sum of the returned values, so what is returned is exactly what was
    // added.
    EXPECT_EQ(kv().getInt("Coins", 0), total);
    // The low end needs 2, 100 and 30 drawn together, the high end 3, 149 and 49.
    EXPECT_TRUE(seen.count(132) && seen.count(201));
}

TEST_F(Coins, ScoreAddRoundsTheScaledDrawHalfToEven) {
    // Multipliers that make exact halves (3 x 0.5 + b ends in .5): those go
    // to the even neighbour. A second generator with the same seed tells each
    // draw in advance.
    for (float multiplier : {0.5f, 2.5f, 1.25f}) {
        Random replay(7);
        // Both generators restart from one seed for every multiplier, so they stay in step.
        h.scene.random().seed(7);
        for (int i = 0; i < 200; ++i) {
            // The three draws must come in the helper's own order with the same bounds, or the
            // replay drifts apart. Upper bounds are exclusive: a is 2 or 3, b is 100 to 149 and
            // extra is 30 to 49.
            const int a = replay.range(2, 4);
            const int b = replay.range(100, 150);
            const int extra = replay.range(30, 50);
            const float raw = static_cast<float>(a) * multiplier + static_cast<float>(b);
            const double whole = std::floor(raw);
            int c = static_cast<int>(whole);
            // A half goes up only from an odd number. With 3 x 0.5 + 100 = 101.5 the result is
            // 102, and with 3 x 0.5 + 101 = 102.5 it is also 102. The extra is added after
            // rounding, so it plays no part in choosing the even neighbour.
            if (raw - whole > 0.5 || (raw - whole == 0.5 && c % 2 != 0)) ++c;
            ASSERT_EQ(Extensions::ScoreAdd(h.scene, multiplier), c + extra)
                << "multiplier " << multiplier << " a " << a << " b " << b;
        }
    }
}

TEST_F(Coins, ScoreAdderAddsToTheSavedTotal) {
    kv().setInt("Coins", 40);
    Extensions::ScoreAdder(h.scene, 25);
    // Negative amounts are taken off the total: 40 + 25 - 5 = 60.
    Extensions::ScoreAdder(h.scene, -5);
    EXPECT_EQ(kv().getInt("Coins", 0), 60);
}

TEST_F(Coins, BestScoreBadge) {
    struct Case {
        int coins;
        std::optional<int> best;  // absent: never saved
        bool gameOver;
        bool shown;
        int bestAfter;
    };
    const Case cases[] = {
        {50, 80, false, false, 80},  // below the best: hidden, best kept
        {50, 80, true, false, 80},
        {80, 80, false, true, 80},  // equal counts as a best
        {120, 80, false, true, 120},
        {120, 80, true, false, 120},  // game over: stored but not shown
        {0, std::nullopt, false, true, 0},
    };
    for (const Case& c : cases) {
        // A new scene for each case, so a best saved by one case cannot stand in for the one that
        // must be absent.
        testing_support::Headless fresh;
        GameObject* badge = nullptr;
        fresh.load([&](Scene& s) { badge = &s.createObject("badge"); });
        KeyValueStore& store = fresh.scene.system<KeyValueStore>();
        store.setInt("Coins", c.coins);
        if (c.best) store.setInt("HighCoins", *c.best);
        // Starts in the opposite state, so a helper that leaves the badge alone fails every case.
        badge->setActive(!c.shown);
        Extensions::GetHighScore(*badge, c.gameOver);
        EXPECT_EQ(badge->activeSelf(), c.shown) << "coins " << c.coins;
        // The default of -1 tells a missing key from a saved 0, which the last case expects to be
        // written.
        EXPECT_EQ(store.getInt("HighCoins", -1), c.bestAfter) << "coins " << c.coins;
    }
}

TEST_F(Coins, RandomNumNeverGivesTheSavedLevelAndCoversTheRest) {
    // The range includes min and excludes max: 0 to 3 with level 1 leaves 0 and 2.
    struct Case {
        int min, max;
        std::optional<int> level;  // absent: never saved, which reads as 0
        std::set<int> values;
    };
    const Case cases[] = {
        {0, 3, 1, {0, 2}},
        {0, 3, std::nullopt, {1, 2}},
        {5, 8, 1, {5, 6, 7}},  // the level outside the range changes nothing
        {3, 4, 0, {3}},
    };
    for (const Case& c : cases) {
        if (c.level) {
            kv().setInt("Level", *c.level);
        } else {
            // Removes the level left by the case before, so that the default of 0 is what gets
            // excluded.
            kv().deleteKey("Level");
        }
        std::set<int> seen;
        // With at most three possible values, 300 draws make it practically certain that each one
        // turns up.
        for (int i = 0; i < 300; ++i) seen.insert(Extensions::RandomNum(h.scene, c.min, c.max));
        EXPECT_EQ(seen, c.values) << "[" << c.min << ", " << c.max << ")";
    }
    // Nothing but the level to draw, or nothing at all: an error, not a hang.
    kv().setInt("Level", 2);
    // The range holds only 2, which is the saved level; the next one, from 4 to 4, is empty. Both
    // must throw, since redrawing until a value fits would never end.
    EXPECT_THROW(Extensions::RandomNum(h.scene, 2, 3), std::invalid_argument);
    EXPECT_THROW(Extensions::RandomNum(h.scene, 4, 4), std::invalid_argument);
}

TEST(Lists, ListAddsIsASetLikeAppend) {
    std::vector<int> list;
    Extensions::ListAdds(list, 4);
    Extensions::ListAdds(list, 7);
    // The second 4 is already there, so the list keeps its length and order.
    Extensions::ListAdds(list, 4);
    EXPECT_EQ(list, (std::vector<int>{4, 7}));
}

TEST(Lists, ListRemovesTakesTheFirstOccurrenceOnlyAndKeepsZeroValues) {
    std::vector<int> list{0, 3, 5, 3};
    Extensions::ListRemoves(list, 3);
    // Only the 3 at index 1 goes, and the later one stays. The 0 stays too: a plain zero must not
    // be mistaken for an empty handle. Removing the absent 9 changes nothing.
    EXPECT_EQ(list, (std::vector<int>{0, 5, 3}));
    Extensions::ListRemoves(list, 9);
    EXPECT_EQ(list, (std::vector<int>{0, 5, 3}));
}

TEST(Lists, ListRemovesDropsHandlesToDestroyedObjects) {
    testing_support::Headless h;
    std::vector<Ref<GameObject>> list;
    h.load([&](Scene& s) {
        for (const char* n : {"a", "b", "c", "d"}) list.push_back(&s.createObject(n));
    });
    h.scene.destroy(*list[1]);
    h.scene.destroy(*list[3]);
    h.frame();
    // Copied out of the list first, because the removal below shifts its entries.
    const Ref<GameObject> a = list[0];
    const Ref<GameObject> c = list[2];
    Extensions::ListRemoves(list, a);
    // Only one handle was asked for, yet three go: a itself and the two whose objects were
    // destroyed.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], c);
}

TEST(Lists, ShuffleIsAPermutationInPlaceAndEveryEntryCanLandAnywhere) {
    Random random(3);
    // Keyed by value and final index, so a full map has 4 x 4 = 16 entries.
    std::map<std::pair<int, int>, int> landed;  // (value, index) -> times
    for (int round = 0; round < 400; ++round) {
        std::vector<int> list{0, 1, 2, 3};
        std::vector<int>& back = Extensions::Shuffle(random, list);
        // The same vector comes back by reference, not a shuffled copy.
        EXPECT_EQ(&back, &list);
        std::vector<int> sorted = list;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, (std::vector<int>{0, 1, 2, 3}));
        for (int i = 0; i < 4; ++i) ++landed[{list[static_cast<size_t>(i)], i}];
    }
    // A swap with a partner strictly after i would never leave an entry in place.
    EXPECT_EQ(landed.size(), 16u);
    std::vector<int> empty;
    EXPECT_TRUE(Extensions::Shuffle(random, empty).empty());
}

namespace {

// Three animations and three particle effects, none playing at first, serve as pools for the tests
// that pick one. The clip's keys run to 10 and the effects loop, so whatever a test starts is
// still playing when the pools are searched.
struct Pickers : ::testing::Test {
    testing_support::Headless h;
    std::vector<Ref<Animation>> anims;
    std::vector<Ref<ParticleEffect>> effects;

    void SetUp() override {
        auto clip =
            ClipBuilder("pop", 10.0f).scale("", {{0.0f, vec3(1)}, {10.0f, vec3(2)}}).build();
        h.load([&](Scene& s) {
            for (int i = 0; i < 3; ++i) {
                GameObject& o = s.createObject("anim" + std::to_string(i));
                anims.push_back(&o.addComponent<Animation>(std::vector<AnimationClipPtr>{clip}));
                GameObject& label = s.createObject("label", &o);
                // The text sits two levels below the animation, so finding it takes a search
                // deeper than the direct children.
                s.createObject("deeper", &label).addComponent<Text>("0");
                ParticleSettings settings;
                // Keeps the effects idle until a test plays them.
                settings.playOnAwake = false;
                settings.loop = true;
                settings.bursts = {{0.0f, 1}};
                effects.push_back(&s.createObject("fx").addComponent<ParticleEffect>(settings));
            }
        });
        h.frame();
    }
};

}  // namespace

TEST_F(Pickers, GetAnimFromListTakesTheLastIdleElseTheFirst) {
    anims[1]->play();
    // With only the middle one playing, 0 and 2 are idle and the later one wins.
    EXPECT_EQ(&Extensions::GetAnimFromList(anims), anims[2].get());
    anims[2]->play();
    EXPECT_EQ(&Extensions::GetAnimFromList(anims), anims[0].get());
    anims[0]->play();
    // With all of them playing there is no idle one, and the first is handed out again although it
    // is busy.
    EXPECT_EQ(&Extensions::GetAnimFromList(anims), anims[0].get());
    EXPECT_THROW(Extensions::GetAnimFromList({}), std::invalid_argument);
}

TEST_F(Pickers, PlayRealAnimVariants) {
    // An empty list is accepted here and does nothing, not even adding coins, whereas the picker
    // itself throws for it.
    Extensions::PlayRealAnim({});
    Extensions::PlayRealAnim({}, vec3(1));
    int score = 5;
    Extensions::PlayRealAnim({}, score);
    EXPECT_EQ(h.scene.system<KeyValueStore>().getInt("Coins", 0), 0);

    // Picks the last idle animation, index 2, and moves it to the point as well as playing it.
    Extensions::PlayRealAnim(anims, vec3(4, 5, 6));
    EXPECT_TRUE(anims[2]->isPlaying());
    EXPECT_EQ(anims[2]->transform().position(), vec3(4, 5, 6));

    h.scene.system<KeyValueStore>().setInt("Coins", 10);
    // Index 2 is still busy, so this call gets index 1. The saved total goes from 10 to 25, a gain
    // of 15 that matches the text, while the caller's score stays 5.
    Extensions::PlayRealAnim(anims, score);
    EXPECT_TRUE(anims[1]->isPlaying());
    EXPECT_EQ(score, 5);
    EXPECT_EQ(h.scene.system<KeyValueStore>().getInt("Coins", 0), 25);
    const Text* text = anims[1]->gameObject().getComponentInChildren<Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Head Hit!\n +15 Coins");
    // The animation that was not picked keeps its text.
    EXPECT_EQ(anims[0]->gameObject().getComponentInChildren<Text>()->text(), "0");
}

TEST_F(Pickers, ReturnInActiveParticleTakesTheFirstIdleElseTheFirst) {
    effects[0]->play();
    // Searches from the front, unlike the animation picker: with 0 playing, both 1 and 2 are idle
    // and 1 is taken.
    EXPECT_EQ(&Extensions::ReturnInActiveParticle(effects), effects[1].get());
    effects[1]->play();
    effects[2]->play();
    EXPECT_EQ(&Extensions::ReturnInActiveParticle(effects), effects[0].get());
    EXPECT_THROW(Extensions::ReturnInActiveParticle({}), std::invalid_argument);
}

TEST(Search, ClosestActiveAndInactiveWithTiesToTheEarlier) {
    testing_support::Headless h;
    std::vector<Ref<GameObject>> dolls;
    h.load([&](Scene& s) {
        // Distances from the origin are 3, 2, 2, 1 and 1, giving one tie among the dolls that stay
        // active and one among those switched off below.
        const vec3 at[] = {{3, 0, 0}, {0, 0, -2}, {0, 2, 0}, {1, 0, 0}, {-1, 0, 0}};
        for (int i = 0; i < 5; ++i) {
            GameObject& o = s.createObject("doll" + std::to_string(i));
            o.transform().setPosition(at[i]);
            dolls.push_back(&o);
        }
    });
    dolls[3]->setActive(false);
    dolls[4]->setActive(false);
    // Among active ones: doll1 and doll2 are both 2 away; doll1 comes first.
    EXPECT_EQ(Extensions::GetClosestActiveDoll(dolls, vec3(0)), dolls[1].get());
    EXPECT_EQ(Extensions::GetClosestInActiveDoll(dolls, vec3(0)), dolls[3].get());
    // From here doll4 is 1 away and doll3 is 3 away, so distance decides and not list order.
    EXPECT_EQ(Extensions::GetClosestInActiveDoll(dolls, vec3(-2, 0, 0)), dolls[4].get());
    for (auto& d : dolls) d->setActive(false);
    // No match gives null, as does an empty list, so callers have to check the result.
    EXPECT_EQ(Extensions::GetClosestActiveDoll(dolls, vec3(0)), nullptr);
    EXPECT_EQ(Extensions::GetClosestActiveDoll({}, vec3(0)), nullptr);
}

TEST(Search, OverlapWithCameraSwapsMaterialsInAndOutOfTheSphere) {
    testing_support::Headless h;
    const MaterialPtr original = makeMaterial("wall", vec4(1));
    const MaterialPtr glass = makeMaterial("glass", vec4(1, 1, 1, 0.3f));
    std::vector<GameObject*> walls;
    h.load([&](Scene& s) {
        // The fourth wall is close enough but sits on layer 5, so only the mask can keep it out.
        const float xs[] = {2.0f, 6.5f, 18.5f, 3.0f};
        for (int i = 0; i < 4; ++i) {
            GameObject& o = s.createObject("wall" + std::to_string(i));
            o.transform().setPosition({xs[i], 0, 0});
            o.setLayer(i == 3 ? 5 : 0);
            o.addComponent<BoxCollider>();
            o.addComponent<MeshRenderer>(original);
            walls.push_back(&o);
        }
    });
    h.frame();
    // Carries the state between calls: it lists the walls currently wearing the glass material, so
    // the same vector must be passed each time for them to be restored.
    std::vector<Ref<MeshRenderer>> seeThrough;
    auto material = [&](int i) {
        return walls[static_cast<size_t>(i)]->getComponent<MeshRenderer>()->material;
    };
    Extensions::CheckOverlapWithCamera(h.scene, seeThrough, original, glass, vec3(0), 1 << 0);
    EXPECT_EQ(seeThrough.size(), 2u);
    EXPECT_EQ(material(0), glass);
    EXPECT_EQ(material(1), glass);
    EXPECT_EQ(material(2), original);  // too far
    EXPECT_EQ(material(3), original);  // another layer
    // Calling again from the same point adds nothing twice.
    Extensions::CheckOverlapWithCamera(h.scene, seeThrough, original, glass, vec3(0), 1 << 0);
    // Still 2, because walls already in the list are not appended again.
    EXPECT_EQ(seeThrough.size(), 2u);
    // From further on, the first wall has left the sphere and looks itself again.
    Extensions::CheckOverlapWithCamera(h.scene, seeThrough, original, glass, vec3(12, 0, 0), 1);
    // From x = 12 this wall's centre is 10 away, while the other two on its layer are 5.5 and 6.5
    // away. One leaves and one enters, so the list still holds two.
    EXPECT_EQ(material(0), original);
    EXPECT_EQ(material(1), glass);
    EXPECT_EQ(material(2), glass);
    ASSERT_EQ(seeThrough.size(), 2u);
}

TEST(Search, SpawnAtFixedDistancesRemembersOnlyWhileHeld) {
    Extensions::SpawnAtFixedDistances(vec3(1, 2, 3), true);
    EXPECT_EQ(Extensions::LastPlacedLocation(), vec3(1, 2, 3));
    Extensions::SpawnAtFixedDistances(vec3(9, 9, 9), false);
    // A call that is not held leaves the remembered place as it was. The place is read through a
    // static call, so it belongs to no scene.
    EXPECT_EQ(Extensions::LastPlacedLocation(), vec3(1, 2, 3));
}

TEST(ScreenSpace, PointerAndElementsComeBackIntoTheWorldAtThePlaneDistance) {
    ui_test::UiScene ui({540.0f, 960.0f});
    Camera* camera = nullptr;
    RectTransform* rect = nullptr;
    ui.load([&](Scene& s) {
        GameObject& cam = s.createObject("cam");
        // Unrotated, so the camera looks along +z and a plane 5 in front of it lies at z = -5.
        cam.transform().setPosition({1, 2, -10});
        camera = &cam.addComponent<Camera>();
        Canvas& c = ui.canvas();
        // 300 x 100 canvas units, its pivot (the centre) at (100, 200).
        rect = ui.element(c, {{0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 200}, {300, 100}})
                   .getComponent<RectTransform>();
    });
    ui.frame();
    ui.moveTo({270, 480});
    ui.frame();
    // The screen centre, 5 in front of the camera, is on its axis.
    const vec3 p = Extensions::SetHandlePositionScreenSpace(ui.scene, 5.0f, *camera);
    EXPECT_NEAR(p.x, 1.0f, 1e-4f);
    EXPECT_NEAR(p.y, 2.0f, 1e-4f);
    EXPECT_NEAR(p.z, -5.0f, 1e-4f);

    // Half the reference size on screen: the box is 150 x 50 pixels about its
    // pivot at (50, 100).
    const vec4 box = Extensions::RectTransformToScreenSpace(*rect);
    EXPECT_NEAR(box.x, -25.0f, 1e-3f);
    EXPECT_NEAR(box.y, 75.0f, 1e-3f);
    EXPECT_NEAR(box.z, 150.0f, 1e-3f);
    EXPECT_NEAR(box.w, 50.0f, 1e-3f);

    const vec3 fromRect = Extensions::SetHandlePositionScreenSpace(*rect, 5.0f, *camera);
    // The expected point takes the pivot's (50, 100, 0) as a world position, projects it to the
    // screen, and brings that x and y back into the world at depth 5.
    const vec3 seen = camera->worldToScreenPoint(vec3(50, 100, 0));
    const vec3 expected = camera->screenToWorldPoint({seen.x, seen.y, 5.0f});
    EXPECT_NEAR(glm::distance(fromRect, expected), 0.0f, 1e-3f);
    // The z of a projected point is its depth in front of the camera, so it must equal the plane
    // distance asked for.
    EXPECT_NEAR(camera->worldToScreenPoint(fromRect).z, 5.0f, 1e-3f);
}

TEST(EventTriggers, ActionPerformRaisesTheEventEachTime) {
    testing_support::Headless h;
    game::EventTrigger* trigger = nullptr;
    h.load([&](Scene& s) { trigger = &s.createObject("t").addComponent<game::EventTrigger>(); });
    trigger->ActionPerform();  // no listeners: nothing to do
    int raised = 0;
    // Added after the first call, so only the two calls below are counted.
    trigger->onActionPerform.add([&] { ++raised; });
    trigger->ActionPerform();
    trigger->ActionPerform();
    EXPECT_EQ(raised, 2);
}
