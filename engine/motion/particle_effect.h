#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/view/render_frame.h"

namespace eng {

struct FloatRange {
    float min = 0.0f;
    float max = 0.0f;
};

struct ParticleBurst {
    float time = 0.0f;  // seconds into each cycle
    int count = 10;
};

struct ColorKey {
    float time = 0.0f;  // fraction of a particle's life, 0..1
    vec4 color{1.0f};
};

enum class ParticleShape {
    Sphere,  // out in every direction
    Cone,    // within `coneAngle` of the emitter's up
};

// What an effect emits and how its particles live. Values are per particle
// unless said otherwise; ranges are drawn from the scene's Random, both ends
// included.
struct ParticleSettings {
    float duration = 1.0f;  // seconds of one emission cycle
    bool loop = false;      // cycles again and again until stopped
    bool playOnAwake = true;
    std::vector<ParticleBurst> bursts;
    float rate = 0.0f;  // particles per second, spread over the cycle
    FloatRange speed{2.0f, 4.0f};
    FloatRange lifetime{0.5f, 1.0f};
    FloatRange size{0.2f, 0.3f};
    float endSize = 1.0f;  // size at the end of life, as a fraction of the start size
    std::vector<ColorKey> colorOverLife{{0.0f, vec4(1.0f)}, {1.0f, vec4(1.0f, 1.0f, 1.0f, 0.0f)}};
    float gravity = 0.0f;  // multiples of 9.81 m/s² downward
    ParticleShape shape = ParticleShape::Sphere;
    float coneAngle = 25.0f;  // degrees
    float radius = 0.0f;      // particles start within this distance of the emitter
    int maxParticles = 1000;  // alive at once; further spawns are dropped
};

// A particle effect: bursts and a steady rate of small sprites thrown out from
// the object's world position, falling with gravity, changing colour and size
// over their lives. Particles live in world space, so they stay behind when the
// emitter moves. Simulated by ParticleSystem in the frame phase on game time,
// drawn by appending ParticleSprites to the render frame.
class ParticleEffect : public Component, public RenderContributor {
  public:
    struct Particle {
        vec3 position{0.0f};
        vec3 velocity{0.0f};
        float age = 0.0f;
        float lifetime = 1.0f;
        float size = 0.2f;
    };

    ParticleEffect() = default;
    explicit ParticleEffect(ParticleSettings settings) : settings(std::move(settings)) {}

    // Read at every step, so changes take effect at once; checked by play().
    ParticleSettings settings;

    // Starts a fresh emission cycle; particles already out live on. Bad
    // settings throw std::invalid_argument naming the object and the value.
    void play();
    // Stops emitting; the particles out live their lives unless `clear`.
    void stop(bool clear = false);
    void clear() { particles_.clear(); }

    // From play until stop, or, for an effect that does not loop, until its
    // cycle is over and its last particle has died.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const;
    size_t aliveCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Colour and size of a particle at its age.
    vec4 colorAt(const Particle& p) const;
    float sizeAt(const Particle& p) const;

    void onEnable() override;
    void onDisable() override;
    void contribute(RenderFrame& frame) const override;

    // One frame of simulation; ParticleSystem calls it.
    void step(float dt);

  private:
    void validate() const;
    void spawn(int count, float age);

    std::vector<Particle> particles_;
    double time_ = 0.0;  // seconds since play
    bool playing_ = false;
    bool emitting_ = false;
    bool fresh_ = false;  // bursts at 0 fire on the first step
    double rateCarry_ = 0.0;
};

}  // namespace eng
