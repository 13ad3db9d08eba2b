/*
 * Plays particle effects in a headless scene and compares their live particles with what the
 * settings predict. The tests start from leafBurst, change the few settings that matter to them
 * and, all but the awake test, hand them to an Effect, which holds the scene and the object. They
 * then step frames of one sixtieth of a second, so the expected counts, speeds and colours follow
 * from the number of frames run.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/motion/particle_effect.h"
#include "engine/motion/particle_system.h"
#include "tests/testing/headless.h"

using namespace eng;

namespace {

// One burst of ten at the start, each living exactly half a second.
ParticleSettings leafBurst() {
    ParticleSettings s;
    s.playOnAwake = false;
    s.duration = 1.0f;
    s.bursts = {{0.0f, 10}};
    // Ranges are a minimum and a maximum; equal ends give every particle the same value, which
    // makes the frame of death predictable.
    s.lifetime = {0.5f, 0.5f};
    s.speed = {1.0f, 3.0f};
    s.size = {0.25f, 0.25f};
    s.endSize = 0.0f;
    s.colorOverLife = {{0.0f, vec4(0, 1, 0, 1)}, {1.0f, vec4(1, 0, 0, 0)}};
    return s;
}

// Members are initialised from top to bottom: the object needs the scene, and the component needs
// the object.
struct Effect {
    testing_support::Headless h;
    GameObject& object = h.scene.createObject("leafPar");
    ParticleEffect& fx;
    explicit Effect(ParticleSettings s) : fx(object.addComponent<ParticleEffect>(std::move(s))) {}
};

}  // namespace

TEST(Particles, BurstSpawnsItsCountAndTheyDieAfterTheirLifetime) {
    Effect e(leafBurst());
    e.object.transform().setPosition(vec3(3.0f, 2.0f, 1.0f));
    e.fx.play();
    e.h.frame();
    ASSERT_EQ(e.fx.aliveCount(), 10u);
    for (const auto& p : e.fx.particles()) {
        const float speed = glm::length(p.velocity);
        EXPECT_GE(speed, 1.0f - 1e-4f);
        EXPECT_LE(speed, 3.0f + 1e-4f);
        // One frame at the top speed of 3 covers 3 / 60 = 0.05.
        EXPECT_LT(glm::length(p.position - vec3(3.0f, 2.0f, 1.0f)), 3.0f / 60.0f + 1e-4f);
    }
    // One frame has run already; these 28 make it 29 of the 30 in half a second.
    e.h.advance(0.5 - 2.0 / 60.0);  // just short of the lifetime
    EXPECT_EQ(e.fx.aliveCount(), 10u);
    e.h.frame();  // the lifetime
    EXPECT_EQ(e.fx.aliveCount(), 0u);
    EXPECT_TRUE(e.fx.isPlaying());  // the cycle of 1 s is not over
    e.h.advance(0.5);
    EXPECT_FALSE(e.fx.isPlaying());
}

TEST(Particles, LoopingEffectBurstsEveryCycleUntilStopped) {
    ParticleSettings s = leafBurst();
    s.loop = true;
    s.duration = 0.25f;
    s.lifetime = {0.1f, 0.1f};
    Effect e(s);
    e.fx.play();
    int bursts = 0;
    size_t last = 0;
    for (int i = 0; i < 60; ++i) {  // one second: bursts at 0, 0.25, 0.5, 0.75, 1.0
        e.h.frame();
        // A rise in the count marks a burst. Particles live 0.1 s of a 0.25 s cycle, so the count
        // falls to 0 before the next burst and each one shows.
        if (e.fx.aliveCount() > last) ++bursts;
        last = e.fx.aliveCount();
    }
    EXPECT_EQ(bursts, 5);
    e.fx.stop();
    EXPECT_FALSE(e.fx.isPlaying());
    e.h.advance(0.5);
    EXPECT_EQ(e.fx.aliveCount(), 0u);
}

TEST(Particles, StopLetsParticlesLiveOutUnlessCleared) {
    for (bool clear : {false, true}) {
        Effect e(leafBurst());
        e.fx.play();
        e.h.frame();
        e.fx.stop(clear);
        EXPECT_EQ(e.fx.aliveCount(), clear ? 0u : 10u);
        // Three frames are 0.05 s, far short of the lifetime, so a particle missing here was lost
        // to the stop.
        e.h.frames(3);
        EXPECT_EQ(e.fx.aliveCount(), clear ? 0u : 10u);
    }
}

TEST(Particles, GravityPullsThemDown) {
    ParticleSettings s = leafBurst();
    s.speed = {0.0f, 0.0f};
    s.gravity = 1.0f;
    s.lifetime = {2.0f, 2.0f};
    Effect e(s);
    e.fx.play();
    e.h.advance(0.5);
    ASSERT_EQ(e.fx.aliveCount(), 10u);
    for (const auto& p : e.fx.particles()) {
        // Half a second of gravity gives 9.81 * 0.5 = 4.9 downwards and a fall of about 1.23. The
        // tolerance covers one frame's gain, 0.16.
        EXPECT_NEAR(p.velocity.y, -9.81f * 0.5f, 0.2f);
        EXPECT_LT(p.position.y, -1.0f);
    }
}

// Colour and size follow the particle's age through their keys; what the
// renderer gets is one sprite per live particle with those values.
TEST(Particles, ColourAndSizeOverLifeReachTheRenderFrame) {
    Effect e(leafBurst());
    e.fx.play();
    // Half of the 0.5 s lifetime, so red, green and alpha are all midway at 0.5 and the size is
    // midway between 0.25 and 0.
    e.h.advance(0.25);
    RenderFrame frame;
    frame.particles.push_back({});  // sprites already there stay
    e.fx.contribute(frame);
    ASSERT_EQ(frame.particles.size(), 11u);
    for (size_t i = 1; i < frame.particles.size(); ++i) {
        const ParticleSprite& s = frame.particles[i];
        EXPECT_NEAR(s.color.r, 0.5f, 0.02f);
        EXPECT_NEAR(s.color.g, 0.5f, 0.02f);
        EXPECT_NEAR(s.color.a, 0.5f, 0.02f);
        EXPECT_NEAR(s.size, 0.125f, 0.005f);
        EXPECT_EQ(s.position, e.fx.particles()[i - 1].position);
    }
}

TEST(Particles, RateEmitsSteadilyOverTheCycle) {
    ParticleSettings s = leafBurst();
    s.bursts.clear();
    s.rate = 30.0f;
    // Nothing dies within the 2 s run, so the live count is the total emitted.
    s.lifetime = {5.0f, 5.0f};
    Effect e(s);
    e.fx.play();
    e.h.advance(2.0);
    EXPECT_NEAR(static_cast<int>(e.fx.aliveCount()), 30, 1);  // one second of emission
    EXPECT_FALSE(e.fx.isEmitting());
}

TEST(Particles, PlayOnAwakeAndDisable) {
    ParticleSettings s = leafBurst();
    s.playOnAwake = true;
    testing_support::Headless h;
    GameObject& o = h.scene.createObject("vacuumVfx");
    // Inactive before the component is added, so the effect starts with the activation below and
    // not with addComponent.
    o.setActive(false);
    ParticleEffect& fx = o.addComponent<ParticleEffect>(s);
    EXPECT_FALSE(fx.isPlaying());
    o.setActive(true);
    EXPECT_TRUE(fx.isPlaying());
    h.frame();
    EXPECT_EQ(fx.aliveCount(), 10u);
    // Hidden, the effect stops and its particles go.
    o.setActive(false);
    EXPECT_FALSE(fx.isPlaying());
    EXPECT_EQ(fx.aliveCount(), 0u);
    EXPECT_EQ(h.scene.system<ParticleSystem>().effectCount(), 0u);
}

TEST(Particles, CapDropsSpawnsBeyondIt) {
    ParticleSettings s = leafBurst();
    // 30 of the 50 find no room and are dropped without an error.
    s.bursts = {{0.0f, 50}};
    s.maxParticles = 20;
    Effect e(s);
    e.fx.play();
    e.h.frame();
    EXPECT_EQ(e.fx.aliveCount(), 20u);
}

TEST(Particles, ConeKeepsDirectionsNearTheEmittersUp) {
    ParticleSettings s = leafBurst();
    s.shape = ParticleShape::Cone;
    s.coneAngle = 20.0f;
    s.bursts = {{0.0f, 200}};
    s.maxParticles = 200;
    Effect e(s);
    e.object.transform().setEulerAngles(vec3(90.0f, 0.0f, 0.0f));  // up now points along +z or -z
    const vec3 up = e.object.transform().up();
    e.fx.play();
    e.h.frame();
    ASSERT_EQ(e.fx.aliveCount(), 200u);
    for (const auto& p : e.fx.particles()) {
        // The dot product of unit vectors is the cosine of their angle, so at most 20 degrees
        // means at least 0.94.
        const float c = glm::dot(glm::normalize(p.velocity), up);
        EXPECT_GE(c, std::cos(20.0f * kDeg2Rad) - 1e-4f);
    }
}

TEST(Particles, BadSettingsNameTheEffect) {
    ParticleSettings s = leafBurst();
    s.lifetime = {0.0f, 1.0f};
    // Construction accepts the bad settings; play() is what checks them.
    Effect e(s);
    try {
        e.fx.play();
        FAIL() << "a zero lifetime was accepted";
    } catch (const std::invalid_argument& err) {
        EXPECT_STREQ(err.what(), "particle effect on 'leafPar': lifetime 0.000000 must be above 0");
    }
}
