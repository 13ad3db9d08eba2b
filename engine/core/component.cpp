/*
 * Forwards a component's calls to its owner and the owner's scene, which makes the accessors and
 * scheduling usable only after attachment, not in a constructor.
 */
#include "engine/core/component.h"

#include "engine/core/scene.h"

namespace eng {

Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }
Time& Component::time() const { return owner_->scene().time(); }
Random& Component::random() const { return owner_->scene().random(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before attachment there is no owner, so only the flag changes.
    if (owner_) owner_->scene().setEnabled(*this, enabled);
}

RoutineId Component::startRoutine(Routine routine) {
    return scene().startRoutine(*this, std::move(routine));
}

void Component::stopAllRoutines() { scene().routines().stopOwner(*this); }

void Component::invoke(float seconds, std::function<void()> fn) {
    scene().invoke(*this, seconds, std::move(fn));
}

}  // namespace eng
