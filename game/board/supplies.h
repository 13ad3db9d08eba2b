#pragma once

#include <memory>
#include <string>
#include <vector>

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
// A gain or a payment: the count stops at the largest whole number and never
// goes below zero.
void addToSupply(eng::Scene& scene, Supplies& supply, int delta);
// The kind's own sound, when it has one and sound is on: a piece of it is
// thrown out (a blow, a payout, a workshop's goods, a chest opening).
void playSupplySound(const Supplies& supply);
// Only the record and its HUD text; nothing is saved (the scene's test button).
void showSupplyCount(Supplies& supply);

// Goods the player has been given but that are still flying to him: each is
// recorded as owed in the frame its price was taken, and moves from owed into
// the stock in the frame it lands, so a stop in between loses and makes
// nothing. The next start pays what is still owed.
std::string owedKey(Item kind);
void oweSupply(eng::Scene& scene, Item kind, int count);
// `count` units of what is owed arrive in the stock record `supply`.
void receiveOwed(eng::Scene& scene, Supplies& supply, int count);
// Pays every kind still owed into its stock record and clears the debt.
void payWhatIsOwed(eng::Scene& scene, std::vector<Supplies>& stock);

}  // namespace game
