#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class Animation;
class Canvas;
class Image;
class RectTransform;
}  // namespace eng

namespace game {

class DragController;
class TutorialSteps;

// The screen shown during play: the countdown numbers, the flying coins, the
// popping texts and, for recordings, a marker that follows the finger.
class PlayCanvas : public eng::Component {
  public:
    eng::Ref<eng::Canvas> canvasThis;
    // Told when the finger goes down and up while the marker is on, so that a
    // drag direction never outlives the touch that made it.
    eng::Ref<DragController> dragControls;
    // The scripted tutorial of a level scene; none on the board.
    eng::Ref<TutorialSteps> tutorialSteps;
    eng::Ref<eng::RectTransform> handleParent;
    eng::Ref<eng::Image> handleToMove;
    std::vector<eng::Ref<eng::Animation>> coinAnims;
    std::vector<eng::Ref<eng::Animation>> scaleTxtAnims;
    eng::Ref<eng::Animation> goalAnim;
    eng::Ref<eng::Animation> roundAnim;
    bool isVideo = false;

    void onEnable() override;
    void update() override;

    // Pops `text` on the first popping text, unless that one is still playing.
    void PlayTxtAppearAnim(const std::string& text);
    void SetHandlePosition();
    void FadeInOut(bool fadeIn);
};

}  // namespace game
