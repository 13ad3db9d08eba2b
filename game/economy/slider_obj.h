#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/sprite.h"
#include "game/board/item.h"

namespace eng {
class BoxCollider;
class GameObject;
class Image;
class RectTransform;
class Slider;
class TextMesh;
}  // namespace eng

namespace game {

// The in-world converter's slider: dragged sideways to choose how much of
// `item` to turn into `takeSupply`, in whole bundles. It greys out and stops
// taking taps while the stock is below one bundle, and shows a drag hint and
// then a tap hint the first time it is used.
class SliderObj : public eng::Component {
  public:
    static constexpr const char* kHandLRKey = "Market_handLR";
    static constexpr const char* kHandPopKey = "Market_handPop";
    // The marker runs along the bar from this local x over this width.
    static constexpr float kMarkStart = -82.0f;
    static constexpr float kMarkSpan = 174.0f;

    eng::Ref<eng::GameObject> handLR;
    eng::Ref<eng::GameObject> handPop;
    std::array<eng::SpritePtr, 3> grey{};  // handle, bar, convert button
    std::array<eng::SpritePtr, 3> yellow{};
    eng::Ref<eng::Image> yellowBorder;
    eng::Ref<eng::Image> convertImg;
    eng::Ref<eng::Image> pointImg;
    eng::Ref<eng::Image> barImg;
    eng::Ref<eng::RectTransform> mark;
    eng::Ref<eng::BoxCollider> slideCol;
    eng::Ref<eng::BoxCollider> convertCol;
    Item item = Item::Wood;
    Item takeSupply = Item::Coin;
    int inCount = 0;
    int outCount = 0;
    int maxCount = 0;
    int giveAmount = 1;
    int takeAmount = 1;
    eng::Ref<eng::TextMesh> inTxt;
    eng::Ref<eng::TextMesh> outTxt;
    float sensitivity = 1.0f;
    eng::Ref<eng::Slider> slider;
    eng::vec2 startPos{0.0f};
    eng::vec2 endPos{0.0f};
    bool isTouch = false;

    void onEnable() override;
    void update() override;
    void onTap() override;

    void setMaxValue();
    void showVal();
    void placeMarker();

  private:
    float value() const;
};

}  // namespace game
