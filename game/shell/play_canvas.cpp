/*
 * Refreshes the shell coin total when the play screen is enabled, pops short texts, and moves a
 * marker with the pointer. While isVideo is on, update() turns the pointer's phase into marker
 * moves; a press and a release also switch the drag controller's moving status and fade the marker
 * in or out. References are resolved at each use, so an unset one skips just the work that needs
 * it.
 */
#include "game/shell/play_canvas.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/motion/animation.h"
#include "engine/motion/tween_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/shell/persistent_canvas.h"
#include "game/shell/ui_manager.h"
#include "game/util/input/drag_controller.h"

namespace game {

void PlayCanvas::onEnable() {
    UiManager* ui = UiManager::Instance;
    if (PersistentCanvas* p = ui ? ui->allCanvas.persistent.get() : nullptr) p->showCoinTotal();
}

void PlayCanvas::update() {
    if (!isVideo) return;
    const eng::Input& in = scene().input();
    if (in.pointerDown()) {
        // Placed before the fade starts, so the marker appears at the new touch and not where the
        // last one ended.
        SetHandlePosition();
        if (DragController* d = dragControls.get()) d->SetMovingStatus(true);
        FadeInOut(true);
    } else if (in.pointerUp()) {
        SetHandlePosition();
        if (DragController* d = dragControls.get()) d->SetMovingStatus(false);
        FadeInOut(false);
    } else if (in.pointerHeld()) {
        SetHandlePosition();  // the marker stays under the finger while it moves
    }
}

void PlayCanvas::PlayTxtAppearAnim(const std::string& text) {
    if (scaleTxtAnims.empty()) return;
    eng::Animation* anim = scaleTxtAnims.front().get();
    // A text that arrives during a pop is dropped, not queued.
    if (!anim || anim->isPlaying()) return;
    const auto& children = anim->transform().children();
    if (!children.empty()) {
        if (auto* t = children.front()->gameObject().getComponent<eng::Text>()) t->setText(text);
    }
    anim->play();
}

void PlayCanvas::SetHandlePosition() {
    eng::RectTransform* marker = handleParent.get();
    if (!isVideo || !marker) return;
    // The screen-space canvas has no camera or plane: the point under the
    // finger is the pointer in canvas units.
    const eng::Canvas* canvas = marker->canvas();
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    // Screen pixels become canvas units: at scale 1.5 a pointer x of 300 gives 200. A scale of
    // zero or less counts as 1, which avoids dividing by zero.
    marker->setCanvasPosition(scene().input().pointerPosition() / (scale > 0.0f ? scale : 1.0f));
}

void PlayCanvas::FadeInOut(bool fadeIn) {
    eng::Image* marker = handleToMove.get();
    if (!isVideo || !handleParent || !marker) return;
    scene().system<eng::TweenSystem>().fade(*marker, fadeIn ? 1.0f : 0.0f, 0.1f);
}

}  // namespace game
