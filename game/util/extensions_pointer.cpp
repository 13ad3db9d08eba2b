/*
 * Asks the current event system whether the pointer is on the interface, first in general and then
 * for the first touch. Without an event system the answer is false.
 */
#include "engine/core/scene.h"
#include "engine/ui/event_system.h"
#include "game/util/extensions.h"

namespace game {

bool Extensions::IsPointerOverGameObject(eng::Scene& scene) {
    const eng::EventSystem* events = eng::EventSystem::current(scene);
    if (!events) return false;
    if (events->isPointerOverGameObject()) return true;
    const eng::Input& in = scene.input();
    // The count is tested first because touches()[0] must not be read from an empty list.
    if (in.touchCount() == 0 || in.touches()[0].phase != eng::TouchPhase::Began) return false;
    return events->isPointerOverGameObject(in.touches()[0].fingerId) ||
           events->currentSelectedGameObject() != nullptr;
}

}  // namespace game
