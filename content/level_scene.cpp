// The level-based test scene: the level manager with its levels, the state
// manager and the scripted tutorial, wired to three buttons.

#include "content/level_scene.h"

#include <memory>
#include <string>
#include <vector>

#include "content/palette.h"
#include "content/scene_kit.h"
#include "engine/motion/animation.h"
#include "engine/motion/animation_clip.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_assets.h"
#include "engine/view/camera.h"
#include "engine/view/layers.h"
#include "engine/view/light.h"
#include "engine/view/mesh_builders.h"
#include "game/shell/environment_render_settings.h"
#include "game/shell/level_manager.h"
#include "game/shell/level_pass_fail.h"
#include "game/shell/level_properties.h"
#include "game/shell/tutorial_steps.h"
#include "game/shell/ui_manager.h"
#include "game/util/extensions.h"

namespace content {

namespace {

// One row describes one level's surroundings. The sky field only names the sky material; its look
// comes from top and horizon. The ambient colour is copied into the settings whatever the mode,
// and ground colours the platform, not the sky.
struct LevelLook {
    const char* sky;
    vec3 top, horizon;
    game::AmbientMode mode;
    vec4 ambient;
    vec4 ground;
};

// Morning, dusk and night: each level is told apart by its sky first.
const LevelLook kLooks[] = {
    {"morning",
     {0.36f, 0.68f, 0.96f},
     {0.85f, 0.93f, 1.0f},
     game::AmbientMode::Skybox,
     {0.0f, 0.0f, 0.0f, 1.0f},
     {0.45f, 0.78f, 0.35f, 1.0f}},
    {"dusk",
     {0.30f, 0.18f, 0.45f},
     {0.98f, 0.58f, 0.36f},
     game::AmbientMode::Flat,
     {0.62f, 0.42f, 0.40f, 1.0f},
     {0.86f, 0.70f, 0.42f, 1.0f}},
    {"night",
     {0.03f, 0.05f, 0.16f},
     {0.16f, 0.22f, 0.40f},
     game::AmbientMode::Flat,
     {0.22f, 0.26f, 0.42f, 1.0f},
     {0.55f, 0.62f, 0.80f, 1.0f}},
};

// A new sky and a new settings object are made on each call, so no two levels share one and
// changing one level's settings leaves the others alone.
game::EnvironmentRenderSettingsPtr environment(const LevelLook& look) {
    auto sky = std::make_shared<game::SkyMaterial>();
    sky->name = look.sky;
    sky->top = look.top;
    sky->horizon = look.horizon;
    auto env = std::make_shared<game::EnvironmentRenderSettings>();
    env->skyBox = sky;
    env->ambianceMode = look.mode;
    env->ambianceColor = look.ambient;
    return env;
}

// Builds one level from a zero-based index, so index 0 becomes "Level1". The platform and steps
// are children of the level object, so they are switched on and off with it. The returned
// reference points to a component the scene object holds.
game::LevelProperties& buildLevel(eng::Scene& s, int i, const LevelLook& look) {
    GameObject& level = s.createObject("Level" + std::to_string(i + 1));
    auto& props = level.addComponent<game::LevelProperties>();
    props.includesTutorial = i == 0;
    // The Win and Lose buttons reach this component through props.passFail, so a level without it
    // would not react to either.
    props.passFail = &level.addComponent<game::LevelPassFail>();
    props.environmentRenderSettings = environment(look);

    meshObject(s, "Platform", &level, eng::shareMesh(eng::makeBevelBox({8.0f, 1.0f, 8.0f}, 0.2f)),
               eng::makeMaterial("platform", look.ground));
    // One more step on the platform per level, so the levels differ in shape too.
    for (int k = 0; k <= i; ++k) {
        GameObject& step = meshObject(s, "Step" + std::to_string(k), &level,
                                      eng::shareMesh(eng::makeBevelBox(vec3(1.4f), 0.15f)),
                                      eng::makeMaterial("step", {0.95f, 0.82f, 0.30f, 1.0f}));
        // Steps run diagonally: in the third level they sit at x -2.4, 0 and 2.4 with z 1.5, 0.5
        // and -0.5. A 1.4 cube centred at y 1.2 has its underside at 0.5, level with the top of a
        // platform 1 high centred on the level's origin.
        step.transform().setLocalPosition(
            {-2.4f + 2.4f * static_cast<float>(k), 1.2f, 1.5f - 1.0f * static_cast<float>(k)});
    }
    // All levels are built around the same spot, so they are left inactive; otherwise they would
    // show through one another.
    level.setActive(false);
    return props;
}

GameObject& screenCanvas(eng::Scene& s, const std::string& name, int sortOrder) {
    GameObject& o = s.createObject(name);
    o.setLayer(eng::Layer::UI);
    o.addComponent<eng::RectTransform>();
    o.addComponent<eng::Canvas>().sortOrder = sortOrder;
    return o;
}

// The name serves both as the object's name and as the text on its label, so rewording a button
// also changes the name it is found by. The position is measured from the bottom centre of the
// parent.
eng::Button& button(eng::Scene& s, GameObject& parent, const char* name, vec2 pos, vec4 colour) {
    const eng::SpriteFactory& sprites = s.system<eng::UiAssets>().sprites();
    GameObject& b = uiElement(s, name, parent, {0.5f, 0.0f}, pos, {300.0f, 130.0f});
    eng::Image& img = b.addComponent<eng::Image>(sprites.roundedRect());
    img.type = eng::Image::Type::Sliced;
    img.setColor(colour);
    uiLabel(s, "Label", b, {0.5f, 0.5f}, {0, 0}, {300.0f, 130.0f}, name, 60.0f, palette::kWhite);
    return b.addComponent<eng::Button>();
}

// The message grows from 0.6 to 1.1 of its size in 0.2 s, then settles at 1.0. The last key falls
// on the clip's length of 0.35 s, so it ends at normal size.
eng::AnimationClipPtr messagePop() {
    return eng::ClipBuilder("message-pop", 0.35f)
        .scale("", {{0.0f, vec3(0.6f)}, {0.2f, vec3(1.1f)}, {0.35f, vec3(1.0f)}})
        .build();
}

void build(eng::Scene& s) {
    GameObject& sun = s.createObject("Sun");
    sun.transform().setEulerAngles({50.0f, -30.0f, 0.0f});
    sun.addComponent<eng::Light>();
    GameObject& cam = s.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0.0f, 6.0f, -17.0f});
    cam.transform().lookAt({0.0f, 2.5f, 0.0f});
    eng::Camera& camera = cam.addComponent<eng::Camera>();
    camera.fieldOfView = 45.0f;
    s.createObject("EventSystem").addComponent<eng::EventSystem>();

    GameObject& managers = s.createObject("Managers");
    game::UiManager& ui = managers.addComponent<game::UiManager>();
    game::LevelManager& levels = managers.addComponent<game::LevelManager>();
    levels.spawnOnStart = true;
    // The loop index picks the row of kLooks, so the count here must not exceed the rows of that
    // table. The order of the pushes is the order of the levels.
    for (int i = 0; i < 3; ++i) levels.AllLevelPrefabs.push_back(&buildLevel(s, i, kLooks[i]));

    // The play screen: the tutorial's message and the three buttons.
    GameObject& screen = screenCanvas(s, "LevelCanvas", 5);
    GameObject& msg =
        uiElement(s, "Message", screen, {0.5f, 1.0f}, {0.0f, -260.0f}, {960.0f, 200.0f});
    eng::Text& text = msg.addComponent<eng::Text>("");
    text.fontSize = 64.0f;
    text.bold = true;
    text.alignment = eng::TextAnchor::MiddleCenter;
    text.raycastTarget = false;
    msg.setName("LevelText");
    auto& pop = msg.addComponent<eng::Animation>(std::vector<eng::AnimationClipPtr>{messagePop()});

    auto& steps = managers.addComponent<game::TutorialSteps>();
    steps.tutorialTxtDisplay = &text;
    steps.txtAnimation = &pop;
    // Two entries match the step indices 0 and 1 used below; a further step means raising this
    // along with adding its calls.
    steps.allEvents.resize(2);

    eng::Button& next = button(s, screen, "Next", {0.0f, 420.0f}, {0.30f, 0.55f, 0.90f, 1.0f});
    eng::Button& win = button(s, screen, "Win", {-180.0f, 220.0f}, {0.30f, 0.75f, 0.38f, 1.0f});
    eng::Button& lose = button(s, screen, "Lose", {180.0f, 220.0f}, {0.85f, 0.32f, 0.30f, 1.0f});
    // Next is hidden until step 0 starts and hidden again when that step finishes, so it can be
    // tapped only in between.
    next.gameObject().setActive(false);

    // Handlers hold a Ref and test it on every call instead of keeping a plain reference, so one
    // that runs after its target is gone does nothing.
    eng::Ref<game::TutorialSteps> stepsRef(&steps);
    eng::Ref<GameObject> nextRef(&next.gameObject());
    steps.AddMethodCallsToStepStart(0, [stepsRef, nextRef] {
        if (game::TutorialSteps* t = stepsRef.get()) t->DisplayTxtMessage("Welcome to level one!");
        if (GameObject* n = nextRef.get()) n->setActive(true);
    });
    steps.AddMethodCallsToStepFinish(0, [nextRef] {
        if (GameObject* n = nextRef.get()) n->setActive(false);
    });
    steps.AddMethodCallsToStepStart(1, [stepsRef] {
        if (game::TutorialSteps* t = stepsRef.get()) t->DisplayTxtMessage("Tap Win to finish it");
    });
    steps.AddMethodCallsToStepFinish(1, [stepsRef] {
        if (game::TutorialSteps* t = stepsRef.get()) t->DisplayTxtMessage("");
    });
    next.onClick.add([stepsRef] {
        if (game::TutorialSteps* t = stepsRef.get()) {
            t->CallCurrentStepFinish(0);
            t->CallCurrentStepStart(1);
        }
    });

    eng::Ref<game::LevelManager> levelsRef(&levels);
    // The current level is looked up at each tap, not captured once, because it changes during
    // play. The result is null when the manager, the level or its pass/fail component is missing.
    auto passFail = [levelsRef]() -> game::LevelPassFail* {
        game::LevelManager* m = levelsRef.get();
        game::LevelProperties* level = m ? m->ThisLevel.get() : nullptr;
        return level ? level->passFail.get() : nullptr;
    };
    // Step 1's finish, whose hook clears the message, is sent before the win is reported. It is
    // sent on a win in any level, not just the first.
    win.onClick.add([stepsRef, passFail] {
        if (game::TutorialSteps* t = stepsRef.get()) t->CallCurrentStepFinish(1);
        if (game::LevelPassFail* pf = passFail()) pf->ExplicitWin();
    });
    lose.onClick.add([passFail] {
        if (game::LevelPassFail* pf = passFail()) pf->ExplicitFail();
    });

    // The tutorial's first step comes with play.
    eng::Ref<game::UiManager> uiRef(&ui);
    ui.play.add([stepsRef] {
        if (game::TutorialSteps* t = stepsRef.get()) t->CallCurrentStepStart(0);
    });
    // A win moves the counters on; either end plays the level that is next.
    ui.win.add([uiRef, &s] {
        if (game::UiManager* u = uiRef.get()) {
            // The counter has to move before the load, which plays whichever level is next. The
            // scene is captured by reference and must outlive this handler.
            u->IncrementLevel(game::LevelManager::LevelDisplay(s));
            u->HomeScreenLoad();
        }
    });
    ui.fail.add([uiRef] {
        if (game::UiManager* u = uiRef.get()) u->HomeScreenLoad();
    });
    // Each level starts play once it is up.
    for (const eng::Ref<game::LevelProperties>& level : levels.AllLevelPrefabs) {
        // This goes over AllLevelPrefabs, so it must stay after the loop that fills the list.
        level->initLevelStuff.add([uiRef] {
            game::UiManager* u = uiRef.get();
            if (!u) return;
            // Play goes through Wait with no delay instead of being called straight from the
            // level's own event. The inner call resolves uiRef afresh, since the manager found
            // above may be gone by then.
            game::Extensions::Wait(*u, 0.0f, [uiRef] {
                if (game::UiManager* again = uiRef.get()) again->Play();
            });
        });
    }

    GameObject& loading = screenCanvas(s, "Loading", 50);
    // The cover is far larger than the screen and centred, so it leaves no edge bare at common
    // resolutions. Its canvas sorts at 50, above the play screen's 5.
    GameObject& cover = uiElement(s, "Cover", loading, {0.5f, 0.5f}, {0, 0}, {4000.0f, 4000.0f});
    cover.addComponent<eng::Image>().setColor({0.1f, 0.1f, 0.14f, 1.0f});
    ui.allCanvas.loading = &loading;
}

}  // namespace

// Returns the function itself, so nothing is created until the caller runs it on a scene.
eng::Scene::Builder levelScene() {
    return build;
}

}  // namespace content
