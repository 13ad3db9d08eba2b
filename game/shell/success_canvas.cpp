/*
 * Runs the win screen: enabling it starts the pose, sound and particles, writes the reward and
 * advances the level counters. The reward is banked later, when the "SetValuesOriginal" message
 * arrives, and a coin then flies towards a total that counts up. The continue button reloads the
 * scene through the UI manager.
 */
#include "game/shell/success_canvas.h"

#include <string>

#include "engine/core/scene.h"
#include "engine/motion/animation.h"
#include "engine/motion/particle_effect.h"
#include "engine/motion/tween_system.h"
#include "engine/services/audio_source.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/feedback/audio_manager.h"
#include "game/shell/level_manager.h"
#include "game/shell/persistent_canvas.h"
#include "game/shell/play_canvas.h"
#include "game/shell/ui_manager.h"
#include "game/util/presentation/animation_states_holder.h"
#include "game/util/extensions.h"

namespace game {

void SuccessCanvas::onEnable() {
    if (AnimationStatesHolder* a = animPlayerWin.get()) a->SetWinAnimation();
    if (eng::Text* t = countAdding.get()) {
        t->setText(std::to_string(finalCoins));
        if (UiManager* ui = UiManager::Instance) {
            // The argument is the displayed number of the level just won; IncrementLevel stores
            // that number plus one.
            ui->IncrementLevel(LevelManager::LevelDisplay(scene()));
        }
    }
    if (AudioManager* a = AudioManager::Instance) a->PlayTrivialSounds(a->lvlComplete.get());
    if (eng::ParticleEffect* p = celebrationParticle.get()) p->play();
}

bool SuccessCanvas::onMessage(std::string_view name) {
    // False tells the sender that the message was not handled here; a known name counts as handled
    // even with no pivot set.
    if (name != "SetValuesOriginal") return false;
    if (eng::RectTransform* from = pivotForCoins.get()) SetValuesOriginal(*from);
    return true;
}

void SuccessCanvas::MoveToNextLevel() {
    if (eng::Button* b = originalBtn.get()) {
        // The button doubles as the once-only guard: after the first press it is not interactable,
        // so further calls end here.
        if (!b->interactable()) return;
        b->setInteractable(false);
    }
    UiManager* ui = UiManager::Instance;
    if (!ui) return;
    Extensions::Wait(*ui, 0.02f, [ui] { ui->HomeScreenLoad(); });
}

void SuccessCanvas::SetValuesOriginal(const eng::RectTransform& from) {
    // Banked before the visuals, so a missing coin, canvas or text costs only the animation.
    UiManager::setTotalCoins(UiManager::TotalCoins() + finalCoins);
    UiManager* ui = UiManager::Instance;
    PlayCanvas* pc = ui ? ui->allCanvas.playArea.get() : nullptr;
    float flight = 0.0f;
    if (pc && !pc->coinAnims.empty()) {
        eng::Animation& coin = Extensions::GetAnimFromList(pc->coinAnims);
        // Interface coins are placed by their layout box, in canvas units.
        if (auto* box = coin.getComponent<eng::RectTransform>()) {
            box->setCanvasPosition(from.canvasPosition());
        }
        coin.play();
        // The count-up lasts as long as the first coin's clip, whichever coin was picked to fly;
        // with no coins it stays at 0.
        if (const eng::Animation* first = pc->coinAnims.front().get()) flight = first->length();
    }
    PersistentCanvas* p = ui ? ui->allCanvas.persistent.get() : nullptr;
    if (eng::Text* t = p ? p->coinTxt.get() : nullptr) {
        scene().system<eng::TweenSystem>().text(*t, std::to_string(UiManager::TotalCoins()), flight,
                                                true, true);
    }
}

}  // namespace game
