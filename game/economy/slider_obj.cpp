/*
 * Turns a sideways drag into a number of whole bundles and mirrors it in the marker, texts and
 * colours. Each update reads the stock first, works out the offer from it and the slider, then
 * applies any drag, so a drag's new value reaches the counts on the next update. A touch begins in
 * onTap and lasts until an update finds the pointer released.
 */
#include "game/economy/slider_obj.h"

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/services/key_value_store.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_mesh.h"
#include "game/board/game_manager.h"
#include "game/board/supplies.h"
#include "game/economy/market_menu.h"
#include "game/objectives/tutorial_manager.h"

namespace game {

namespace {

int stockOf(Item item) {
    GameManager* gm = GameManager::Instance;
    const Supplies* s = gm ? gm->AssginResource(item) : nullptr;
    return s ? s->TotalItems : 0;
}

void setShown(const eng::Ref<eng::GameObject>& object, bool shown) {
    if (eng::GameObject* o = object.get()) o->setActive(shown);
}

void objectivePanel(bool shown) {
    const GameManager* gm = GameManager::Instance;
    TutorialManager* t = gm ? gm->tutManager.get() : nullptr;
    if (t) t->showPanel(shown);
}

void setSprite(const eng::Ref<eng::Image>& image, const eng::SpritePtr& sprite) {
    if (eng::Image* i = image.get()) i->sprite = sprite;
}

}  // namespace

float SliderObj::value() const {
    const eng::Slider* s = slider.get();
    return s ? s->value() : 0.0f;
}

void SliderObj::setMaxValue() {
    maxCount = stockOf(item);
}

void SliderObj::onEnable() {
    if (eng::Slider* s = slider.get()) s->setValue(0.0f);
    setMaxValue();
    const eng::KeyValueStore& kv = scene().system<eng::KeyValueStore>();
    // The drag hint needs more than one bundle in stock: with giveAmount 5, a stock of 5 shows
    // none and 6 does.
    if (kv.getInt(kHandLRKey, 0) == 0 && giveAmount < maxCount) {
        setShown(handLR, true);
        objectivePanel(false);
    }
    placeMarker();
}

void SliderObj::placeMarker() {
    const float v = value();
    if (eng::Image* fill = yellowBorder.get()) fill->fillAmount = v;
    // At 0 the marker sits at -82, at 0.5 at 5 and at 1 at 92.
    if (eng::RectTransform* m = mark.get()) m->anchoredPosition.x = v * kMarkSpan + kMarkStart;
}

void SliderObj::showVal() {
    // inCount goes in as the last offer, so it must be overwritten only after this call.
    const SaleOffer o = offerFor(value(), maxCount, giveAmount, takeAmount, inCount);
    inCount = o.inCount;
    outCount = o.outCount;
    if (eng::TextMesh* t = inTxt.get(); t && o.showIn) t->setText(std::to_string(inCount));
    if (eng::TextMesh* t = outTxt.get()) t->setText(std::to_string(outCount));
}

void SliderObj::update() {
    setMaxValue();
    showVal();
    const bool enough = maxCount >= giveAmount;
    if (!enough) {
        // The offer above is already worked out, so the zeroed slider counts from the next update.
        if (eng::Slider* s = slider.get()) s->setValue(0.0f);
    }
    if (eng::BoxCollider* c = slideCol.get()) c->setEnabled(enough);
    if (eng::BoxCollider* c = convertCol.get()) c->setEnabled(enough);
    const eng::vec4 tint = enough ? eng::vec4(1.0f) : eng::vec4(0.5f, 0.5f, 0.5f, 1.0f);
    if (eng::TextMesh* t = inTxt.get()) t->setColor(tint);
    if (eng::TextMesh* t = outTxt.get()) t->setColor(tint);
    const std::array<eng::SpritePtr, 3>& looks = enough ? yellow : grey;
    setSprite(pointImg, looks[0]);
    setSprite(barImg, looks[1]);
    setSprite(convertImg, looks[2]);

    if (!isTouch) return;
    const eng::Input& in = scene().input();
    if (in.pointerHeld()) {
        endPos = in.pointerPosition();
        eng::Slider* s = slider.get();
        // startPos is moved up below on each held update, so dx and dy are the movement since the
        // previous one, not since the tap.
        const float dx = endPos.x - startPos.x;
        const float dy = endPos.y - startPos.y;
        // Mostly vertical movement leaves the value alone: dx 4 with dy 6 is ignored, dx 6 with dy
        // 4 moves it.
        if (s && value() >= 0.0f && value() <= s->maxValue() && std::abs(dx) > std::abs(dy)) {
            s->setValue(value() + sensitivity * dx * time().deltaTime);
        }
        startPos = in.pointerPosition();
        placeMarker();
    } else {
        isTouch = false;
    }
}

void SliderObj::onTap() {
    setMaxValue();
    startPos = scene().input().pointerPosition();
    isTouch = true;
    eng::KeyValueStore& kv = scene().system<eng::KeyValueStore>();
    // Marks the drag hint as seen, so onEnable no longer shows it.
    kv.setInt(kHandLRKey, 1);
    if (kv.getInt(kHandPopKey, 0) == 0) {
        setShown(handLR, false);
        setShown(handPop, true);
    }
}

}  // namespace game
