#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace game {

// The game's stateless helpers. Timed actions: everything that happens "a
// little later" on the board goes through Wait, which never runs its action in
// the frame that asked for it.
class Extensions {
public:
    // Runs `action` after the next physics step and `delay` more seconds of game
    // time, as a routine owned by `owner`: switching the owner's object off or
    // destroying the owner cancels it for good. Throws when `action` is empty.
    static void Wait(eng::Component& owner, float delay, std::function<void()> action);

    // Runs `action` at once when present; `owner` is not used.
    static void ExtensionCall(eng::Component& owner, const std::function<void()>& action);

private:
    static eng::Routine ExecuteAction(float delay, std::function<void()> action);
};

}  // namespace game
