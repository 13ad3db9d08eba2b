#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/motion/tween_system.h"
#include "tests/motion/motion_fixtures.h"
#include "tests/testing/headless.h"

using namespace eng;
using motion_test::Label;
using motion_test::Tinted;

namespace {

struct TweenFixture {
    testing_support::Headless h;
    TweenSystem& tweens = h.scene.system<TweenSystem>();
    GameObject& object(const std::string& name = "thing", vec3 at = vec3(0.0f)) {
        GameObject& o = h.scene.createObject(name);
        o.transform().setPosition(at);
        return o;
    }
};

void expectVecEq(const vec3& a, const vec3& b) {
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
}

}  // namespace

// Every ease starts at exactly 0 and ends at exactly 1, whatever it does between
// and whatever is fed to it outside the range.
TEST(Ease, EndsAreExactForEveryEase) {
    for (int i = 0; i <= static_cast<int>(Ease::OutElastic); ++i) {
        const Ease e = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(easeName(e)));
        EXPECT_EQ(ease(e, 0.0f), 0.0f);
        EXPECT_EQ(ease(e, 1.0f), 1.0f);
        EXPECT_EQ(ease(e, -0.5f), 0.0f);
        EXPECT_EQ(ease(e, 1.5f), 1.0f);
    }
}

TEST(Ease, ShapesBetweenTheEnds) {
    struct Case {
        Ease e;
        float t;
        float expected;
    };
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},   {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::OutBounce, 0.5f, 0.765625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(easeName(c.e)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(ease(c.e, c.t), c.expected, 1e-5f);
    }
    // Out-back overshoots before it settles.
    float peak = 0.0f;
    for (float t = 0.0f; t < 1.0f; t += 0.01f) peak = std::max(peak, ease(Ease::OutBack, t));
    EXPECT_GT(peak, 1.05f);
}

// A move lands exactly on its target in the first frame whose game time reaches
// its duration, and not a frame earlier, whatever the game-time scale.
TEST(Tween, MoveEndsExactlyOnTargetAtItsDuration) {
    for (float scale : {1.0f, 0.5f, 2.0f}) {
        SCOPED_TRACE("time scale " + std::to_string(scale));
        TweenFixture f;
        f.h.scene.time().timeScale = scale;
        GameObject& o = f.object();
        const vec3 target(3.0f, 1.0f, -2.0f);
        int completions = 0;
        double completedAt = -1.0;
        f.tweens.move(o.transform(), target, 0.1f).onComplete([&] {
            ++completions;
            completedAt = f.h.scene.time().time;
        });
        while (f.h.scene.time().time + 1e-9 < 0.1) {
            EXPECT_FALSE(approxEqual(o.transform().position(), target));
            f.h.frame();
        }
        expectVecEq(o.transform().position(), target);
        EXPECT_EQ(completions, 1);
        EXPECT_NEAR(completedAt, 0.1, 1e-6);
        // Real time taken follows the scale.
        EXPECT_NEAR(f.h.scene.time().unscaledTime, 0.1 / scale, 1e-6);
        f.h.frames(10);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(f.tweens.activeCount(), 0u);
    }
}

TEST(Tween, LocalMoveWorksInTheParentsSpace) {
    TweenFixture f;
    GameObject& parent = f.object("parent", vec3(10.0f, 0.0f, 0.0f));
    GameObject& child = f.h.scene.createObject("child", &parent);
    GameObject& other = f.h.scene.createObject("other", &parent);
    f.tweens.localMove(child.transform(), vec3(0.0f, 2.0f, 0.0f), 0.05f);
    f.tweens.move(other.transform(), vec3(0.0f, 2.0f, 0.0f), 0.05f);
    f.h.advance(0.05);
    expectVecEq(child.transform().localPosition(), vec3(0.0f, 2.0f, 0.0f));
    EXPECT_TRUE(approxEqual(other.transform().position(), vec3(0.0f, 2.0f, 0.0f)));
    EXPECT_TRUE(approxEqual(other.transform().localPosition(), vec3(-10.0f, 2.0f, 0.0f)));
}

// A tile pop: up in 0.05 s, and from the completion back down in 0.05 s. The
// tween made by the callback counts from the frame it was made in.
TEST(Tween, TweensMadeByCallbacksChainWithoutLosingTime) {
    TweenFixture f;
    GameObject& tile = f.object("tile");
    tile.transform().setLocalPosition(vec3(4.0f, 0.0f, 7.0f));
    bool down = false;
    f.tweens.localMoveY(tile.transform(), 2.0f, 0.05f).onComplete([&] {
        f.tweens.localMoveY(tile.transform(), 0.0f, 0.05f).onComplete([&] { down = true; });
    });
    f.h.advance(0.05);
    EXPECT_EQ(tile.transform().localPosition().y, 2.0f);
    f.h.frames(2);
    EXPECT_GT(tile.transform().localPosition().y, 0.0f);
    EXPECT_FALSE(down);
    f.h.frame();
    expectVecEq(tile.transform().localPosition(), vec3(4.0f, 0.0f, 7.0f));
    EXPECT_TRUE(down);
}

// The height above the straight line from start to end peaks at the power in
// every hop and touches the line between hops; the move along the line follows
// the ease.
TEST(Tween, JumpPeaksAtItsPowerInEveryHop) {
    struct Case {
        int hops;
        Ease ease;
        vec3 to;
    };
    const Case cases[] = {
        {1, Ease::Linear, {6.0f, 0.0f, 0.0f}}, {2, Ease::Linear, {6.0f, 0.0f, 3.0f}},
        {3, Ease::Linear, {0.0f, 3.0f, 6.0f}},  // climbing: heights are above the sloping line
        {1, kDefaultEase, {6.0f, 0.0f, 0.0f}}, {2, kDefaultEase, {-4.0f, -2.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hops) + " hops, " + std::string(easeName(c.ease)));
        TweenFixture f;
        GameObject& o = f.object();
        const float power = 4.0f;
        const float duration = 1.0f;
        bool landed = false;
        f.tweens.jump(o.transform(), c.to, power, c.hops, duration).ease(c.ease).onComplete([&] {
            landed = true;
        });
        std::vector<float> peaks(static_cast<size_t>(c.hops), -1.0f);
        float lowestBetween = 1e9f;
        while (!landed) {
            f.h.frame();
            if (landed) break;
            const float p = ease(c.ease, static_cast<float>(f.h.scene.time().time / duration));
            const vec3 onLine = c.to * p;
            const vec3 at = o.transform().position();
            // x and z stay on the straight line; only the height hops.
            EXPECT_NEAR(at.x, onLine.x, 1e-4f);
            EXPECT_NEAR(at.z, onLine.z, 1e-4f);
            const float height = at.y - onLine.y;
            EXPECT_GE(height, -1e-4f);
            const int hop = std::min(c.hops - 1, static_cast<int>(p * static_cast<float>(c.hops)));
            peaks[static_cast<size_t>(hop)] = std::max(peaks[static_cast<size_t>(hop)], height);
            const float phase = p * static_cast<float>(c.hops);
            if (c.hops > 1 && std::fabs(phase - std::round(phase)) < 0.05f && phase > 0.5f &&
                phase < static_cast<float>(c.hops) - 0.5f) {
                lowestBetween = std::min(lowestBetween, height);
            }
        }
        for (float peak : peaks) EXPECT_NEAR(peak, power, 5e-3f);
        if (c.hops > 1) {
            EXPECT_LT(lowestBetween, 1.0f);
        }
        expectVecEq(o.transform().position(), c.to);
    }
}

TEST(Tween, JumpNeedsAtLeastOneHop) {
    TweenFixture f;
    GameObject& o = f.object("Coin");
    try {
        f.tweens.jump(o.transform(), vec3(1.0f), 2.0f, 0, 0.5f);
        FAIL() << "a jump without hops was accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("Coin"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("hops"), std::string::npos) << e.what();
    }
    EXPECT_EQ(f.tweens.activeCount(), 0u);
}

TEST(Tween, LocalJumpLandsOnItsLocalTarget) {
    TweenFixture f;
    GameObject& parent = f.object("parent", vec3(0.0f, 5.0f, 0.0f));
    GameObject& item = f.h.scene.createObject("item", &parent);
    f.tweens.localJump(item.transform(), vec3(2.0f, 0.0f, 0.0f), 7.0f, 1, 1.0f).ease(Ease::Linear);
    f.h.advance(0.5);
    EXPECT_NEAR(item.transform().localPosition().y, 7.0f, 1e-3f);
    f.h.advance(0.5);
    expectVecEq(item.transform().localPosition(), vec3(2.0f, 0.0f, 0.0f));
}

// An icon's scale shake: it leaves the scale, stays within the strength, and
// comes back exactly to where it started.
TEST(Tween, ScaleShakeStaysWithinItsStrengthAndEndsOnTheOriginalScale) {
    for (bool fadeOut : {true, false}) {
        SCOPED_TRACE(fadeOut ? "fading out" : "full strength");
        TweenFixture f;
        GameObject& icon = f.object("icon");
        const vec3 original(1.5f, 1.5f, 1.0f);
        icon.transform().setLocalScale(original);
        int done = 0;
        f.tweens.shakeScale(icon.transform(), 0.2f, 0.4f, 3, 50.0f, fadeOut).onComplete([&] {
            ++done;
        });
        float largest = 0.0f;
        while (done == 0) {
            f.h.frame();
            const vec3 d = icon.transform().localScale() - original;
            for (int a = 0; a < 3; ++a) EXPECT_LE(std::fabs(d[a]), 0.4f + 1e-5f);
            largest = std::max(largest, glm::length(d));
        }
        EXPECT_GT(largest, 0.05f);
        expectVecEq(icon.transform().localScale(), original);
    }
}

TEST(Tween, FadeChangesOnlyTheAlpha) {
    TweenFixture f;
    GameObject& o = f.object("marker");
    Tinted& image = o.addComponent<Tinted>();
    f.tweens.fade(image, 0.0f, 0.1f).ease(Ease::Linear);
    f.h.advance(0.05);
    EXPECT_NEAR(image.color().a, 0.5f, 1e-3f);
    f.h.advance(0.05);
    EXPECT_EQ(image.color(), vec4(0.2f, 0.4f, 0.6f, 0.0f));
}

// The countdown: 3 down to 0 over 3 s with the default ease; every frame's
// value goes to the callback, the last exactly the end, and completion comes
// after the last value.
TEST(Tween, NumberHandsEveryValueToItsCallback) {
    TweenFixture f;
    GameObject& o = f.object("ui");
    Tinted& owner = o.addComponent<Tinted>();
    std::vector<float> values;
    size_t valuesAtCompletion = 0;
    double completedAt = -1.0;
    f.tweens.number(owner, 3.0f, 0.0f, 3.0f, [&](float v) { values.push_back(v); }).onComplete([&] {
        valuesAtCompletion = values.size();
        completedAt = f.h.scene.time().time;
    });
    f.h.advance(3.5);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.size(), 180u);
    EXPECT_EQ(std::ceil(values.front()), 3.0f);  // one frame in
    EXPECT_EQ(values.back(), 0.0f);
    for (size_t i = 1; i < values.size(); ++i) EXPECT_LE(values[i], values[i - 1]);
    EXPECT_EQ(valuesAtCompletion, values.size());
    EXPECT_NEAR(completedAt, 3.0, 1e-6);
}

TEST(Tween, TextEndsOnTheExactText) {
    for (bool scramble : {false, true}) {
        SCOPED_TRACE(scramble ? "scrambled" : "plain");
        TweenFixture f;
        Label& coins = f.object("coins").addComponent<Label>();
        coins.setText("120");
        const std::string target = "<color=#ffd700>1 250</color>";
        std::vector<std::string> seen;
        bool done = false;
        f.tweens.text(coins, target, 0.5f, true, scramble).onComplete([&] { done = true; });
        while (!done) {
            f.h.frame();
            seen.push_back(coins.text());
        }
        EXPECT_EQ(coins.text(), target);
        // Every in-between text keeps the markup whole.
        for (const std::string& s : seen) {
            EXPECT_EQ(s.rfind("<color=#ffd700>", 0), 0u) << s;
            EXPECT_EQ(s.substr(s.size() - 8), "</color>") << s;
        }
    }
}

// Start values are read when a delayed tween starts, not when it is made.
TEST(Tween, DelayedTweenStartsFromWhereItsTargetIsThen) {
    TweenFixture f;
    GameObject& o = f.object();
    f.tweens.move(o.transform(), vec3(10.0f, 0.0f, 0.0f), 0.1f).delay(0.2f).ease(Ease::Linear);
    f.h.advance(0.1);
    expectVecEq(o.transform().position(), vec3(0.0f));
    o.transform().setPosition(vec3(4.0f, 0.0f, 0.0f));
    f.h.advance(0.15);  // 0.05 s into the move
    EXPECT_NEAR(o.transform().position().x, 7.0f, 1e-3f);
    f.h.advance(0.05);
    expectVecEq(o.transform().position(), vec3(10.0f, 0.0f, 0.0f));
}

// Killing: without completion the target stays where it got to and nothing
// calls back; with completion it jumps to the end and calls back once. This
// holds for one tween, for the tweens of a target and for all tweens.
TEST(Tween, KillWithAndWithoutCompletion) {
    enum class How { Handle, Target, All };
    for (How how : {How::Handle, How::Target, How::All}) {
        for (bool complete : {false, true}) {
            SCOPED_TRACE("kill by " + std::to_string(static_cast<int>(how)) +
                         (complete ? " completing" : " quietly"));
            TweenFixture f;
            GameObject& o = f.object();
            GameObject& bystander = f.object("bystander");
            int calls = 0;
            TweenHandle h =
                f.tweens.move(o.transform(), vec3(5.0f, 0.0f, 0.0f), 1.0f).onComplete([&] {
                    ++calls;
                });
            f.tweens.move(bystander.transform(), vec3(1.0f), 1.0f);
            f.h.advance(0.5);
            const vec3 midway = o.transform().position();
            ASSERT_GT(midway.x, 0.0f);
            ASSERT_LT(midway.x, 5.0f);
            switch (how) {
                case How::Handle:
                    h.kill(complete);
                    break;
                case How::Target:
                    EXPECT_EQ(f.tweens.kill(o.transform(), complete), 1);
                    break;
                case How::All:
                    EXPECT_EQ(f.tweens.killAll(complete), 2);
                    break;
            }
            EXPECT_FALSE(h.isActive());
            EXPECT_EQ(calls, complete ? 1 : 0);
            if (complete) {
                expectVecEq(o.transform().position(), vec3(5.0f, 0.0f, 0.0f));
            } else {
                expectVecEq(o.transform().position(), midway);
            }
            EXPECT_EQ(f.tweens.isTweening(bystander), how != How::All);
            // The handle of a finished tween is harmless.
            h.kill(true);
            h.onComplete([&] { calls += 100; }).ease(Ease::Linear).delay(1.0f);
            f.h.advance(1.0);
            EXPECT_EQ(calls, complete ? 1 : 0);
            expectVecEq(o.transform().position(), complete ? vec3(5.0f, 0.0f, 0.0f) : midway);
        }
    }
}

TEST(Tween, KillingWithCompletionBeforeTheStartStillEndsOnTarget) {
    TweenFixture f;
    GameObject& o = f.object("o", vec3(1.0f, 0.0f, 0.0f));
    int calls = 0;
    f.tweens.move(o.transform(), vec3(2.0f, 0.0f, 0.0f), 0.5f).delay(1.0f).onComplete([&] {
        ++calls;
    });
    f.h.frame();
    f.tweens.killAll(true);
    expectVecEq(o.transform().position(), vec3(2.0f, 0.0f, 0.0f));
    EXPECT_EQ(calls, 1);
}

// A destroyed target ends its tween without a callback, whether it is gone
// already or only waiting for the end of the frame; a linked object counts too.
TEST(Tween, DestroyedTargetEndsItsTweenQuietly) {
    TweenFixture f;
    GameObject& gone = f.object("gone");
    GameObject& dying = f.object("dying");
    GameObject& linkedTo = f.object("owner");
    GameObject& linked = f.object("linked");
    Label& label = f.object("label").addComponent<Label>();
    int calls = 0;
    int updates = 0;
    f.tweens.move(gone.transform(), vec3(1.0f), 0.2f).onComplete([&] { ++calls; });
    f.tweens.move(linked.transform(), vec3(1.0f), 0.2f).link(linkedTo).onComplete([&] { ++calls; });
    f.tweens.number(label, 0.0f, 1.0f, 0.2f, [&](float) { ++updates; }).onComplete([&] {
        ++calls;
    });
    f.h.frame();
    const int updatesBefore = updates;
    f.h.scene.destroy(gone);
    f.h.scene.destroy(linkedTo);
    f.h.scene.destroy(label.gameObject());
    f.h.frame();  // the destroys happen at the end of this frame
    // A zero-length tween would end in this frame's tween phase, but its target
    // is already on its way out.
    f.tweens.move(dying.transform(), vec3(1.0f), 0.0f).onComplete([&] { ++calls; });
    f.h.scene.destroy(dying);
    f.h.advance(0.5);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(updates, updatesBefore);
    EXPECT_EQ(f.tweens.activeCount(), 0u);
    EXPECT_FALSE(approxEqual(linked.transform().position(), vec3(1.0f)));
}

TEST(Tween, CallbacksMayKillAndStartTweens) {
    TweenFixture f;
    GameObject& a = f.object("a");
    GameObject& b = f.object("b");
    int bDone = 0;
    int again = 0;
    f.tweens.move(b.transform(), vec3(9.0f), 1.0f).onComplete([&] { ++bDone; });
    f.tweens.move(a.transform(), vec3(1.0f), 0.1f).onComplete([&] {
        f.tweens.kill(b, false);
        f.tweens.move(a.transform(), vec3(2.0f), 0.1f).onComplete([&] { ++again; });
    });
    // A number tween that kills itself from its own update.
    TweenHandle self;
    int selfUpdates = 0;
    self = f.tweens.number(a, 0.0f, 1.0f, 1.0f, [&](float) {
        ++selfUpdates;
        self.kill(true);
    });
    f.h.advance(0.3);
    EXPECT_EQ(bDone, 0);
    EXPECT_EQ(again, 1);
    expectVecEq(a.transform().position(), vec3(2.0f));
    EXPECT_EQ(selfUpdates, 2);  // the update that killed it, and the final value of the completion
    EXPECT_EQ(f.tweens.activeCount(), 0u);
}

TEST(Tween, CapacityIsEnforcedWithAClearError) {
    TweenFixture f;
    f.tweens.setCapacity(2);
    GameObject& o = f.object("Wood");
    f.tweens.move(o.transform(), vec3(1.0f), 0.05f);
    f.tweens.move(o.transform(), vec3(1.0f), 0.5f);
    try {
        f.tweens.jump(o.transform(), vec3(1.0f), 1.0f, 1, 0.5f);
        FAIL() << "a third tween fitted in a capacity of two";
    } catch (const std::length_error& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("capacity of 2"), std::string::npos) << what;
        EXPECT_NE(what.find("jump"), std::string::npos) << what;
        EXPECT_NE(what.find("Wood"), std::string::npos) << what;
    }
    f.h.advance(0.1);  // the short one ends and makes room
    EXPECT_NO_THROW(f.tweens.jump(o.transform(), vec3(1.0f), 1.0f, 1, 0.5f));
}

TEST(Tween, PausedGameTimeHoldsTweens) {
    TweenFixture f;
    GameObject& o = f.object();
    f.tweens.move(o.transform(), vec3(1.0f), 0.1f);
    f.h.scene.time().timeScale = 0.0f;
    f.h.frames(30);
    expectVecEq(o.transform().position(), vec3(0.0f));
    EXPECT_EQ(f.tweens.activeCount(), 1u);
}

// Outside strict mode a completion callback that throws is reported (as the
// tween on its target's object) and the frame goes on: the other tweens of
// that frame still end and call back.
TEST(Tween, AThrowingCompletionIsReportedAndTheOtherTweensStillEnd) {
    TweenFixture f;
    f.h.scene.setStrict(false);
    std::vector<Scene::ComponentFault> heard;
    f.h.scene.setFaultListener([&](const Scene::ComponentFault& fault) { heard.push_back(fault); });
    GameObject& a = f.object("Coin");
    GameObject& b = f.object();
    bool otherDone = false;
    f.tweens.move(a.transform(), vec3(1, 0, 0), 0.1f).onComplete([] {
        throw std::runtime_error("the stock is gone");
    });
    f.tweens.move(b.transform(), vec3(2, 0, 0), 0.1f).onComplete([&] { otherDone = true; });
    ASSERT_NO_THROW(f.h.frames(12));
    EXPECT_TRUE(otherDone);
    expectVecEq(b.transform().position(), vec3(2, 0, 0));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].component, "Tween");
    EXPECT_EQ(heard[0].object, "Coin");
    EXPECT_EQ(heard[0].hook, "onComplete");
    EXPECT_EQ(heard[0].what, "the stock is gone");
    EXPECT_EQ(f.tweens.activeCount(), 0u);
}

TEST(Tween, InStrictModeAThrowingCompletionLeavesTheFrame) {
    TweenFixture f;
    f.tweens.move(f.object().transform(), vec3(1, 0, 0), 0.05f).onComplete([] {
        throw std::runtime_error("the stock is gone");
    });
    EXPECT_THROW(f.h.frames(10), std::runtime_error);
}
