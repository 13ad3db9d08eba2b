/*
 * Draws a short ring of sparks with interface images. start creates them once as children of this
 * object and stores a direction and a reach for each; update then works out every position, size
 * and opacity from the burst's age alone, so the motion does not depend on the frame rate.
 */
#include "game/dice/dice_tap_burst.h"

#include <cmath>

#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/view/layers.h"

namespace game {

void DiceTapBurst::start() {
    eng::Random& r = random();
    for (int i = 0; i < count; ++i) {
        eng::GameObject& o = scene().createObject("Spark", &gameObject());
        o.setLayer(eng::Layer::UI);
        eng::RectTransform& rect = o.addComponent<eng::RectTransform>();
        rect.sizeDelta = eng::vec2(size);
        eng::Image& img = o.addComponent<eng::Image>(sprite);
        img.setColor(color);
        // The sparks lie over the button and must not catch the taps meant for it.
        img.raycastTarget = false;
        // Evenly round the ring, each a little off its slot and its reach.
        const float a = (static_cast<float>(i) + r.range(-0.3f, 0.3f)) * 2.0f * eng::kPi /
                        static_cast<float>(count);
        // The shift is at most 0.3 of a slot either way, so neighbours stay at least 0.4 of a slot
        // apart; with 14 sparks a slot is about 26 degrees.
        sparks_.push_back({&rect, &img, eng::vec2(std::cos(a), std::sin(a)), r.range(0.7f, 1.0f)});
    }
}

void DiceTapBurst::update() {
    age_ += time().deltaTime;
    const float t = eng::clamp01(age_ / lifetime);
    // Halfway through the lifetime this is already 0.75, so a spark of full reach has covered 180
    // of its 240 units.
    const float travel = 1.0f - (1.0f - t) * (1.0f - t);  // fast out, slowing down
    for (const Spark& s : sparks_) {
        if (eng::RectTransform* rect = s.rect.get()) {
            rect->anchoredPosition = s.direction * (distance * s.reach * travel);
            rect->sizeDelta = eng::vec2(size * (1.0f - 0.7f * t));
        }
        if (eng::Image* img = s.image.get())
            img->setColor({color.r, color.g, color.b, color.a * (1.0f - t)});
    }
    if (t >= 1.0f) scene().destroy(gameObject());
}

}  // namespace game
