/*
 * Each enable asks for the lose pose, plays the fail sound and copies finalCoins into the label,
 * so finalCoins must be set before the object is enabled.
 */
#include "game/shell/game_over_canvas.h"

#include <string>

#include "engine/services/audio_source.h"
#include "engine/ui/text.h"
#include "game/feedback/audio_manager.h"
#include "game/util/presentation/animation_states_holder.h"

namespace game {

void GameOverCanvas::onEnable() {
    if (AnimationStatesHolder* a = animPlayerWin.get()) a->SetLoseAnimation();
    if (AudioManager* a = AudioManager::Instance) a->PlayTrivialSounds(a->lvlFail.get());
    if (eng::Text* t = countAdding.get()) {
        valueToAdd = finalCoins;
        t->setText(std::to_string(valueToAdd));
    }
}

}  // namespace game
