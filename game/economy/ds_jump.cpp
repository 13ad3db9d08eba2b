/*
 * Flies one resource unit in two chained jumps, the second launched when the first completes. In
 * chest mode (isRemove) the second goes to chestTarget and the unit is destroyed; otherwise it
 * goes to the player and arrive credits one unit. start reads target, jumpPower and jumpSteps at
 * once, so the spawner must fill them in before it runs.
 */
#include "game/economy/ds_jump.h"

#include "engine/core/scene.h"
#include "engine/motion/tween_system.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/supplies.h"
#include "game/objectives/tutorial_manager.h"

namespace game {

void DSjump::start() {
    eng::TweenSystem& tweens = scene().system<eng::TweenSystem>();
    const float first = isRemove ? 1.0f : 0.4f;
    const eng::Ref<DSjump> self(this);
    tweens.jump(transform(), target, static_cast<float>(jumpPower), jumpSteps, first)
        .onComplete([self] {
            DSjump* j = self.get();
            if (!j) return;
            eng::TweenSystem& tw = j->scene().system<eng::TweenSystem>();
            if (j->isRemove) {
                tw.jump(j->transform(), j->chestTarget, static_cast<float>(j->jumpPower), j->jumpSteps, 1.0f)
                    .onComplete([self] {
                        if (DSjump* k = self.get()) k->scene().destroy(k->gameObject());
                    });
                return;
            }
            const Follower* player = GameManager::walker();
            // Taken once, as the second jump starts: the unit lands where the player stood then,
            // or hops on the spot when there is no player.
            const eng::vec3 to = player ? player->transform().position() : j->transform().position();
            tw.jump(j->transform(), to, 3.0f, 1, 0.4f).onComplete([self] {
                if (DSjump* k = self.get()) k->arrive();
            });
        });
}

void DSjump::arrive() {
    GameManager* gm = GameManager::Instance;
    if (supply) {
        // An owed unit goes through receiveOwed, since its payment was already recorded as a debt.
        if (owed) {
            receiveOwed(scene(), *supply, 1);
        } else {
            addToSupply(scene(), *supply, 1);
        }
    }
    gameObject().setActive(false);
    if (gm && supply) {
        if (TutorialManager* t = gm->tutManager.get()) t->checkBarSteps(*supply, t->currTutorial().itemName, false);
    }
    if (gm) gm->CheckMainResource();
}

}  // namespace game
