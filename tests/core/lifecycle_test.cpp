/*
 * Pins down when the scene calls the hooks of its components and when objects come and go. A
 * builder handed to load creates the objects; their creation hooks run once it has returned, and
 * the start and per-frame hooks follow with the frames. Destroying takes effect at the end of a
 * frame, and so does a reload asked for during one. Components write their hooks into a shared
 * journal as text, which the tests compare with the order they expect. Handles, lookups and the
 * order of the frame lists are checked too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "tests/testing/headless.h"

using namespace eng;

namespace {

using Journal = std::vector<std::string>;

// Writes every hook it receives, prefixed with its label, into a journal.
class Probe : public Component {
public:
    // Keeps a reference to the journal, which must therefore outlive the component. The tests
    // declare it before the Headless that owns the scene, so it is destroyed after it.
    Probe(Journal& j, std::string label) : j_(j), label_(std::move(label)) {}
    void awake() override { j_.push_back(label_ + ".awake"); }
    void onEnable() override { j_.push_back(label_ + ".enable"); }
    void start() override { j_.push_back(label_ + ".start"); }
    // The per-frame hooks are counted. Update goes into the journal only on request, because
    // otherwise each frame would add lines and the exact comparisons would break.
    void update() override {
        ++updates;
        if (logUpdates) j_.push_back(label_ + ".update");
    }
    void fixedUpdate() override { ++fixedUpdates; }
    void lateUpdate() override { ++lateUpdates; }
    void onDisable() override { j_.push_back(label_ + ".disable"); }
    void onDestroy() override { j_.push_back(label_ + ".destroy"); }
    void onApplicationQuit() override { j_.push_back(label_ + ".quit"); }

    int updates = 0;
    int fixedUpdates = 0;
    int lateUpdates = 0;
    bool logUpdates = false;

private:
    Journal& j_;
    std::string label_;
};

// Position of the first matching line, or -1 if there is none. Note that -1 compares as earlier
// than any recorded line.
int indexOf(const Journal& j, const std::string& s) {
    for (size_t i = 0; i < j.size(); ++i) {
        if (j[i] == s) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

TEST(Lifecycle, EveryCreationStepRunsBeforeAnyFirstFrameStep) {
    Journal j;
    testing_support::Headless h;
    h.load([&](Scene& s) {
        s.createObject("a").addComponent<Probe>(j, "a");
        s.createObject("b").addComponent<Probe>(j, "b");
        EXPECT_TRUE(j.empty()) << "no hook may run while the builder is still creating objects";
    });
    // Awake and enable run as a pair for one component before the next gets its turn; awake does
    // not run for the whole scene first.
    EXPECT_EQ(j, (Journal{"a.awake", "a.enable", "b.awake", "b.enable"}));
    h.frame();
    EXPECT_EQ(j, (Journal{"a.awake", "a.enable", "b.awake", "b.enable", "a.start", "b.start"}));
}

TEST(Lifecycle, FirstFrameStepPrecedesFirstPerFrameStepAndRunsOnce) {
    Journal j;
    testing_support::Headless h;
    Probe* p = nullptr;
    h.load([&](Scene& s) { p = &s.createObject("a").addComponent<Probe>(j, "a"); });
    // Set after the load but before the first frame, so no update is missed.
    p->logUpdates = true;
    h.frames(3);
    // Start and the first update belong to the same frame: three frames give one start and three
    // updates.
    EXPECT_EQ(j, (Journal{"a.awake", "a.enable", "a.start", "a.update", "a.update", "a.update"}));
}

TEST(Lifecycle, InactiveObjectAwakesWhenFirstActivated) {
    Journal j;
    testing_support::Headless h;
    GameObject* o = nullptr;
    h.load([&](Scene& s) {
        o = &s.createObject("a");
        o->addComponent<Probe>(j, "a");
        // Deactivated after the component was added, yet awake never ran, since hooks wait until
        // the builder returns.
        o->setActive(false);
    });
    h.frames(2);
    EXPECT_TRUE(j.empty());
    o->setActive(true);
    // Activation runs awake and enable inside the call itself; only start waits for the next
    // frame.
    EXPECT_EQ(j, (Journal{"a.awake", "a.enable"}));
    h.frame();
    EXPECT_EQ(j.back(), "a.start");
}

TEST(Lifecycle, DisabledComponentStartsWhenFirstEnabled) {
    Journal j;
    testing_support::Headless h;
    Probe* p = nullptr;
    h.load([&](Scene& s) {
        p = &s.createObject("a").addComponent<Probe>(j, "a");
        p->setEnabled(false);
    });
    h.frames(3);
    // Awake depends on the object being active and not on the component being enabled, so it runs
    // here, while enable and start do not.
    EXPECT_EQ(j, (Journal{"a.awake"}));
    EXPECT_EQ(p->updates, 0);
    p->setEnabled(true);
    h.frame();
    EXPECT_EQ(j, (Journal{"a.awake", "a.enable", "a.start"}));
    // The frame that delivers start delivers an update as well.
    EXPECT_EQ(p->updates, 1);
}

TEST(Lifecycle, DeactivatingAParentDisablesTheSubtreeAndReactivatingEnablesIt) {
    Journal j;
    testing_support::Headless h;
    GameObject* parent = nullptr;
    h.load([&](Scene& s) {
        parent = &s.createObject("p");
        parent->addComponent<Probe>(j, "p");
        s.createObject("c", parent).addComponent<Probe>(j, "c");
    });
    h.frame();
    j.clear();
    parent->setActive(false);
    // The parent is told before its child, on the way down as well as on the way back.
    EXPECT_EQ(j, (Journal{"p.disable", "c.disable"}));
    EXPECT_FALSE(parent->transform().child(0)->gameObject().activeInHierarchy());
    // The child keeps its own flag and is off only because of its parent. That is why it comes
    // back below without being activated itself.
    EXPECT_TRUE(parent->transform().child(0)->gameObject().activeSelf());
    j.clear();
    parent->setActive(true);
    EXPECT_EQ(j, (Journal{"p.enable", "c.enable"}));
}

TEST(Lifecycle, ReparentingUnderAnInactiveParentDeactivates) {
    Journal j;
    testing_support::Headless h;
    GameObject *hidden = nullptr, *child = nullptr;
    h.load([&](Scene& s) {
        hidden = &s.createObject("hidden");
        hidden->setActive(false);
        child = &s.createObject("child");
        child->addComponent<Probe>(j, "c");
    });
    h.frame();
    j.clear();
    // Takes effect within the call: the child, active on its own account, gets its disable at once
    // without a frame in between.
    child->transform().setParent(&hidden->transform());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(j, (Journal{"c.disable"}));
}

TEST(Lifecycle, TemplateInstantiatedDuringPlayIsPlacedBeforeItsCreationStep) {
    Journal j;
    testing_support::Headless h;
    // Starts at the origin, so that reading (3, 0, 4) later proves the copy was placed before its
    // awake ran.
    vec3 seenAtAwake{0.0f};
    struct Where : Component {
        vec3* out;
        explicit Where(vec3* o) : out(o) {}
        void awake() override { *out = transform().position(); }
    };
    h.load([&](Scene& s) {
        // Registering creates nothing that wakes. The journal still holds no line when the copy is
        // made, as the comparison below shows.
        s.addTemplate("crate", [&](Scene& sc) -> GameObject& {
            GameObject& root = sc.createObject("crate");
            root.addComponent<Where>(&seenAtAwake);
            root.addComponent<Probe>(j, "crate");
            sc.createObject("lid", &root).transform().setLocalPosition({0, 1, 0});
            return root;
        });
    });
    h.frame();
    GameObject& copy = h.scene.instantiate("crate", {3, 0, 4}, fromEuler({0, 90, 0}));
    EXPECT_EQ(seenAtAwake, vec3(3, 0, 4));
    EXPECT_EQ(j, (Journal{"crate.awake", "crate.enable"}));
    // The lid sits one unit up on the axis the crate is turned about, so the turn of 90 degrees
    // leaves its height at 1.
    EXPECT_NEAR(copy.transform().child(0)->position().y, 1.0f, 1e-5f);
    h.frame();
    EXPECT_EQ(j.back(), "crate.start");
    // An unknown template name is refused with an exception; no empty object is returned.
    EXPECT_THROW(h.scene.instantiate("nothing", {0, 0, 0}, identityQuat()), std::invalid_argument);
}

TEST(Lifecycle, InstantiateUnderParentKeepsTheWorldPoseGiven) {
    testing_support::Headless h;
    GameObject* parent = nullptr;
    h.load([&](Scene& s) {
        parent = &s.createObject("parent");
        parent->transform().setPosition({10, 0, 0});
        s.addTemplate("dot", [](Scene& sc) -> GameObject& { return sc.createObject("dot"); });
    });
    GameObject& d = h.scene.instantiate("dot", {1, 2, 3}, identityQuat(), parent);
    EXPECT_EQ(d.parentObject(), parent);
    EXPECT_NEAR(glm::distance(d.transform().position(), vec3(1, 2, 3)), 0.0f, 1e-5f);
    // The pose passed in is in world space, so the local one is worked out from the parent: 1 - 10
    // = -9 along x.
    EXPECT_NEAR(d.transform().localPosition().x, -9.0f, 1e-5f);
}

TEST(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
    Journal j;
    testing_support::Headless h;
    GameObject* o = nullptr;
    Probe* p = nullptr;
    h.load([&](Scene& s) {
        o = &s.createObject("a");
        p = &o->addComponent<Probe>(j, "a");
        s.createObject("child", o).addComponent<Probe>(j, "child");
    });
    h.frame();
    // Handles are used here because the plain pointers dangle once the object is gone, while a
    // handle then reads empty.
    Ref<GameObject> ref(o);
    Ref<Probe> pref(p);
    // Called between frames, so the object lives on until the end of the next one.
    h.scene.destroy(*o);
    EXPECT_TRUE(ref) << "the object lives until the end of the frame";
    h.frame();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(pref);
    // The child goes with its parent though only the parent was named, which leaves the scene
    // empty.
    EXPECT_EQ(h.scene.objectCount(), 0u);
    EXPECT_GE(indexOf(j, "a.destroy"), 0);
    EXPECT_GE(indexOf(j, "child.destroy"), 0);
    EXPECT_LT(indexOf(j, "a.disable"), indexOf(j, "a.destroy"));
}

TEST(Lifecycle, DelayedDestroyWaitsGameTime) {
    testing_support::Headless h;
    GameObject* o = nullptr;
    h.load([&](Scene& s) { o = &s.createObject("a"); });
    Ref<GameObject> ref(o);
    h.scene.destroy(*o, 0.5f);
    // Just short of the delay of 0.5 s; the next advance brings the total to 0.55 s and passes it.
    h.advance(0.45);
    EXPECT_TRUE(ref);
    h.advance(0.1);
    EXPECT_FALSE(ref);
}

TEST(Lifecycle, ReloadKeepsOnlySurvivingObjectsAndBuildsAfresh) {
    Journal j;
    testing_support::Headless h;
    int builds = 0;
    int listenerCalls = 0;
    GameObject* keeper = nullptr;
    // Registered before the first load, which also notifies it. One load and one reload make the
    // two calls expected below.
    h.scene.addReloadListener([&] { ++listenerCalls; });
    h.load([&](Scene& s) {
        ++builds;
        // The build number is part of the label, so the destroyed board and its successor can be
        // told apart in the journal.
        s.createObject("board").addComponent<Probe>(j, "board" + std::to_string(builds));
        // Made by the first build only. A second keeper beside the survivor would raise the final
        // count from 2 to 3.
        if (!keeper) {
            keeper = &s.createObject("keeper");
            keeper->setDontDestroyOnLoad(true);
        }
    });
    h.frame();
    Ref<GameObject> keep(keeper);
    Ref<GameObject> board(h.scene.find("board"));
    // No frame is running, so the reload is carried out inside the call and its results can be
    // checked right away.
    h.scene.reload();
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(listenerCalls, 2);
    EXPECT_TRUE(keep);
    EXPECT_FALSE(board);
    EXPECT_NE(h.scene.find("board"), nullptr);
    EXPECT_GE(indexOf(j, "board1.destroy"), 0);
    EXPECT_GE(indexOf(j, "board2.awake"), 0);
    EXPECT_EQ(h.scene.objectCount(), 2u);
}

TEST(Lifecycle, ReloadAskedDuringAFrameHappensAtItsEnd) {
    testing_support::Headless h;
    int builds = 0;
    struct Reloader : Component {
        int* builds = nullptr;
        int seenRightAfter = 0;
        void update() override {
            // The stored build count doubles as a flag: it is 1 after the first request, so the
            // component asks only once.
            if (!seenRightAfter) {
                scene().reload();
                seenRightAfter = *builds;
            }
        }
    };
    Reloader* r = nullptr;
    h.load([&](Scene& s) {
        ++builds;
        // The second build leaves the reloader out; with it, the rebuilt scene would ask for a
        // reload again in its own first frame.
        if (builds == 1) {
            r = &s.createObject("r").addComponent<Reloader>();
            r->builds = &builds;
        }
    });
    Ref<Reloader> ref(r);
    h.frame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(h.scene.find("r"), nullptr);
}

TEST(Lifecycle, ReloadWaitsForTheEndOfTheFrameThatAskedForIt) {
    testing_support::Headless h;
    int builds = 0;
    int seen = -1;
    struct Asker : Component {
        std::function<void()> fn;
        void update() override {
            // Runs the given function once. Clearing it afterwards keeps the surviving component
            // from asking for a reload in each frame.
            if (fn) fn();
            fn = nullptr;
        }
    };
    Asker* a = nullptr;
    h.load([&](Scene& s) {
        ++builds;
        GameObject& o = s.createObject("keeper");
        // Must survive, because the component on it is still executing its update when the reload
        // is asked for and is referred to again afterwards.
        o.setDontDestroyOnLoad(true);
        if (!a) a = &o.addComponent<Asker>();
    });
    a->fn = [&] {
        h.scene.reload();
        // Reads the build count directly behind the request, still inside the frame: it is 1 there
        // and 2 only once the frame has ended.
        seen = builds;
    };
    h.frame();
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(builds, 2);
}

TEST(Lifecycle, PhysicsStepsFollowGameTimeAtTheFixedStep) {
    Journal j;
    testing_support::Headless h;
    Probe* p = nullptr;
    h.load([&](Scene& s) { p = &s.createObject("a").addComponent<Probe>(j, "a"); });
    h.advance(1.0);
    // 60 frames of 1/60 s hold 50 steps of 0.02 s; the first frame's step (if
    // any) comes before the first-frame step and is not delivered.
    EXPECT_NEAR(p->fixedUpdates, 50, 1);
    EXPECT_EQ(p->updates, 60);
    EXPECT_EQ(p->lateUpdates, 60);
    // At half speed the same 60 frames carry half a second of game time, which holds 25 steps of
    // 0.02 s.
    h.scene.time().timeScale = 0.5f;
    const int before = p->fixedUpdates;
    h.advance(1.0);
    EXPECT_NEAR(p->fixedUpdates - before, 25, 1);
}

TEST(Lifecycle, QuitReachesLiveComponentsOnly) {
    Journal j;
    testing_support::Headless h;
    h.load([&](Scene& s) {
        s.createObject("a").addComponent<Probe>(j, "a");
        GameObject& b = s.createObject("b");
        b.addComponent<Probe>(j, "b");
        // Switched off before it ever woke, so it has nothing to wind up and gets no quit.
        b.setActive(false);
    });
    h.frame();
    h.scene.quit();
    EXPECT_GE(indexOf(j, "a.quit"), 0);
    EXPECT_EQ(indexOf(j, "b.quit"), -1);
}

TEST(Handles, RefReadsEmptyAfterDestroyEvenWhenTheSlotIsReused) {
    testing_support::Headless h;
    h.load([](Scene&) {});
    GameObject& a = h.scene.createObject("a");
    Ref<GameObject> ra(&a);
    h.scene.destroy(a);
    h.frame();
    // May take over the storage slot that the first object gave up. The old handle must stay empty
    // all the same, and must not compare equal to the new one.
    GameObject& b = h.scene.createObject("b");
    Ref<GameObject> rb(&b);
    EXPECT_FALSE(ra);
    EXPECT_TRUE(rb);
    EXPECT_EQ(rb->name(), "b");
    EXPECT_FALSE(ra == rb);
    EXPECT_TRUE(Ref<GameObject>() == nullptr);
}

TEST(Queries, FindAndComponentLookups) {
    testing_support::Headless h;
    // The component on the child is of the derived type, so the lookups by A also prove that a
    // base type finds its descendants.
    struct A : Component {};
    struct B : A {};
    h.load([](Scene& s) {
        GameObject& root = s.createObject("root");
        root.setTag("Player");
        GameObject& kid = s.createObject("kid", &root);
        kid.addComponent<B>();
        GameObject& hidden = s.createObject("hidden", &root);
        hidden.addComponent<A>();
        hidden.setActive(false);
    });
    GameObject* root = h.scene.find("root");
    ASSERT_NE(root, nullptr);
    // Inactive objects are passed over unless the second argument asks for them; the component
    // lookups below follow the same rule.
    EXPECT_EQ(h.scene.find("hidden"), nullptr);
    EXPECT_NE(h.scene.find("hidden", true), nullptr);
    EXPECT_EQ(h.scene.findWithTag("Player").size(), 1u);
    EXPECT_NE(root->getComponentInChildren<A>(), nullptr);
    EXPECT_EQ(root->getComponentsInChildren<A>().size(), 1u);
    EXPECT_EQ(root->getComponentsInChildren<A>(true).size(), 2u);
    // The root has no B, so this finds the one on the child itself: the search upwards begins at
    // the object it is called on.
    EXPECT_NE(root->transform().find("kid")->gameObject().getComponentInParent<B>(), nullptr);
    EXPECT_EQ(h.scene.findObjectsOfType<A>().size(), 1u);
    EXPECT_EQ(h.scene.findObjectsOfType<A>(true).size(), 2u);
}

namespace {

// Overrides that come from a class between the component and the base: the
// frame must still call them, and must keep creation order among the rest.
class Ticker : public Component {
public:
    explicit Ticker(Journal& j) : j_(j) {}
    void update() override { j_.push_back(name() + ".update"); }
    void fixedUpdate() override { j_.push_back(name() + ".fixed"); }
    void lateUpdate() override { j_.push_back(name() + ".late"); }
    // Virtual, so that a subclass can be recognised in the journal without overriding any of the
    // hooks.
    virtual std::string name() const { return "ticker"; }

protected:
    Journal& j_;
};
// Overrides no hook of its own. Detection that looked only at the last class would take it for a
// component without frame hooks and skip it.
class InheritsTicks : public Ticker {
public:
    using Ticker::Ticker;
    std::string name() const override { return "heir"; }
};
class NoHooks : public Component {};
class OnlyLate : public Component {
public:
    explicit OnlyLate(Journal& j) : j_(j) {}
    void lateUpdate() override { j_.push_back("late-only.late"); }

private:
    Journal& j_;
};

}  // namespace

TEST(Lifecycle, FrameHooksReachInheritedOverridesInCreationOrder) {
    testing_support::Headless h;
    Journal j;
    GameObject* first = nullptr;
    h.load([&](Scene& s) {
        first = &s.createObject("a");
        first->addComponent<InheritsTicks>(j);
        first->addComponent<NoHooks>();
        s.createObject("b").addComponent<OnlyLate>(j);
        s.createObject("c").addComponent<Ticker>(j);
    });
    // Brings all the start hooks out of the way, so the next frame holds frame hooks alone.
    h.frames(2);
    j.clear();
    h.frame();  // 0.05 s of game time: one physics step, at 0.04 s
    // A frame runs in three passes over the scene, physics, update and late update, each in
    // creation order. NoHooks appears in none, and OnlyLate only in the last, between its
    // neighbours.
    const Journal expected = {"heir.fixed", "ticker.fixed",   "heir.update", "ticker.update",
                              "heir.late",  "late-only.late", "ticker.late"};
    EXPECT_EQ(j, expected);

    // A component destroyed leaves the lists; one added later joins at the end.
    h.scene.destroy(*first);
    h.frame();
    h.scene.createObject("d").addComponent<InheritsTicks>(j);
    // The new component gets its first frame here, before the journal is emptied, so the two
    // frames counted below are ordinary ones.
    h.frame();
    j.clear();
    h.frame();
    h.frame();
    // Two frames, so two updates: four would mean that the destroyed heir was still being called.
    EXPECT_EQ(std::count(j.begin(), j.end(), "heir.update"), 2);
    EXPECT_EQ(std::count(j.begin(), j.end(), "ticker.update"), 2);
    const auto ticker = std::find(j.begin(), j.end(), "ticker.update");
    const auto heir = std::find(j.begin(), j.end(), "heir.update");
    EXPECT_LT(ticker, heir) << "the heir made later runs after the ticker";
}
