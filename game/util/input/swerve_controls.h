#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/util/input/input_touch.h"

namespace eng {
class GameObject;
}

namespace game {

// The arithmetic of a sideways swerve between two limits. Nothing drives it
// each frame: an owner calls the steps.
class SwerveControls : public eng::Component {
  public:
    eng::Ref<eng::GameObject> toDrag;
    float sensitivity = 1.0f;
    float minMove = -1.0f;
    float maxMove = 1.0f;
    InputTouch _touch;
    float previousX = 0.0f;

    // The pointer as fractions of the screen about its centre (about -0.5 to
    // 0.5 each way); z is the pointer's z, always 0 here.
    eng::vec3 NormalizedPointer() const;

    // While the button is held (not in its first frame), moves `toDrag`
    // sideways by the pointer's travel since the last step, within the
    // limits; remembers the pointer whenever the button is down or held.
    void Swerve();
    // Puts `target` at `position` moved sideways by the touch's travel, within
    // the limits, and logs the travel.
    void SwerveWithTouch(const eng::vec3& position, eng::GameObject& target);
};

}  // namespace game
