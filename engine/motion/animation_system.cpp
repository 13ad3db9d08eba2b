/*
 * Keeps the lists of enabled animators and players and steps them once per frame, animators first.
 * While framePhase() walks the lists, a removal only blanks its entry and the walk skips it; the
 * blanks are swept out at the end. Additions go to the back, so they never shift entries still to
 * be visited.
 */
#include "engine/motion/animation_system.h"

#include <algorithm>

#include "engine/motion/animation.h"
#include "engine/motion/animator.h"

namespace eng {

namespace {

// A second add of the same item is ignored, so it cannot be stepped twice in a frame.
template <class T>
void addTo(std::vector<Ref<T>>& list, T& item) {
    for (const Ref<T>& r : list) {
        if (r.get() == &item) return;
    }
    list.emplace_back(&item);
}

template <class T>
void removeFrom(std::vector<Ref<T>>& list, T& item, bool stepping) {
    for (Ref<T>& r : list) {
        if (r.get() == &item) {
            // Mid-step the list is walked by index: leave a hole, swept after.
            r.reset();
            break;
        }
    }
    if (!stepping) {
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    }
}

// Skips the holes that removals leave during a step.
template <class T>
size_t countLive(const std::vector<Ref<T>>& list) {
    size_t n = 0;
    for (const Ref<T>& r : list) n += r ? 1 : 0;
    return n;
}

}  // namespace

void AnimationSystem::framePhase(float dt) {
    stepping_ = true;
    // Entries added by an event handler wait for the next frame.
    const size_t animators = animators_.size();
    for (size_t i = 0; i < animators; ++i) {
        if (Animator* a = animators_[i].get()) a->step(dt);
    }
    // Counted only now, so a player registered by an animator's event handler is still stepped in
    // this frame.
    const size_t players = players_.size();
    for (size_t i = 0; i < players; ++i) {
        if (Animation* p = players_[i].get()) p->step(dt);
    }
    stepping_ = false;
    animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
    players_.erase(std::remove(players_.begin(), players_.end(), nullptr), players_.end());
}

void AnimationSystem::add(Animator& animator) {
    addTo(animators_, animator);
}
void AnimationSystem::remove(Animator& animator) {
    removeFrom(animators_, animator, stepping_);
}
void AnimationSystem::add(Animation& player) {
    addTo(players_, player);
}
void AnimationSystem::remove(Animation& player) {
    removeFrom(players_, player, stepping_);
}

size_t AnimationSystem::animatorCount() const {
    return countLive(animators_);
}
size_t AnimationSystem::playerCount() const {
    return countLive(players_);
}

}  // namespace eng
