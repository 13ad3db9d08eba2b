/*
 * Passes a request on to the listeners of one callback chain.
 */
#include "game/util/event_trigger.h"

namespace game {

void EventTrigger::ActionPerform() {
    if (!onActionPerform.empty()) onActionPerform.invoke();
}

}  // namespace game
