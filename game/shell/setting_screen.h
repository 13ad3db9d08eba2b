#pragma once

#include "engine/core/component.h"
#include "engine/ui/callback_chain.h"

namespace game {

// The settings panel: two toggles, each shown in its on or off state by the
// scene's listeners of these events.
class SettingScreen : public eng::Component {
  public:
    eng::CallbackChain<> soundOn, soundOff, hapticOn, hapticOff;

    void onEnable() override;

    void OnMusicButtonPressed();
    void OnVibrateButtonPressed();
    void PlayBtnClick();

  private:
    void showSound();
    void showHaptic();
};

}  // namespace game
