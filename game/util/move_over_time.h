#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"

namespace eng {
class GameObject;
class Text;
}  // namespace eng

namespace game {

// Routines that move an object, or count a number shown in a text, evenly over
// a number of seconds of game time. Each returns a routine for the caller to
// start on an owner (owner.startRoutine(...)); it lives until it has arrived or
// its owner stops it. A target destroyed on the way ends the routine quietly.
class MoveOverTime : public eng::Component {
  public:
    // The last one created; no check for an earlier one.
    static MoveOverTime* instance;

    // From the world position it has now to `end`, landing exactly on `end`.
    static eng::Routine MoveOverSecondsGlobal(eng::Ref<eng::GameObject> target, eng::vec3 end,
                                              float seconds);
    // The same with the local position.
    static eng::Routine MoveOverSecondsLocal(eng::Ref<eng::GameObject> target, eng::vec3 end,
                                             float seconds);
    // Shows the number from `current` to `end` in the number's shortest text
    // form ("12.5", "3"), and `end` at the finish.
    static eng::Routine MoveOverSecondsText(eng::Ref<eng::Text> text, float current, float end,
                                            float seconds);

    void awake() override;
    void onDestroy() override;
};

// The shortest text that reads back as the same single-precision number.
std::string floatText(float value);

}  // namespace game
