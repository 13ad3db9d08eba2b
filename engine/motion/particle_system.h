#pragma once

#include <vector>

#include "engine/core/scene.h"

namespace eng {

class ParticleEffect;

// Steps every live ParticleEffect once per frame in the frame phase, after the
// tweens and the animation, so particles start from where things were moved to.
class ParticleSystem : public SceneSystem {
  public:
    explicit ParticleSystem(Scene& /*scene*/) {}

    int order() const override { return 120; }
    void framePhase(float dt) override;

    void add(ParticleEffect& effect);
    void remove(ParticleEffect& effect);
    size_t effectCount() const;

  private:
    std::vector<Ref<ParticleEffect>> effects_;
    bool stepping_ = false;
};

}  // namespace eng
