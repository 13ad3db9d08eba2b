/*
 * Tests the animator, a state machine that picks a state from integer parameters, plays that
 * state's clip, sends the clip's events and writes its pose into child objects. A test builds a
 * controller with ControllerBuilder and ClipBuilder, hands it to a Character and then changes
 * parameters and advances the headless scene. A change of state shows at once, while clip time,
 * events and poses need frames. The message log on the root keeps each event with its time, which
 * lets the tests check how often and when it fired. Further tests cover sampling a clip directly,
 * the error texts and registration with the animation system.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/motion/animation_system.h"
#include "engine/motion/animator.h"
#include "tests/motion/motion_fixtures.h"
#include "tests/testing/headless.h"

using namespace eng;
using motion_test::MessageLog;

namespace {

// A character: root with the state machine and a message log, and one arm.
struct Character {
    testing_support::Headless h;
    GameObject& root = h.scene.createObject("Player");
    // The inner call creates Body below the root and the arm goes below that, which gives the path
    // Body/Arm used by the clips.
    GameObject& arm = h.scene.createObject("Arm", &h.scene.createObject("Body", &root));
    MessageLog& log = root.addComponent<MessageLog>();
    // Null until add() has run, since each test brings its own controller and the component takes
    // it when constructed.
    Animator* animator = nullptr;

    void add(ControllerPtr controller) {
        animator = &root.addComponent<Animator>(std::move(controller));
    }
};

// A clip without tracks or events, for states where only the choice of state matters: it moves no
// part and sends no message.
AnimationClipPtr still(const std::string& name) {
    return ClipBuilder(name, 1.0f).loop().build();
}

// "Player": 0 idle, 1 walk, 2 strike with a blow at 0.25 s of each 0.5 s loop.
ControllerPtr playerController() {
    // Each when() applies to the state declared just before it. The parameter starts at 0, so the
    // machine begins in Idle.
    return ControllerBuilder("player")
        .parameter("Player")
        .state("Idle", still("idle"))
        .when("Player", 0)
        .state("Walk", ClipBuilder("walk", 0.4f).loop().event(0.2f, "step").build())
        .when("Player", 1)
        .state("Strike", ClipBuilder("strike", 0.5f).loop().event(0.25f, "hit").build())
        .when("Player", 2)
        .build();
}

}  // namespace

// A blow at 0.25 s of a 0.5 s looping clip lands at 0.25, 0.75, 1.25 s: once
// per loop, at its time, never twice.
TEST(Animator, ClipEventFiresOncePerLoopAtItsTime) {
    Character c;
    c.add(playerController());
    c.animator->setInteger("Player", 2);
    // 1.6 s takes in the blows at 0.25, 0.75 and 1.25 s and ends before the next one at 1.75 s.
    c.h.advance(1.6);
    ASSERT_EQ(c.log.count("hit"), 3);
    const double expected[] = {0.25, 0.75, 1.25};
    for (int i = 0; i < 3; ++i) {
        // The frame that first reaches the event's time delivers it.
        EXPECT_GE(c.log.entries[i].time + 1e-6, expected[i]);
        // Together with the lower bound, this places each blow within a single 60 Hz frame after
        // its due time.
        EXPECT_LT(c.log.entries[i].time, expected[i] + 1.0 / 60.0);
    }
}

TEST(Animator, EventsAtTheEdgesOfAClipFireOncePerPass) {
    struct Case {
        bool loop;
        float eventTime;
        int expected;  // over 1.05 s of a 0.5 s clip
    };
    const Case cases[] = {
        {true, 0.0f, 3},   // at 0, 0.5 and 1.0
        {true, 0.5f, 2},   // at 0.5 and 1.0
        {false, 0.0f, 1},  // once, on entry
        {false, 0.5f, 1},  // once, at the end
        {false, 0.3f, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.loop ? "looping" : "once") + ", event at " +
                     std::to_string(k.eventTime));
        Character c;
        c.add(ControllerBuilder("c")
                  .state("Only",
                         ClipBuilder("clip", 0.5f).loop(k.loop).event(k.eventTime, "tick").build())
                  .build());
        // Running a little past 1.0 s makes sure that the second loop's edge is crossed, so
        // rounding of summed frame times cannot decide the counts.
        c.h.advance(1.05);
        EXPECT_EQ(c.log.count("tick"), k.expected);
    }
}

TEST(Animator, ParameterChangeSwitchesTheState) {
    Character c;
    c.add(playerController());
    EXPECT_EQ(c.animator->currentState(), "Idle");
    c.animator->setInteger("Player", 1);
    // No frame has run since the parameter was set: the switch happens inside setInteger.
    EXPECT_EQ(c.animator->currentState(), "Walk");
    c.h.advance(0.3);
    const float walked = c.animator->stateTime();
    EXPECT_NEAR(walked, 0.3f, 1e-4f);
    // The same value again does not restart the state.
    c.animator->setInteger("Player", 1);
    // Exact equality holds because no frame passes between the two readings; a restart would have
    // set the time to 0.
    EXPECT_EQ(c.animator->stateTime(), walked);
    c.animator->setInteger("Player", 2);
    EXPECT_EQ(c.animator->currentState(), "Strike");
    EXPECT_EQ(c.animator->stateTime(), 0.0f);
    // A value no state is for leaves the state as it is.
    c.animator->setInteger("Player", 9);
    EXPECT_EQ(c.animator->currentState(), "Strike");
    // The value is stored even though it selects no state.
    EXPECT_EQ(c.animator->getInteger("Player"), 9);
}

TEST(Animator, StatesMaySelectOnSeveralParameters) {
    Character c;
    c.add(ControllerBuilder("pet")
              .parameter("cat", 2)
              .parameter("mood")
              .state("Perched", still("perched"))
              .when("cat", 2)
              .state("Jumping", still("jumping"))
              .when("cat", 3)
              .state("Grumpy", still("grumpy"))
              .when("cat", 3)
              .when("mood", 1)
              .build());
    // Two conditions on one state must both hold: Grumpy needs cat 3 and mood 1.
    EXPECT_EQ(c.animator->currentState(), "Perched");  // chosen by the start values
    c.animator->setInteger("mood", 1);
    EXPECT_EQ(c.animator->currentState(), "Perched");  // still holds: stays
    c.animator->setInteger("cat", 3);
    // With cat 3 and mood 1 both Jumping and Grumpy qualify, and Jumping is declared earlier.
    EXPECT_EQ(c.animator->currentState(), "Jumping");  // first in order among those that hold
    // Naming a state enters it directly, past Jumping, which would win by order. Setting mood to 0
    // then breaks Grumpy's condition, and as cat is still 3 the machine falls back to Jumping.
    c.animator->play("Grumpy");
    c.animator->setInteger("mood", 0);
    EXPECT_EQ(c.animator->currentState(), "Jumping");
}

// A disabled machine: time stands still, events do not fire, parts do not move
// and parameter changes wait. Enabled again, it takes up the state they select.
TEST(Animator, DisabledMachineIgnoresItsParameters) {
    Character c;
    c.add(ControllerBuilder("player")
              .parameter("Player")
              .state("Idle", still("idle"))
              .when("Player", 0)
              .state("Strike", ClipBuilder("strike", 0.5f)
                                   .loop()
                                   .event(0.1f, "hit")
                                   .position("Body/Arm", {{0.0f, {0, 0, 0}}, {0.5f, {0, 1, 0}}})
                                   .build())
              .when("Player", 2)
              .build());
    c.h.frame();
    c.animator->setEnabled(false);
    // The value is kept while the machine is disabled, but the state is not chosen anew until it
    // is enabled.
    c.animator->setInteger("Player", 2);
    c.h.advance(1.0);
    EXPECT_EQ(c.animator->currentState(), "Idle");
    EXPECT_EQ(c.log.count("hit"), 0);
    EXPECT_EQ(c.arm.transform().localPosition(), vec3(0.0f));
    EXPECT_EQ(c.animator->getInteger("Player"), 2);

    c.animator->setEnabled(true);
    // Enabling selects the state at once, without waiting for a frame.
    EXPECT_EQ(c.animator->currentState(), "Strike");
    // 0.2 s passes the hit at 0.1 s and stops short of the next at 0.6 s. The arm is then about
    // 0.4 of the way up.
    c.h.advance(0.2);
    EXPECT_EQ(c.log.count("hit"), 1);
    EXPECT_GT(c.arm.transform().localPosition().y, 0.0f);
}

TEST(Animator, InactiveObjectStandsStillToo) {
    Character c;
    c.add(playerController());
    c.animator->setInteger("Player", 2);
    // Strike is already selected here, so without the deactivation the second that follows would
    // bring two hits.
    c.root.setActive(false);
    c.h.advance(1.0);
    EXPECT_EQ(c.log.count("hit"), 0);
    EXPECT_EQ(c.animator->stateTime(), 0.0f);
}

// An event whose handler leaves the state stops the old state's later events
// in the same step.
TEST(Animator, LeavingTheStateFromAnEventStopsItsOtherEvents) {
    // Both events lie at 0.1 s and so fall in the same step, with last delivered first. The
    // parameter starts at 2, which puts the machine in Strike from the beginning.
    Character c;
    c.add(ControllerBuilder("player")
              .parameter("Player", 2)
              .state("Idle", still("idle"))
              .when("Player", 0)
              .state("Strike",
                     ClipBuilder("strike", 0.5f).event(0.1f, "last").event(0.1f, "after").build())
              .when("Player", 2)
              .build());
    // The handler runs while the animator is still delivering the step's events, so the change of
    // state happens in the middle of that delivery.
    c.log.onEach = [&](std::string_view m) {
        if (m == "last") c.animator->setInteger("Player", 0);
    };
    c.h.advance(0.5);
    EXPECT_EQ(c.log.count("last"), 1);
    EXPECT_EQ(c.log.count("after"), 0);
    EXPECT_EQ(c.animator->currentState(), "Idle");
}

// The pose between keys: positions and scales linear, rotations slerped, the
// nearest key held outside them; the Animator writes it into the part.
TEST(Animator, PoseInterpolatesBetweenKeys) {
    const AnimationClipPtr clip =
        ClipBuilder("swing", 1.0f)
            .position("Body/Arm", {{0.2f, {0, 0, 0}}, {0.6f, {2, 0, -4}}})
            .rotationEuler("Body/Arm", {{0.0f, {0, 0, 0}}, {1.0f, {0, 90, 0}}})
            .scale("Body/Arm", {{0.0f, {1, 1, 1}}, {0.5f, {3, 1, 1}}, {1.0f, {1, 1, 1}}})
            .build();
    struct Case {
        float time;
        vec3 position;
        float yaw;
        vec3 scale;
    };
    // Worked for 0.4 s: position is halfway between its keys at 0.2 and 0.6, giving (1, 0, -2);
    // yaw is 0.4 of 90, or 36; scale x is 0.8 of the way from 1 to 3, or 2.6. At 0.1 s the
    // position still holds its first key, and at 5.0 s all three tracks hold their last.
    const Case cases[] = {
        {0.0f, {0, 0, 0}, 0.0f, {1, 1, 1}},      {0.1f, {0, 0, 0}, 9.0f, {1.4f, 1, 1}},
        {0.4f, {1, 0, -2}, 36.0f, {2.6f, 1, 1}}, {0.75f, {2, 0, -4}, 67.5f, {2, 1, 1}},
        {1.0f, {2, 0, -4}, 90.0f, {1, 1, 1}},    {5.0f, {2, 0, -4}, 90.0f, {1, 1, 1}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("at " + std::to_string(k.time));
        const ClipPose pose = clip->sample(k.time);
        // The three tracks share one path, so they come back as a single entry.
        ASSERT_EQ(pose.size(), 1u);
        // Each part of a pose is optional, so its presence is checked before the values are read
        // below.
        ASSERT_TRUE(pose[0].position && pose[0].rotation && pose[0].scale);
        EXPECT_NEAR(glm::length(*pose[0].position - k.position), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::length(*pose[0].scale - k.scale), 0.0f, 1e-5f);
        // The angle is read from the turned forward vector because a quaternion and its negative
        // are the same rotation, which would make comparing components unreliable.
        const vec3 forward = *pose[0].rotation * kForward;
        EXPECT_NEAR(std::atan2(forward.x, forward.z) * kRad2Deg, k.yaw, 1e-3f);
    }

    Character c;
    c.add(ControllerBuilder("c").state("Swing", clip).build());
    c.h.advance(0.4);
    // The same values as the 0.4 s case above, now reached through the animator. The tolerance is
    // wider because the time is a sum of frames.
    EXPECT_NEAR(glm::length(c.arm.transform().localPosition() - vec3(1, 0, -2)), 0.0f, 1e-4f);
    EXPECT_NEAR(c.arm.transform().localScale().x, 2.6f, 1e-4f);
}

TEST(Animator, BadNamesAreClearErrors) {
    Character c;
    c.add(playerController());
    // Turns a call into its error text. A call that does not throw gives "no error", so it shows
    // up as a readable mismatch; an exception of another type is not caught here.
    const auto message = [](auto&& fn) {
        try {
            fn();
        } catch (const std::invalid_argument& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { c.animator->setInteger("cat", 1); }),
              "animator on 'Player': controller 'player' has no parameter 'cat'");
    EXPECT_EQ(message([&] { c.animator->play("Fly"); }),
              "animator on 'Player': controller 'player' has no state 'Fly'");
    EXPECT_EQ(
        message([] {
            // The condition names cat while the controller declares dog, and the builder rejects
            // this before any animator exists.
            ControllerBuilder("dog").parameter("dog").state("Idle", nullptr).when("cat", 0).build();
        }),
        "animator controller 'dog': state 'Idle': condition on 'cat', which is not a declared "
        "parameter");
    EXPECT_EQ(
        message([] {
            // Keys are counted from 0, so the one at 0.8 s in a 0.5 s clip is reported as key 1.
            ClipBuilder("hop", 0.5f).position("Leg", {{0.0f, {}}, {0.8f, {}}}).build();
        }),
        "clip 'hop': position key 1 of 'Leg': time 0.800000 is past the clip length 0.500000");
    // Events are held to the clip's range as well; exactly 0 and exactly the length are allowed,
    // as the edge cases above show.
    EXPECT_EQ(message([] { ClipBuilder("hop", 0.5f).event(0.6f, "land").build(); }),
              "clip 'hop': event 0 ('land'): time 0.600000 is outside 0..0.500000");
    EXPECT_EQ(
        message([] { ControllerBuilder("x").state("A", nullptr).state("A", nullptr).build(); }),
        "animator controller 'x': state 'A' is declared twice");
}

TEST(Animator, SpeedScalesTheClock) {
    Character c;
    c.add(playerController());
    c.animator->speed = 2.0f;
    c.animator->setInteger("Player", 2);
    c.h.advance(0.5);  // a whole second of the clip
    EXPECT_EQ(c.log.count("hit"), 2);
    // The normalized time counts whole passes and does not wrap: one second of a 0.5 s clip gives
    // 2.0. The two hits fall at 0.25 and 0.75 s of clip time.
    EXPECT_NEAR(c.animator->normalizedTime(), 2.0f, 1e-4f);
}

TEST(Animator, RegistersWithTheAnimationSystemOnlyWhileLive) {
    Character c;
    c.add(playerController());
    AnimationSystem& system = c.h.scene.system<AnimationSystem>();
    EXPECT_EQ(system.animatorCount(), 1u);
    // Disabling takes the animator off the system's list at once, before any frame.
    c.animator->setEnabled(false);
    EXPECT_EQ(system.animatorCount(), 0u);
    // Enabled again before the object is destroyed, so that the final zero is the result of the
    // destruction and not of the earlier disabling.
    c.animator->setEnabled(true);
    c.h.scene.destroy(c.root);
    c.h.frame();
    EXPECT_EQ(system.animatorCount(), 0u);
}
