/*
 * Simulates the particles of one emitter and hands them to the renderer as sprites. onEnable
 * registers the effect with the scene's ParticleSystem, whose frame phase calls step; step ages
 * and moves what is out, then spawns what the bursts and the rate owe for the time passed. play
 * checks the settings and resets the clock, the carry and the flags that step works on. contribute
 * appends the living particles to the frame, with size and colour worked out from their age.
 */
#include "engine/motion/particle_effect.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/motion/particle_system.h"

namespace eng {

namespace {

constexpr float kGravity = 9.81f;
// Allowance on the effect clock (a double sum of float frame times).
constexpr double kSlack = 1e-6;

// A range with equal ends takes no number from the generator, so a fixed value does not shift the
// random sequence.
float draw(Random& random, const FloatRange& r) {
    return r.min == r.max ? r.min : random.range(r.min, r.max);
}

// `positive` demands a minimum above 0, as lifetime needs; otherwise 0 is allowed. The finite test
// is needed because NaN would pass the comparisons.
void checkRange(const std::string& where, const char* what, const FloatRange& r, bool positive) {
    if (!std::isfinite(r.min) || !std::isfinite(r.max) || r.min > r.max) {
        throw std::invalid_argument(where + what + " range " + std::to_string(r.min) + ".." +
                                    std::to_string(r.max) + " is not a range");
    }
    if (positive ? r.min <= 0.0f : r.min < 0.0f) {
        throw std::invalid_argument(where + what + " " + std::to_string(r.min) +
                                    (positive ? " must be above 0" : " must not be below 0"));
    }
}

}  // namespace

// Throws at the first bad value. The duration is checked before the bursts because their times are
// compared with it.
void ParticleEffect::validate() const {
    const std::string where = "particle effect on '" + gameObject().name() + "': ";
    const ParticleSettings& s = settings;
    if (!std::isfinite(s.duration) || s.duration <= 0.0f) {
        throw std::invalid_argument(where + "duration " + std::to_string(s.duration) +
                                    " must be above 0");
    }
    for (size_t i = 0; i < s.bursts.size(); ++i) {
        const ParticleBurst& b = s.bursts[i];
        // Written as a negated comparison so that a NaN time is refused too. A burst exactly at
        // the duration is accepted.
        if (b.count < 0 || !(b.time >= 0.0f) || b.time > s.duration) {
            throw std::invalid_argument(
                where + "burst " + std::to_string(i) + " (time " + std::to_string(b.time) +
                ", count " + std::to_string(b.count) +
                ") needs a count of 0 or more and a time within the duration");
        }
    }
    if (!std::isfinite(s.rate) || s.rate < 0.0f) {
        throw std::invalid_argument(where + "rate " + std::to_string(s.rate) +
                                    " must not be below 0");
    }
    checkRange(where, "speed", s.speed, false);
    checkRange(where, "lifetime", s.lifetime, true);
    checkRange(where, "size", s.size, false);
    if (s.colorOverLife.empty())
        throw std::invalid_argument(where + "colour over life needs at least one key");
    for (size_t i = 0; i < s.colorOverLife.size(); ++i) {
        const float t = s.colorOverLife[i].time;
        // Two keys may share a time, which gives a sudden change of colour there.
        if (!(t >= 0.0f && t <= 1.0f) || (i > 0 && t < s.colorOverLife[i - 1].time)) {
            throw std::invalid_argument(where + "colour key " + std::to_string(i) +
                                        " must lie in 0..1, in time order");
        }
    }
    if (s.maxParticles < 0)
        throw std::invalid_argument(where + "max particles must not be below 0");
}

// Validation comes first, so bad settings throw before the state of a running effect is touched.
void ParticleEffect::play() {
    validate();
    time_ = 0.0;
    rateCarry_ = 0.0;
    playing_ = true;
    emitting_ = true;
    fresh_ = true;
}

// Particles left out go on moving, because step handles them before it looks at `playing_`.
void ParticleEffect::stop(bool clearParticles) {
    playing_ = false;
    emitting_ = false;
    if (clearParticles) particles_.clear();
}

bool ParticleEffect::isEmitting() const {
    return playing_ && emitting_;
}

// Registered even when it does not play at once, so that a later play() finds the effect already
// being stepped.
void ParticleEffect::onEnable() {
    scene().system<ParticleSystem>().add(*this);
    if (settings.playOnAwake) play();
}

void ParticleEffect::onDisable() {
    if (auto* system = scene().findSystem<ParticleSystem>()) system->remove(*this);
    stop(true);
}

void ParticleEffect::spawn(int count, float age) {
    Random& rng = random();
    const Transform& t = transform();
    const vec3 origin = t.position();
    const vec3 up = t.up();
    for (int i = 0; i < count; ++i) {
        // Nothing leaves the list during this loop, so once it is full the rest of the count is
        // dropped.
        if (static_cast<int>(particles_.size()) >= settings.maxParticles) return;
        vec3 dir;
        if (settings.shape == ParticleShape::Cone) {
            // Uniform over the cap of the cone: cos of the angle from up is
            // uniform between cos(coneAngle) and 1.
            const float cosMax = std::cos(std::clamp(settings.coneAngle, 0.0f, 180.0f) * kDeg2Rad);
            // With a coneAngle of 25 degrees cosMax is about 0.906, so c falls between 0.906 and
            // 1.
            const float c = rng.range(cosMax, 1.0f);
            // The max keeps a rounding error in c * c from giving the root of a negative number.
            const float s = std::sqrt(std::max(0.0f, 1.0f - c * c));
            const float phi = rng.range(0.0f, 2.0f * kPi);
            // The reference axis must not be near parallel to up, or the cross product shrinks to
            // nothing and cannot be normalized; a mostly vertical up therefore takes kRight.
            const vec3 side = glm::normalize(glm::cross(up, std::fabs(up.y) < 0.9f ? kUp : kRight));
            const vec3 side2 = glm::cross(up, side);
            // c and s are the cosine and sine of one angle, so dir has length 1 and the speed
            // drawn below sets the velocity's length.
            dir = up * c + (side * std::cos(phi) + side2 * std::sin(phi)) * s;
        } else {
            dir = rng.onUnitSphere();
        }
        Particle p;
        p.position = origin + (settings.radius > 0.0f ? rng.insideUnitSphere() * settings.radius
                                                      : vec3(0.0f));
        p.velocity = dir * draw(rng, settings.speed);
        p.lifetime = draw(rng, settings.lifetime);
        p.size = draw(rng, settings.size);
        p.age = age;
        particles_.push_back(p);
    }
}

void ParticleEffect::step(float dt) {
    if (!isActiveAndEnabled()) return;
    // Age and move what is out, then spawn; a particle born part-way through
    // the step starts with the part of the step it has lived.
    const vec3 g(0.0f, -kGravity * settings.gravity, 0.0f);
    // Compacts in place: w trails i, so survivors slide down over the dead ones and keep their
    // order.
    size_t w = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += dt;
        // The slack lets a particle die on the frame that reaches its lifetime even if the sum
        // falls just short.
        if (p.age + kSlack >= p.lifetime) continue;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        particles_[w++] = p;
    }
    particles_.resize(w);

    if (!playing_) return;
    const double from = time_;
    const double to = time_ + dt;
    const bool fresh = fresh_;
    time_ = to;
    fresh_ = false;
    if (emitting_) {
        const double cycle = settings.duration;
        // Bursts: each cycle's burst times crossed in (from, to]; a fresh start
        // includes time 0.
        double endOfEmission = settings.loop ? to : std::min(to, cycle);
        // Example with a looping cycle of 1 s and a burst at 0: a step from 0.95 to 1.05 covers k
        // = 0 and 1; the burst at 0 is behind `from`, the one at 1 fires with age 0.05.
        const double kFirst = fresh ? 0.0 : std::floor((from + kSlack) / cycle);
        const double kLast = settings.loop ? std::floor((to + kSlack) / cycle) : 0.0;
        for (double k = std::max(0.0, kFirst); k <= kLast; k += 1.0) {
            for (const ParticleBurst& b : settings.bursts) {
                const double at = k * cycle + b.time;
                if (!fresh && at <= from + kSlack) continue;
                // Skips instead of leaving the loop, because bursts need not be in time order.
                if (at > to + kSlack || at > endOfEmission + kSlack) continue;
                spawn(b.count, static_cast<float>(std::max(0.0, to - at)));
            }
        }
        // Whole particles are spawned and the fraction is carried over: at a rate of 30 and steps
        // of 1/60 s, half a particle is owed per step, so one appears every second step.
        if (settings.rate > 0.0f) {
            const double span = std::max(0.0, endOfEmission - from);
            rateCarry_ += span * settings.rate;
            const int n = static_cast<int>(std::floor(rateCarry_ + kSlack));
            if (n > 0) {
                rateCarry_ -= n;
                spawn(n, 0.0f);
            }
        }
        // Cleared after the spawning above, so a burst right at the end of the cycle still fires.
        if (!settings.loop && to + kSlack >= cycle) emitting_ = false;
    }
    // A looping effect keeps `emitting_` set, so it does not end here by itself.
    if (!emitting_ && particles_.empty()) playing_ = false;
}

vec4 ParticleEffect::colorAt(const Particle& p) const {
    const auto& keys = settings.colorOverLife;
    if (keys.empty()) return vec4(1.0f);
    // A lifetime of 0 counts as the end of life, which also avoids the division.
    const float t = clamp01(p.lifetime > 0.0f ? p.age / p.lifetime : 1.0f);
    if (t <= keys.front().time) return keys.front().color;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            // t lies beyond key i - 1 here, or an earlier test would have returned; f is how far
            // it has come towards key i.
            const float span = keys[i].time - keys[i - 1].time;
            const float f = span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f;
            return keys[i - 1].color + (keys[i].color - keys[i - 1].color) * f;
        }
    }
    return keys.back().color;
}

float ParticleEffect::sizeAt(const Particle& p) const {
    const float t = clamp01(p.lifetime > 0.0f ? p.age / p.lifetime : 1.0f);
    // Linear from the start size to endSize times it: size 0.2 with endSize 0.5 is 0.15 at half
    // life.
    return p.size * (1.0f + (settings.endSize - 1.0f) * t);
}

void ParticleEffect::contribute(RenderFrame& frame) const {
    frame.particles.reserve(frame.particles.size() + particles_.size());
    for (const Particle& p : particles_)
        frame.particles.push_back({p.position, sizeAt(p), colorAt(p)});
}

}  // namespace eng
