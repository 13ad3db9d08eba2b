#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class Animator;
class GameObject;
class NavMeshAgent;
class NavMeshObstacle;
}  // namespace eng

namespace game {

class Follower;

// A freed pet: it runs after the player over the walkable ground and rests
// beside him, in the way of other walkers while it rests. Its die is thrown
// with the player's at every roll from its start on.
class PetBehaviour : public eng::Component {
  public:
    eng::Ref<eng::NavMeshAgent> agent;
    eng::Ref<eng::NavMeshObstacle> agentObs;
    std::string spawnDice;                  // template: the pet's die
    eng::Ref<eng::GameObject> closeTarget;  // the walker's spot for this pet
    eng::Ref<Follower> player;
    eng::Ref<eng::Animator> anim;  // "cat" or "dog"
    float distance = 3.5f;         // rests when closer than this to the player
    float speed = 9.0f;
    bool stopMoving = false;
    bool stopIt = false;  // the rest pose of the current rest is chosen
    bool isCat = false;
    bool isDog = false;

    // Values of the kind's parameter: two rest poses, and running.
    static constexpr int kCatRun = 4;
    static constexpr int kDogRun = 3;

    void start() override;
    void update() override;

    // "cat" or "dog"; empty when the kind is not set.
    std::string_view parameterName() const;
    int pose() const;

  private:
    void setPose(int value);
};

}  // namespace game
