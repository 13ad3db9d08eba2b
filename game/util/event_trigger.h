#pragma once

#include "engine/core/component.h"
#include "engine/ui/callback_chain.h"

namespace game {

// Raises a scene event on request, so that scene data can hang listeners on a
// moment that code decides (an animation's end, a button's effect).
class EventTrigger : public eng::Component {
  public:
    eng::CallbackChain<> onActionPerform;

    void ActionPerform();
};

}  // namespace game
