/*
 * The first contact with something tagged Ground or border damps the body, makes a puff of smoke
 * and sets stop, after which further contacts are ignored.
 */
#include "game/dice/dice_child.h"

#include "engine/core/scene.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "game/board/game_manager.h"

namespace game {

void DiceChild::onCollisionEnter(const eng::Collision& collision) {
    if (stop || !collision.gameObject) return;
    if (!collision.gameObject->compareTag("Ground") && !collision.gameObject->compareTag("border"))
        return;
    if (eng::Rigidbody* body = rb.get()) {
        body->setDrag(kLandingDrag);
        body->setMass(kLandingMass);
        const eng::Ref<eng::Rigidbody> ref = body;
        // A handle is captured, so a body destroyed within the 0.1 seconds is skipped. Only the
        // drag is undone; the mass stays at 200.
        invoke(kDragTime, [ref] {
            if (eng::Rigidbody* b = ref.get()) b->setDrag(0.0f);
        });
    }
    const GameManager* gm = GameManager::Instance;
    if (gm && !gm->smokeVfx.empty() && scene().hasTemplate(gm->smokeVfx)) {
        eng::GameObject& smoke = scene().instantiate(gm->smokeVfx);
        smoke.transform().setPosition(transform().position());
    }
    stop = true;
}

}  // namespace game
