/*
 * Starts the jump through the tween system; the finishing callback goes through a Ref, so a
 * component already gone is skipped.
 */
#include "game/economy/s_jump.h"

#include "engine/core/scene.h"
#include "engine/motion/tween_system.h"

namespace game {

void Sjump::start() {
    const eng::Ref<Sjump> self(this);
    scene()
        .system<eng::TweenSystem>()
        .jump(transform(), target, static_cast<float>(jumpPower), jumpSteps, time)
        .onComplete([self] {
            if (Sjump* s = self.get()) s->gameObject().setActive(false);
        });
}

}  // namespace game
