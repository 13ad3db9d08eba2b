#pragma once

#include "engine/core/handle.h"
#include "game/board/item.h"

namespace eng {
class GameObject;
class Slider;
class Text;
}  // namespace eng

namespace game {

// One row of the market's menu: a kind, its rate and what the next sale of it
// would give and take.
struct MarketMenu {
    Item item = Item::Wood;
    eng::Ref<eng::GameObject> contentObj;  // hidden while the row has nothing
    eng::Ref<eng::Slider> slider;          // 0 to 1: the share of the stock to sell
    int inCount = 0;                       // items given in the next sale
    int outCount = 0;                      // coins received in the next sale
    int totalCount = 0;                    // the stock as the menu sees it
    int giveAmount = 1;                    // items per bundle, the smallest sale
    int takeAmount = 1;                    // coins per bundle
    eng::Ref<eng::Text> InTxt;
    eng::Ref<eng::Text> OutTxt;
};

// What a slider at `value` (0 to 1) over a stock of `total` offers, given the
// last offer `lastIn`: always whole bundles, at least one, and the count only
// moves when the slider passes an exact multiple of the bundle.
struct SaleOffer {
    int inCount = 0;
    int outCount = 0;
    bool showIn = false;  // the offer's item count is shown anew
};
SaleOffer offerFor(float value, int total, int giveAmount, int takeAmount, int lastIn);

}  // namespace game
