#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/view/texture.h"

namespace eng {
class Button;
class GameObject;
class ParticleEffect;
class RawImage;
class Text;
}  // namespace eng

namespace game {

// The parts of one upgrade button, for whoever owns the button to set.
class UpgradeBtnProperties : public eng::Component {
  public:
    eng::Ref<eng::RawImage> imgBtn;
    eng::Ref<eng::Button> btn;
    eng::Ref<eng::Text> levelTxt;
    eng::Ref<eng::Text> coinTxt;
    std::vector<eng::TexturePtr> stateSprites;
    eng::Ref<eng::GameObject> coinParentObject;
    eng::Ref<eng::ParticleEffect> myBtnParticle;

    void SetLevelTxtValue(const std::string& value);
    void SetCoinTxtValue(const std::string& value);
    void PlayMyParticles();
    // Throws std::out_of_range naming the state when there is no such sprite.
    void SetStateCoinValue(int state);
};

}  // namespace game
