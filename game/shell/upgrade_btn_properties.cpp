/*
 * Passes values to the parts of one upgrade button; a part that is not set is skipped, so a button
 * may lack a label or particles.
 */
#include "game/shell/upgrade_btn_properties.h"

#include <stdexcept>

#include "engine/motion/particle_effect.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"

namespace game {

void UpgradeBtnProperties::SetLevelTxtValue(const std::string& value) {
    if (eng::Text* t = levelTxt.get()) t->setText(value);
}

void UpgradeBtnProperties::SetCoinTxtValue(const std::string& value) {
    if (eng::Text* t = coinTxt.get()) t->setText(value);
}

void UpgradeBtnProperties::PlayMyParticles() {
    if (eng::ParticleEffect* p = myBtnParticle.get()) p->play();
}

void UpgradeBtnProperties::SetStateCoinValue(int state) {
    // Checked before the image is looked up, so a bad state throws even when no image is set. With
    // three sprites, states 0 to 2 pass and 3 throws.
    if (state < 0 || static_cast<size_t>(state) >= stateSprites.size()) {
        throw std::out_of_range("UpgradeBtnProperties::SetStateCoinValue: no picture for state " +
                                std::to_string(state) + " (" + std::to_string(stateSprites.size()) +
                                " states)");
    }
    if (eng::RawImage* img = imgBtn.get()) img->texture = stateSprites[static_cast<size_t>(state)];
}

}  // namespace game
