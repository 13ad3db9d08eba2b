/*
 * Steps the registered effects in the order they joined. Effects may leave while a frame is being
 * stepped, so entries are emptied in place and erased once the loop is over.
 */
#include "engine/motion/particle_system.h"

#include <algorithm>

#include "engine/motion/particle_effect.h"

namespace eng {

void ParticleSystem::framePhase(float dt) {
    stepping_ = true;
    // The count is taken beforehand, so an effect added during the loop waits for the next frame.
    const size_t n = effects_.size();
    for (size_t i = 0; i < n; ++i) {
        if (ParticleEffect* e = effects_[i].get()) e->step(dt);
    }
    stepping_ = false;
    effects_.erase(std::remove(effects_.begin(), effects_.end(), nullptr), effects_.end());
}

void ParticleSystem::add(ParticleEffect& effect) {
    for (const Ref<ParticleEffect>& r : effects_) {
        if (r.get() == &effect) return;
    }
    effects_.emplace_back(&effect);
}

void ParticleSystem::remove(ParticleEffect& effect) {
    for (Ref<ParticleEffect>& r : effects_) {
        if (r.get() == &effect) {
            r.reset();
            break;
        }
    }
    // Erasing during the loop would shift later effects under its index.
    if (!stepping_)
        effects_.erase(std::remove(effects_.begin(), effects_.end(), nullptr), effects_.end());
}

size_t ParticleSystem::effectCount() const {
    size_t n = 0;
    for (const Ref<ParticleEffect>& r : effects_) n += r ? 1 : 0;
    return n;
}

}  // namespace eng
