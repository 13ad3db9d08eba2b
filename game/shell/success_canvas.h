#pragma once

#include <string_view>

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

class AnimationStatesHolder;

// The end-of-level screen after a win: the character's win pose, the reward,
// the level advance and the continue button.
class SuccessCanvas : public eng::Component {
  public:
    eng::Ref<eng::Canvas> thisCanvas;
    eng::Ref<eng::ParticleEffect> celebrationParticle;
    eng::Ref<eng::Text> countAdding;
    eng::Ref<eng::Button> originalBtn;
    int finalCoins = 0;
    eng::Ref<eng::RectTransform> pivotForCoins;
    eng::Ref<AnimationStatesHolder> animPlayerWin;

    void onEnable() override;
    // "SetValuesOriginal", sent by an event of the screen's own animation,
    // flies the reward in from `pivotForCoins`.
    bool onMessage(std::string_view name) override;

    // Continue: reloads the scene once; the button is disabled by the first press.
    void MoveToNextLevel();

    // Flies the reward in from a screen element to the coin total.
    void SetValuesOriginal(const eng::RectTransform& from);
};

}  // namespace game
