#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class Button;
class Canvas;
class ParticleEffect;
class RectTransform;
class Text;
}  // namespace eng

namespace game {

// The end-of-level screen after a win: the reward, the level advance and the
// continue button.
class SuccessCanvas : public eng::Component {
  public:
    eng::Ref<eng::Canvas> thisCanvas;
    eng::Ref<eng::ParticleEffect> celebrationParticle;
    eng::Ref<eng::Text> countAdding;
    eng::Ref<eng::Button> originalBtn;
    int finalCoins = 0;
    eng::Ref<eng::RectTransform> pivotForCoins;

    void onEnable() override;

    // Continue: reloads the scene once; the button is disabled by the first press.
    void MoveToNextLevel();

    // Flies the reward in from a screen element to the coin total.
    void SetValuesOriginal(eng::RectTransform& from);
};

}  // namespace game
