#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/callback_chain.h"
#include "game/shell/environment_render_settings.h"
#include "game/shell/level_parameters.h"

namespace game {

class LevelPassFail;
class MtCameraSys;

// One level object of a level-based scene: whether it runs the scripted
// tutorial, its camera, its win and loss switch, its tuning values, its sky and
// what to run when it comes up. The board scene has none.
class LevelProperties : public eng::Component {
  public:
    bool includesTutorial = false;
    eng::Ref<MtCameraSys> cameraMain;
    eng::Ref<LevelPassFail> passFail;
    LevelParametersPtr parameters;
    EnvironmentRenderSettingsPtr environmentRenderSettings;
    // Run when the level is activated.
    eng::CallbackChain<> initLevelStuff;

    // Both apply `environmentRenderSettings`, when there is one.
    void SetLevelSettings();
    void SetRenderSettings();

  private:
    // Levels carry no tutorial steps or parameters of their own to apply.
    void SetTutorialSteps() {}
    void SetParameters() {}
};

}  // namespace game
