#pragma once

#include <memory>
#include <string>

#include "engine/core/handle.h"
#include "game/board/item.h"

namespace eng {
class AudioSource;
class Scene;
class Text;
struct Sprite;
}  // namespace eng

namespace game {

// One kind's stock record. Only `TotalItems` changes at run time; the rest is
// set by the scene.
struct Supplies {
    Item itemName = Item::Wood;
    int TotalItems = 0;
    eng::Ref<eng::Text> mainText;       // HUD counter; its parent object is the HUD row
    std::shared_ptr<const eng::Sprite> UiImg;  // icon of the flying HUD icons
    std::string itemObj;                // template of one unit on the board
    eng::Ref<eng::AudioSource> sound;   // optional
};

// The one way a stock count changes: the record, its HUD text and its saved key
// change together. Every gain, payment and drop of the game goes through here.
void setSupplyCount(eng::Scene& scene, Supplies& supply, int count);
inline void addToSupply(eng::Scene& scene, Supplies& supply, int delta) {
    setSupplyCount(scene, supply, supply.TotalItems + delta);
}
// Only the record and its HUD text; nothing is saved (the scene's test button).
void showSupplyCount(Supplies& supply);

}  // namespace game
