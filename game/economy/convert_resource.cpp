/*
 * Turns a tap into one sale at the linked shop: the slider supplies both kinds and both amounts,
 * the game manager their stock records, and the market runs the sale. The first tap also ends a
 * hint, remembered in the key-value store.
 */
#include "game/economy/convert_resource.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/services/key_value_store.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/supplies.h"
#include "game/economy/market.h"
#include "game/economy/shop.h"
#include "game/economy/slider_obj.h"
#include "game/objectives/tutorial_manager.h"

namespace game {

void ConvertResource::onTap() {
    SliderObj* slider = sliderScript.get();
    GameManager* gm = GameManager::Instance;
    eng::KeyValueStore& kv = scene().system<eng::KeyValueStore>();
    // This comes before the sale's checks, so the first tap puts the hint away even when nothing
    // can be sold; the key is written with or without a tutorial or a hand.
    if (kv.getInt(SliderObj::kHandPopKey, 0) == 0) {
        if (TutorialManager* t = gm ? gm->tutManager.get() : nullptr) {
            t->showPanel(true);
        }
        if (slider) {
            if (eng::GameObject* hand = slider->handPop.get()) hand->setActive(false);
        }
        kv.setInt(SliderObj::kHandPopKey, 1);
    }

    const Shop* target = shop.get();
    Market* market = Market::Instance;
    if (!target || !slider || !market || !gm) return;
    Supplies* give = gm->AssginResource(slider->item);
    Supplies* take = gm->AssginResource(slider->takeSupply);
    if (!give || !take) return;
    // Items already on their way still count in the stock until they land.
    if (give->TotalItems < slider->inCount) return;
    const Follower* walker = gm->playerScript.get();
    const eng::vec3 from = walker ? walker->transform().position() : transform().position();
    market->SellItems(from, target->transform().position(), slider->inCount, slider->outCount, give,
                      take);
}

}  // namespace game
