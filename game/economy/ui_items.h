#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class GameObject;
class Image;
class RectTransform;
}  // namespace eng

namespace game {

// A flying HUD icon: starts near the player on screen and flies to its counter.
class UiItems : public eng::Component {
public:
    eng::Ref<eng::GameObject> target;  // the HUD counter
    eng::Ref<eng::RectTransform> rect;
    eng::Ref<eng::Image> UiImg;
    bool startNow = false;

    void start() override;
    void update() override;
    void play();
};

}  // namespace game
