/*
 * Shows what strikes did. Hit::fight() calls ShowHit() through Instance for the blows it deals,
 * and each call spawns a number that rises and is then destroyed. KnockedOut() instead reuses one
 * panel and hides it after a delay.
 */
#include "game/combat/fight_feedback.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/core/scene.h"
#include "engine/motion/tween_system.h"
#include "engine/ui/text.h"
#include "game/board/canva_look.h"
#include "game/util/extensions.h"
#include "game/util/show.h"

namespace game {

FightFeedback* FightFeedback::Instance = nullptr;

void FightFeedback::awake() {
    Instance = this;
}

void FightFeedback::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void FightFeedback::ShowHit(eng::vec3 at, float amount, bool onPlayer) {
    if (hitNumber.empty() || !scene().hasTemplate(hitNumber) || amount <= 0.0f) return;
    eng::GameObject& number = scene().instantiate(hitNumber);
    const eng::vec3 from = at + eng::vec3(0.0f, kNumberHeight, 0.0f);
    number.transform().setPosition(from);
    // Drawn this frame already: turned to the camera now, not at its first update.
    for (CanvaLook* look : number.getComponentsInChildren<CanvaLook>(true)) look->face();
    if (eng::Text* text = number.getComponentInChildren<eng::Text>(true)) {
        std::string label(1, '-');
        // Rounds to the nearest whole number, halves away from zero: 12.5 shows as -13.
        label += std::to_string(static_cast<int>(std::lround(amount)));
        text->setText(std::move(label));
        text->setColor(onPlayer ? kPlayerHurt : kEnemyHurt);
    }
    scene().system<eng::TweenSystem>().move(number.transform(),
                                            from + eng::vec3(0.0f, numberRise, 0.0f), numberTime);
    // Same duration as the tween, so the number goes as it reaches its top.
    scene().destroy(number, numberTime);
}

void FightFeedback::KnockedOut() {
    eng::GameObject* panel = knockOutPanel.get();
    if (!panel) return;
    panel->setActive(true);
    // With knockOutTime 3.5, knock-outs at 0 s and 2 s bring shown_ to 2: the wait ending at 3.5 s
    // holds 1 and does nothing, the one ending at 5.5 s hides the panel.
    const int mine = ++shown_;
    Extensions::Wait(*this, knockOutTime, [this, mine] {
        if (mine == shown_) show(knockOutPanel, false);
    });
}

}  // namespace game
