/*
 * Tests the simple clip player: starting, rewinding, looping, stopping and disabling clips, and
 * starting one on activation. The tests advance a headless scene by set times, then compare the
 * player's clock, the pose written into a child object and the messages received by a log on the
 * same object. Most use Tree, whose clips are a one-shot with an event at its start and a loop
 * without events.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/motion/animation.h"
#include "tests/motion/motion_fixtures.h"
#include "tests/testing/headless.h"

using namespace eng;
using motion_test::MessageLog;

namespace {

// A tree that shakes on each blow: 0.3 s, leaning the crown and back, with a
// rustle at the start.
struct Tree {
    testing_support::Headless h;
    // Members are built in the order declared, so the scene comes first, then the objects in it
    // and then their components. Moving a line above one it uses would break the set-up.
    GameObject& root = h.scene.createObject("Tree");
    GameObject& crown = h.scene.createObject("Crown", &root);
    MessageLog& log = root.addComponent<MessageLog>();
    // The first clip is the one that play() and length() use when no name is given. Tracks name
    // their target by its path below the root, here the child Crown.
    Animation& anim = root.addComponent<Animation>(std::vector<AnimationClipPtr>{
        ClipBuilder("shake", 0.3f)
            .position("Crown", {{0.0f, {0, 0, 0}}, {0.15f, {0.5f, 0, 0}}, {0.3f, {0.2f, 0, 0}}})
            .event(0.0f, "rustle")
            .build(),
        ClipBuilder("sway", 1.0f)
            .loop()
            .position("Crown", {{0.0f, {0, 0, 0}}, {1.0f, {0, 0, 1}}})
            .build()});
};

}  // namespace

TEST(Animation, PlaysTheDefaultClipToItsEndAndStops) {
    Tree t;
    EXPECT_FALSE(t.anim.isPlaying());
    EXPECT_FLOAT_EQ(t.anim.length(), 0.3f);
    EXPECT_TRUE(t.anim.play());
    EXPECT_TRUE(t.anim.isPlaying("shake"));
    // 0.15 s lands on the middle key, where x is 0.5.
    t.h.advance(0.15);
    EXPECT_NEAR(t.crown.transform().localPosition().x, 0.5f, 1e-4f);
    EXPECT_TRUE(t.anim.isPlaying());
    // Now 0.35 s in, past the 0.3 s length, so the clip has ended.
    t.h.advance(0.2);
    EXPECT_FALSE(t.anim.isPlaying());
    // It holds the last pose.
    EXPECT_NEAR(t.crown.transform().localPosition().x, 0.2f, 1e-6f);
    EXPECT_EQ(t.log.count("rustle"), 1);
}

// Play on a playing clip goes on; rewind and play starts it over (the tree's
// shake on every blow), firing its start event again.
TEST(Animation, RewindRestartsAPlayingClip) {
    Tree t;
    t.anim.play();
    t.h.advance(0.1);
    // Were this to restart the clip, the time would be 0 instead of 0.1.
    t.anim.play();
    EXPECT_NEAR(t.anim.time(), 0.1f, 1e-4f);
    t.anim.rewind();
    t.anim.play();
    EXPECT_EQ(t.anim.time(), 0.0f);
    // The start event is delivered when the clip next advances, not by play() itself, so a frame
    // is needed before counting.
    t.h.frame();
    EXPECT_EQ(t.log.count("rustle"), 2);
    // After the end, play starts from the beginning again.
    t.h.advance(0.5);
    ASSERT_FALSE(t.anim.isPlaying());
    t.anim.play();
    t.h.frame();
    EXPECT_EQ(t.log.count("rustle"), 3);
    // One 60 Hz frame is about 0.0167 s, so a time below 0.02 shows that the clip began again at
    // 0.
    EXPECT_LT(t.anim.time(), 0.02f);
}

TEST(Animation, LoopingClipPlaysUntilStopped) {
    Tree t;
    t.anim.play("sway");
    t.h.advance(2.5);
    EXPECT_TRUE(t.anim.isPlaying("sway"));
    // 2.5 s is halfway through the third one-second pass, so z, which runs from 0 to 1, stands at
    // 0.5.
    EXPECT_NEAR(t.crown.transform().localPosition().z, 0.5f, 1e-3f);
    t.anim.stop();
    EXPECT_FALSE(t.anim.isPlaying());
    // Stopping leaves the part where it was rather than putting it back to its first key.
    const vec3 held = t.crown.transform().localPosition();
    t.h.advance(0.5);
    EXPECT_EQ(t.crown.transform().localPosition(), held);
}

TEST(Animation, DisabledPlayerStandsStill) {
    Tree t;
    t.anim.play("sway");
    t.h.advance(0.25);
    t.anim.setEnabled(false);
    const vec3 held = t.crown.transform().localPosition();
    t.h.advance(0.5);
    EXPECT_EQ(t.crown.transform().localPosition(), held);
    EXPECT_NEAR(t.anim.time(), 0.25f, 1e-4f);
    t.anim.setEnabled(true);
    t.h.advance(0.25);
    // The clock goes on from 0.25 and reaches 0.5; the half second spent disabled is not caught
    // up.
    EXPECT_NEAR(t.anim.time(), 0.5f, 1e-4f);
}

TEST(Animation, UnknownClipIsAClearError) {
    Tree t;
    try {
        t.anim.play("fall");
        FAIL() << "an unknown clip played";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "animation on 'Tree': no clip 'fall'");
    }
    // The failed call must not leave the player in a playing state.
    EXPECT_FALSE(t.anim.isPlaying());
}

TEST(Animation, PlaysAutomaticallyWhenAskedTo) {
    testing_support::Headless h;
    GameObject& coin = h.scene.createObject("Coin");
    // The object is inactive while the component is added, which leaves time to set
    // playAutomatically before activation starts the clip.
    coin.setActive(false);
    Animation& anim = coin.addComponent<Animation>(std::vector<AnimationClipPtr>{
        ClipBuilder("fly", 0.5f).scale("", {{0.0f, vec3(1)}, {0.5f, vec3(2)}}).build()});
    anim.playAutomatically = true;
    coin.setActive(true);
    EXPECT_TRUE(anim.isPlaying("fly"));
    h.advance(0.5);
    EXPECT_NEAR(coin.transform().localScale().x, 2.0f, 1e-5f);
}
