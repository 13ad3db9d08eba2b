#pragma once

#include "engine/ui/callback_chain.h"
#include "engine/ui/selectable.h"

namespace eng {

// A press and a release on the same button, while it is interactable, runs
// `onClick`; the press alone runs `onDown`. Code may run either chain itself
// (`onClick.invoke()`), which ignores the interactable flag.
class Button : public Selectable {
  public:
    CallbackChain<> onClick;
    CallbackChain<> onDown;

    void pointerDown(vec2 screenPoint) override;
    void pointerClick() override;
};

}  // namespace eng
