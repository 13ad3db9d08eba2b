/*
 * Takes a HUD icon through three stages: start places it through the game manager and shakes it, a
 * delayed callback sets startNow, and update then carries it to its target and destroys it there.
 * If the rect or the target's rect is missing, the icon stays where it is.
 */
#include "game/economy/ui_items.h"

#include "engine/core/scene.h"
#include "engine/motion/tween_system.h"
#include "engine/ui/rect_transform.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"

namespace game {

void UiItems::start() {
    if (!rect) rect = getComponent<eng::RectTransform>();
    GameManager* gm = GameManager::Instance;
    if (gm && rect) {
        if (const Follower* player = gm->playerScript.get())
            gm->ResourceStartPos(*rect, player->gameObject());
    }
    scene().system<eng::TweenSystem>().shakeScale(transform(), 0.2f, 0.4f, 3, 50.0f, true);
    const eng::Ref<UiItems> self(this);
    // The callback holds a handle, not a bare pointer, so an icon destroyed during the wait is
    // skipped.
    invoke(random().range(0.3f, 0.8f), [self] {
        if (UiItems* u = self.get()) u->play();
    });
}

void UiItems::play() { startNow = true; }

// A screen canvas measures 100 of its units to one world unit, so the icon's
// 10 world units a second cross a phone screen in about two seconds.
static constexpr float kCanvasUnitsPerWorldUnit = 100.0f;

void UiItems::update() {
    if (!startNow) return;
    const eng::GameObject* goal = target.get();
    eng::RectTransform* own = rect.get();
    const eng::RectTransform* goalRect = goal ? goal->getComponent<eng::RectTransform>() : nullptr;
    if (!own || !goalRect) return;
    const eng::vec2 to = goalRect->canvasPosition();
    const eng::vec2 from = own->canvasPosition();
    // The step follows frame time: a frame of 0.02 s moves 10 * 100 * 0.02 = 20 canvas units.
    const eng::vec3 at = eng::moveTowards(eng::vec3(from, 0.0f), eng::vec3(to, 0.0f),
                                          10.0f * kCanvasUnitsPerWorldUnit * time().deltaTime);
    own->setCanvasPosition(eng::vec2(at));
    const eng::vec2 d = eng::vec2(at) - to;
    // The limit is on the squared distance, so the icon goes once it is within 0.00001 units.
    if (glm::dot(d, d) < 1e-10f) scene().destroy(gameObject());
}

}  // namespace game
