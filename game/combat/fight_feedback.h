#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {
class GameObject;
}

namespace game {

// What a fight shows beyond the poses: the damage of each strike rising over
// the one who took it, and, when the player is knocked out, a notice saying
// what happened and that the goods wait in the chest where he fell.
class FightFeedback : public eng::Component {
  public:
    static FightFeedback* Instance;

    std::string hitNumber;  // template: a world-space canvas with a text; empty: no numbers
    eng::Ref<eng::GameObject> knockOutPanel;  // shown at a knock-out, hidden after knockOutTime
    float knockOutTime = 3.5f;
    float numberRise = 2.5f;  // world units a number rises before it goes
    float numberTime = 0.9f;

    void awake() override;
    void onDestroy() override;

    // A strike took `amount` health from the character standing at `at`.
    void ShowHit(eng::vec3 at, float amount, bool onPlayer);
    void KnockedOut();

    // Colours of the numbers: the player's losses stand out from the enemy's.
    static constexpr eng::vec4 kPlayerHurt{1.0f, 0.25f, 0.2f, 1.0f};
    static constexpr eng::vec4 kEnemyHurt{1.0f, 0.92f, 0.35f, 1.0f};
    // Height above the character's feet where a number appears.
    static constexpr float kNumberHeight = 5.5f;

  private:
    int shown_ = 0;  // knock-outs shown; a later one keeps the panel up for its own time
};

}  // namespace game
