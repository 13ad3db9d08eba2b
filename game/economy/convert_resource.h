#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class Shop;
class SliderObj;

// The converter's button: a tap sells the slider's offer at the shop, through
// the market's sale routine.
class ConvertResource : public eng::Component {
  public:
    eng::Ref<SliderObj> sliderScript;
    eng::Ref<Shop> shop;  // the building the goods fly to

    void onTap() override;
};

}  // namespace game
