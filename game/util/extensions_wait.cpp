/*
 * Defers a callback by handing a coroutine to the owner as a routine, or calls it straight away.
 */
#include <stdexcept>

#include "engine/core/scene.h"
#include "game/util/extensions.h"

namespace game {

void Extensions::Wait(eng::Component& owner, float delay, std::function<void()> action) {
    if (!action) throw std::invalid_argument("Extensions::Wait: no action given");
    owner.startRoutine(ExecuteAction(delay, std::move(action)));
}

void Extensions::ExtensionCall(const eng::Component& /*owner*/,
                               const std::function<void()>& action) {
    if (action) action();
}

// The action is taken by value so that it outlives the caller while the coroutine waits.
eng::Routine Extensions::ExecuteAction(float delay, std::function<void()> action) {
    co_await eng::nextPhysicsStep();
    co_await eng::seconds(delay);
    action();
}

}  // namespace game
