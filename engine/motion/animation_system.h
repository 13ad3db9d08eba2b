#pragma once

#include <vector>

#include "engine/core/scene.h"

namespace eng {

class Animation;
class Animator;

// Steps every live Animator, then every live Animation player, once per frame
// in the frame phase on game time. It runs after the TweenSystem, so a pose
// written by a clip wins over a tween on the same part in the same frame, and a
// clip event that starts a tween sees that tween begin from where the event
// left things. Components register themselves while enabled.
class AnimationSystem : public SceneSystem {
  public:
    explicit AnimationSystem(Scene& /*scene*/) {}

    int order() const override { return 110; }
    void framePhase(float dt) override;

    void add(Animator& animator);
    void remove(Animator& animator);
    void add(Animation& player);
    void remove(Animation& player);

    size_t animatorCount() const;
    size_t playerCount() const;

  private:
    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<Animation>> players_;
    bool stepping_ = false;
};

}  // namespace eng
