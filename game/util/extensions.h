#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace eng {
class Animation;
class Scene;
}  // namespace eng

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

    // True when the pointer (the mouse, or a touch in its first frame) is over
    // an interface element, or a touch begins while one is selected.
    static bool IsPointerOverGameObject(eng::Scene& scene);

    // A random whole number in [min, max) other than the saved level index
    // ("Level"), drawn again until it differs. Throws std::invalid_argument
    // when the range holds no other value.
    static int RandomNum(eng::Scene& scene, int min, int max);

    // The last player in the list that is not playing; the first when all are.
    // Throws std::invalid_argument on an empty list.
    static eng::Animation& GetAnimFromList(const std::vector<eng::Ref<eng::Animation>>& list);
    // Plays the picked player; nothing for an empty list.
    static void PlayRealAnim(const std::vector<eng::Ref<eng::Animation>>& list);

private:
    static eng::Routine ExecuteAction(float delay, std::function<void()> action);
};

}  // namespace game
