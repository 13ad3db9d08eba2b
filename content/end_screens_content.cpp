// The success and game-over screens. Each frames a window onto a little stage
// in front of the main camera, where the player's figure strikes its win or
// lose pose before a backdrop. The world is drawn before every widget, so the
// frame's four bands leave the window open; the persistent screen, with the
// coin total and the flying coins, stays over the end screens.

#include <string>
#include <vector>

#include "content/island_scene.h"
#include "content/models.h"
#include "content/palette.h"
#include "content/scene_kit.h"
#include "content/shell_screens.h"
#include "engine/motion/animation.h"
#include "engine/motion/animation_clip.h"
#include "engine/motion/animator.h"
#include "engine/motion/animator_controller.h"
#include "engine/motion/particle_effect.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_assets.h"
#include "engine/view/layers.h"
#include "engine/view/mesh_builders.h"
#include "engine/view/mesh_renderer.h"
#include "game/feedback/audio_manager.h"
#include "game/shell/block_scene_taps.h"
#include "game/shell/game_over_canvas.h"
#include "game/shell/stage_with_screen.h"
#include "game/shell/success_canvas.h"
#include "game/shell/ui_manager.h"
#include "game/util/extensions.h"
#include "game/util/presentation/animation_states_holder.h"
#include "game/util/presentation/animator_state_index.h"

namespace content {

namespace {

constexpr int kEndScreenOrder = 8;  // over the play screen, under the persistent one

// The figure's shell poses, chosen by "State": idle, run, cheer, slump.
eng::ControllerPtr endFigureController() {
    using eng::ClipBuilder;
    const std::string model = "Model", armL = "Model/ArmL", armR = "Model/ArmR",
                      legL = "Model/LegL", legR = "Model/LegR", head = "Model/Head";
    // Every clip keys every part it leaves alone at rest, so that no pose
    // keeps a limb where the one before it left it.
    auto atRest = [&](ClipBuilder b, std::initializer_list<const std::string*> parts) {
        for (const std::string* p : parts) b.rotationEuler(*p, {{0.0f, vec3(0)}});
        return b;
    };
    auto idle =
        atRest(ClipBuilder("idle", 1.6f)
                   .loop()
                   .position(model, {{0.0f, vec3(0)}, {0.8f, vec3(0, 0.06f, 0)}, {1.6f, vec3(0)}}),
               {&model, &head, &armL, &armR, &legL, &legR})
            .build();
    auto run =
        atRest(ClipBuilder("run", 0.4f).loop().position(model, {{0.0f, vec3(0)}}), {&model, &head})
            .rotationEuler(
                legL, {{0.0f, vec3(40, 0, 0)}, {0.2f, vec3(-40, 0, 0)}, {0.4f, vec3(40, 0, 0)}})
            .rotationEuler(
                legR, {{0.0f, vec3(-40, 0, 0)}, {0.2f, vec3(40, 0, 0)}, {0.4f, vec3(-40, 0, 0)}})
            .rotationEuler(
                armL, {{0.0f, vec3(-45, 0, 0)}, {0.2f, vec3(45, 0, 0)}, {0.4f, vec3(-45, 0, 0)}})
            .rotationEuler(
                armR, {{0.0f, vec3(45, 0, 0)}, {0.2f, vec3(-45, 0, 0)}, {0.4f, vec3(45, 0, 0)}})
            .build();
    // Hops with both arms up, a little higher on every other hop.
    auto cheer =
        atRest(ClipBuilder("cheer", 1.0f).loop(), {&model, &head})
            .position(model, {{0.0f, vec3(0)},
                              {0.25f, vec3(0, 0.7f, 0)},
                              {0.5f, vec3(0)},
                              {0.75f, vec3(0, 0.45f, 0)},
                              {1.0f, vec3(0)}})
            .rotationEuler(armL, {{0.0f, vec3(0, 0, -150)},
                                  {0.25f, vec3(0, 0, -170)},
                                  {0.5f, vec3(0, 0, -150)},
                                  {0.75f, vec3(0, 0, -165)},
                                  {1.0f, vec3(0, 0, -150)}})
            .rotationEuler(armR, {{0.0f, vec3(0, 0, 150)},
                                  {0.25f, vec3(0, 0, 170)},
                                  {0.5f, vec3(0, 0, 150)},
                                  {0.75f, vec3(0, 0, 165)},
                                  {1.0f, vec3(0, 0, 150)}})
            .rotationEuler(legL, {{0.0f, vec3(0)}, {0.25f, vec3(-20, 0, 0)}, {0.5f, vec3(0)}})
            .rotationEuler(legR, {{0.0f, vec3(0)}, {0.25f, vec3(-20, 0, 0)}, {0.5f, vec3(0)}})
            .build();
    // Head down, shoulders in, a slow sway.
    auto slump =
        atRest(ClipBuilder("slump", 2.4f).loop(), {&legL, &legR})
            .position(model, {{0.0f, vec3(0, -0.08f, 0)}})
            .rotationEuler(
                model, {{0.0f, vec3(12, 0, -3)}, {1.2f, vec3(12, 0, 3)}, {2.4f, vec3(12, 0, -3)}})
            .rotationEuler(head, {{0.0f, vec3(28, 0, 0)}})
            .rotationEuler(armL, {{0.0f, vec3(-12, 0, 6)}})
            .rotationEuler(armR, {{0.0f, vec3(-12, 0, -6)}})
            .build();
    const game::AnimatorStateIndex poses;
    return eng::ControllerBuilder("end-figure")
        .parameter("State")
        .state("Idle", idle)
        .when("State", poses.idleState)
        .state("Run", run)
        .when("State", poses.runState)
        .state("Cheer", cheer)
        .when("State", poses.happyState)
        .state("Slump", slump)
        .when("State", poses.sadState)
        .build();
}

struct Stage {
    GameObject* root = nullptr;
    game::AnimationStatesHolder* figure = nullptr;
    GameObject* effects = nullptr;  // behind the figure
};

// A stage carried by the main camera, just in front of it: the figure on a
// round plinth before a backdrop that fills the whole view, so nothing of the
// board shows through the window. Being the main camera's own, it is drawn
// with the world, particles and all; nothing on the board comes that close.
Stage buildStage(IslandContext& ctx, const std::string& name, vec4 backdrop, vec4 plinth) {
    eng::Scene& s = ctx.scene;
    Stage st;
    GameObject& root = s.createObject(name, ctx.mainCamera);
    // Seen a little from above.
    root.transform().setLocalPosition(vec3(0.0f));
    root.transform().setLocalEulerAngles({-4.0f, 0.0f, 0.0f});
    st.root = &root;

    const auto flat = [](const std::string& n, vec4 c) { return eng::makeMaterial(n, c); };
    GameObject& back =
        meshObject(s, "Backdrop", &root, eng::shareMesh(eng::makeBox({300.0f, 300.0f, 1.0f})),
                   flat(name + "-backdrop", backdrop));
    back.transform().setLocalPosition({0.0f, 0.0f, 30.0f});
    meshObject(s, "Plinth", &root, eng::shareMesh(eng::makeCylinder(2.2f, 0.5f, 24)),
               flat(name + "-plinth", plinth))
        .transform()
        .setLocalPosition({0.0f, -3.15f, 17.0f});

    GameObject& figure = s.createObject("Figure", &root);
    figure.transform().setLocalPosition({0.0f, -2.9f, 17.0f});
    figure.transform().setLocalEulerAngles(
        {0.0f, 200.0f, 0.0f});  // facing the camera, turned a little
    GameObject& model = s.createObject("Model", &figure);
    assembleFigure(s, model, playerFigure(), eng::makeMaterial(name + "-figure", vec4(1.0f)));
    // The sun comes from wherever the camera looks; shadows would fall anyhow.
    for (eng::MeshRenderer* r : root.getComponentsInChildren<eng::MeshRenderer>(true)) {
        r->castsShadow = false;
    }
    game::AnimationStatesHolder& holder = figure.addComponent<game::AnimationStatesHolder>();
    holder.MainAnimator = &figure.addComponent<eng::Animator>(endFigureController());
    st.figure = &holder;

    GameObject& fx = s.createObject("Effects", &root);
    fx.transform().setLocalPosition({0.0f, -0.6f, 18.5f});  // behind the figure
    st.effects = &fx;
    root.setActive(false);
    return st;
}

// Four bands around the window at `centre` (canvas units from the screen's
// middle) of `size`; they stretch to the screen's edges on any shape of phone.
void frameAround(eng::Scene& s, GameObject& screen, vec2 centre, vec2 size, vec4 colour) {
    const float top = centre.y + size.y * 0.5f, bottom = centre.y - size.y * 0.5f;
    struct Band {
        const char* name;
        vec2 min, max, pivot, pos, delta;
    };
    const Band bands[] = {
        {"BandTop", {0.0f, 0.5f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {0.0f, -top}},
        {"BandBottom", {0.0f, 0.0f}, {1.0f, 0.5f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {0.0f, bottom}},
        {"BandLeft",
         {0.0f, 0.5f},
         {0.5f, 0.5f},
         {0.0f, 0.5f},
         {0.0f, centre.y},
         {-size.x * 0.5f, size.y}},
        {"BandRight",
         {0.5f, 0.5f},
         {1.0f, 0.5f},
         {1.0f, 0.5f},
         {0.0f, centre.y},
         {-size.x * 0.5f, size.y}},
    };
    for (const Band& b : bands) {
        GameObject& o = s.createObject(b.name, &screen);
        o.setLayer(Layer::UI);
        eng::RectTransform& r = o.addComponent<eng::RectTransform>();
        r.setAnchors(b.min, b.max, b.pivot);
        r.anchoredPosition = b.pos;
        r.sizeDelta = b.delta;
        o.addComponent<eng::Image>().setColor(colour);
    }
}

struct EndScreen {
    GameObject* canvas = nullptr;
    Stage stage;
    eng::Text* count = nullptr;
    GameObject* coinIcon = nullptr;
    eng::Button* button = nullptr;
};

EndScreen endScreen(IslandContext& ctx, const std::string& name, const std::string& title,
                    vec4 titleColour, const std::string& buttonText, vec4 backdrop, vec4 plinth) {
    eng::Scene& s = ctx.scene;
    const eng::SpriteFactory& sprites = s.system<eng::UiAssets>().sprites();
    EndScreen e;
    GameObject& screen = screenCanvas(s, name, kEndScreenOrder);
    e.canvas = &screen;
    e.stage = buildStage(ctx, name + "Stage", backdrop, plinth);
    screen.addComponent<game::BlockSceneTaps>();
    screen.addComponent<game::StageWithScreen>().stage = e.stage.root;

    // Takes every press, the open window included, so nothing reaches the board.
    fullScreen(s, "Blocker", screen).addComponent<eng::Image>().setColor(vec4(0.0f));
    // The window sits low enough that the objective panel of the persistent
    // screen above it stays clear of the title.
    const vec2 window{0.0f, 60.0f}, windowSize{860.0f, 760.0f};
    frameAround(s, screen, window, windowSize, palette::kPanel);
    // A gold rim round the window.
    for (int i = 0; i < 4; ++i) {
        const bool across = i < 2;
        const float sign = (i % 2 == 0) ? 1.0f : -1.0f;
        const vec2 at = across ? vec2(0.0f, window.y + sign * windowSize.y * 0.5f)
                               : vec2(sign * windowSize.x * 0.5f, window.y);
        const vec2 size =
            across ? vec2(windowSize.x + 16.0f, 16.0f) : vec2(16.0f, windowSize.y + 16.0f);
        eng::Image& rim =
            uiElement(s, "Rim", screen, {0.5f, 0.5f}, at, size).addComponent<eng::Image>();
        rim.setColor(palette::kMenuGold);
        rim.raycastTarget = false;
    }

    // The title on a ribbon across the window's top edge.
    GameObject& ribbon =
        uiElement(s, "Ribbon", screen, {0.5f, 0.5f}, {0.0f, window.y + windowSize.y * 0.5f + 20.0f},
                  {940.0f, 140.0f});
    roundedPlate(ribbon, sprites, vec4(vec3(palette::kPanel) * 1.35f, 1.0f)).raycastTarget = false;
    uiLabel(s, "Title", ribbon, {0.5f, 0.5f}, {0, 0}, {920.0f, 130.0f}, title, 88.0f, titleColour);

    // The reward row under the window: a coin and the count.
    GameObject& reward =
        uiElement(s, "Reward", screen, {0.5f, 0.5f},
                  {0.0f, window.y - windowSize.y * 0.5f - 110.0f}, {520.0f, 130.0f});
    roundedPlate(reward, sprites, palette::kShadeLight).raycastTarget = false;
    GameObject& coin = uiElement(s, "Coin", reward, {0.0f, 0.5f}, {75.0f, 0.0f}, {100.0f, 100.0f});
    coin.addComponent<eng::Image>(sprites.icon(eng::ResourceIcon::Coin)).raycastTarget = false;
    e.coinIcon = &coin;
    e.count = &uiLabel(s, "Count", reward, {0.0f, 0.5f}, {320.0f, 0.0f}, {360.0f, 110.0f}, "0",
                       84.0f, palette::kMenuGold);

    // Clear of the shell coin total in the bottom-left corner.
    GameObject& go = uiElement(s, "Button", screen, {0.5f, 0.5f},
                               {0.0f, window.y - windowSize.y * 0.5f - 270.0f}, {520.0f, 150.0f});
    roundedPlate(go, sprites, palette::kMenuGold);
    uiLabel(s, "Label", go, {0.5f, 0.5f}, {0, 0}, {520.0f, 150.0f}, buttonText, 72.0f,
            palette::kInkOnGold);
    e.button = &go.addComponent<eng::Button>();
    return e;
}

// The reward row pops in and, as it settles, sends the coins on their way.
eng::AnimationClipPtr rewardInClip() {
    return eng::ClipBuilder("reward-in", 0.9f)
        .scale("Reward", {{0.0f, vec3(0.0f)},
                          {0.35f, vec3(0.0f)},
                          {0.55f, vec3(1.2f)},
                          {0.7f, vec3(1.0f)},
                          {0.9f, vec3(1.0f)}})
        .event(0.8f, "SetValuesOriginal")
        .build();
}

}  // namespace

void buildEndScreens(IslandContext& ctx, game::UiManager& ui) {
    // Success: a sunny backdrop, confetti over the figure.
    EndScreen win = endScreen(ctx, "SuccessCanvas", "LEVEL COMPLETE!", palette::kMenuGold,
                              "CONTINUE", {0.93f, 0.66f, 0.30f, 1.0f}, {0.30f, 0.72f, 0.40f, 1.0f});
    game::SuccessCanvas& success = win.canvas->addComponent<game::SuccessCanvas>();
    success.thisCanvas = win.canvas->getComponent<eng::Canvas>();
    success.countAdding = win.count;
    success.originalBtn = win.button;
    success.pivotForCoins = win.coinIcon->getComponent<eng::RectTransform>();
    success.animPlayerWin = win.stage.figure;
    eng::ParticleSettings confetti;
    confetti.playOnAwake = false;
    confetti.duration = 1.5f;
    confetti.bursts = {{0.0f, 90}, {0.5f, 60}};
    confetti.speed = {3.0f, 5.5f};
    confetti.lifetime = {1.8f, 2.8f};
    confetti.size = {0.1f, 0.18f};
    confetti.gravity = 0.4f;
    confetti.shape = eng::ParticleShape::Cone;
    confetti.coneAngle = 50.0f;
    confetti.colorOverLife = {{0.0f, vec4(1.0f, 0.35f, 0.45f, 1.0f)},
                              {0.35f, vec4(1.0f, 0.85f, 0.2f, 1.0f)},
                              {0.7f, vec4(0.3f, 0.75f, 1.0f, 1.0f)},
                              {1.0f, vec4(0.4f, 0.9f, 0.4f, 0.0f)}};
    success.celebrationParticle = &win.stage.effects->addComponent<eng::ParticleEffect>(confetti);
    eng::Animation& rewardIn = win.canvas->addComponent<eng::Animation>(
        std::vector<eng::AnimationClipPtr>{rewardInClip()});
    rewardIn.playAutomatically = true;
    eng::Ref<game::SuccessCanvas> successRef(&success);
    win.button->onClick.add([successRef] {
        game::SuccessCanvas* sc = successRef.get();
        if (!sc || !sc->originalBtn || !sc->originalBtn->interactable()) return;
        if (game::AudioManager* a = game::AudioManager::Instance) a->OnButtonClick();
        sc->MoveToNextLevel();
    });

    // Game over: a dusk backdrop; the retry starts the island again.
    EndScreen lose = endScreen(ctx, "GameOverCanvas", "LEVEL FAILED", {0.95f, 0.45f, 0.40f, 1.0f},
                               "RETRY", {0.38f, 0.42f, 0.60f, 1.0f}, {0.45f, 0.45f, 0.52f, 1.0f});
    game::GameOverCanvas& over = lose.canvas->addComponent<game::GameOverCanvas>();
    over.countAdding = lose.count;
    over.animPlayerWin = lose.stage.figure;
    eng::Ref<eng::Button> retryRef(lose.button);
    eng::Ref<game::UiManager> uiRef(&ui);
    lose.button->onClick.add([retryRef, uiRef] {
        eng::Button* b = retryRef.get();
        game::UiManager* m = uiRef.get();
        if (!b || !m || !b->interactable()) return;
        b->setInteractable(false);
        if (game::AudioManager* a = game::AudioManager::Instance) a->OnButtonClick();
        game::Extensions::Wait(*m, 0.02f, [uiRef] {
            if (game::UiManager* u = uiRef.get()) u->RestartGame();
        });
    });

    win.canvas->setActive(false);
    lose.canvas->setActive(false);
    ui.allCanvas.success = &success;
    ui.allCanvas.gameOver = &over;
    eng::Ref<GameObject> winRef(win.canvas), loseRef(lose.canvas);
    ui.win.add([winRef] {
        if (GameObject* o = winRef.get()) o->setActive(true);
    });
    ui.fail.add([loseRef] {
        if (GameObject* o = loseRef.get()) o->setActive(true);
    });
}

}  // namespace content
