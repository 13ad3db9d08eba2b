// The play screen over the board: the countdown, the coin row, the finger of
// recordings, the drag area, the goal and round banners, and the auto play and
// fast forward buttons.

#include <string>
#include <vector>

#include "content/island_scene.h"
#include "content/palette.h"
#include "content/scene_kit.h"
#include "content/shell_screens.h"
#include "engine/motion/animation.h"
#include "engine/motion/animation_clip.h"
#include "engine/services/audio_source.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_assets.h"
#include "game/shell/auto_play_driver.h"
#include "game/shell/coins_script.h"
#include "game/shell/play_canvas.h"
#include "game/shell/play_settings.h"
#include "game/util/input/drag_controller.h"

namespace content {

namespace {

// The countdown number: pops up, holds, shrinks away.
eng::AnimationClipPtr popClip() {
    return eng::ClipBuilder("count-pop", 1.0f)
        .scale("", {{0.0f, vec3(0.2f)},
                    {0.15f, vec3(1.25f)},
                    {0.3f, vec3(1.0f)},
                    {0.8f, vec3(1.0f)},
                    {1.0f, vec3(0.0f)}})
        .build();
}

// A row of coins that pop one after the other, each with its sound.
eng::AnimationClipPtr coinRowClip(int coins) {
    eng::ClipBuilder b("coin-row", 0.25f * static_cast<float>(coins) + 0.4f);
    for (int i = 0; i < coins; ++i) {
        const float at = 0.25f * static_cast<float>(i);
        const std::string path = "Coin" + std::to_string(i);
        b.scale(path, {{0.0f, vec3(0.0f)},
                       {at, vec3(0.0f)},
                       {at + 0.12f, vec3(1.3f)},
                       {at + 0.24f, vec3(1.0f)},
                       {at + 0.5f, vec3(0.0f)}});
        b.event(at + 0.12f, "PlayThisCoinSound:" + std::to_string(i));
    }
    return b.build();
}

// A banner that grows in, holds and shrinks away over `seconds`, then hides.
eng::AnimationClipPtr bannerClip(float seconds) {
    return eng::ClipBuilder("banner", seconds)
        .scale("", {{0.0f, vec3(0.0f)},
                    {0.18f, vec3(1.12f)},
                    {0.3f, vec3(1.0f)},
                    {seconds - 0.25f, vec3(1.0f)},
                    {seconds, vec3(0.0f)}})
        .build();
}

eng::Animation& banner(eng::Scene& s, GameObject& screen, const eng::SpriteFactory& sprites,
                       const std::string& name, const std::string& text, float y, vec4 colour,
                       float seconds) {
    GameObject& o = uiElement(s, name, screen, {0.5f, 0.5f}, {0.0f, y - 960.0f}, {820.0f, 150.0f});
    roundedPlate(o, sprites, colour).raycastTarget = false;
    uiLabel(s, "Text", o, {0.5f, 0.5f}, {0, 0}, {800.0f, 130.0f}, text, 76.0f, palette::kWhite);
    o.transform().setLocalScale(vec3(0.0f));
    return o.addComponent<eng::Animation>(std::vector<eng::AnimationClipPtr>{bannerClip(seconds)});
}

// A round-cornered button of the play screen with a one-word label.
eng::Button& playButton(eng::Scene& s, GameObject& screen, const eng::SpriteFactory& sprites,
                        const std::string& name, const std::string& label, vec2 at,
                        eng::Image** plate) {
    GameObject& o = uiElement(s, name, screen, {1.0f, 0.0f}, at, {170.0f, 110.0f});
    *plate = &roundedPlate(o, sprites, palette::kShadeLight);
    uiLabel(s, "Label", o, {0.5f, 0.5f}, {0, 0}, {160.0f, 100.0f}, label, 50.0f, palette::kWhite);
    return o.addComponent<eng::Button>();
}

// Auto play and fast forward, in the bottom-right corner beside the dice
// button, and the badge that says the turns are handed over.
void buildPlayControls(eng::Scene& s, GameObject& screen, const eng::SpriteFactory& sprites,
                       game::PlaySettings& settings) {
    eng::Image* autoPlate = nullptr;
    eng::Image* fastPlate = nullptr;
    eng::Button& autoButton =
        playButton(s, screen, sprites, "AutoButton", "AUTO", {-110.0f, 110.0f}, &autoPlate);
    eng::Button& fastButton =
        playButton(s, screen, sprites, "FastButton", "x2", {-110.0f, 250.0f}, &fastPlate);

    GameObject& badge =
        uiElement(s, "AutoBadge", screen, {0.5f, 0.0f}, {0.0f, 450.0f}, {330.0f, 76.0f});
    roundedPlate(badge, sprites, palette::kShadeDeep).raycastTarget = false;
    uiLabel(s, "Text", badge, {0.5f, 0.5f}, {0, 0}, {320.0f, 70.0f}, "AUTO PLAY", 48.0f,
            palette::kMenuGold);

    GameObject& holder = s.createObject("AutoPlay", &screen);
    game::AutoPlayDriver& driver = holder.addComponent<game::AutoPlayDriver>();
    driver.badge = &badge;
    eng::Ref<game::AutoPlayDriver> driverRef(&driver);
    autoButton.onClick.add([driverRef] {
        if (game::AutoPlayDriver* d = driverRef.get()) d->OnButtonClick();
    });
    eng::Ref<eng::Image> autoRef(autoPlate);
    driver.changed.add([driverRef, autoRef] {
        game::AutoPlayDriver* d = driverRef.get();
        if (eng::Image* i = autoRef.get(); i && d)
            i->setColor(d->isOn() ? palette::kSwitchOn : palette::kShadeLight);
    });
    eng::Ref<game::PlaySettings> playRef(&settings);
    fastButton.onClick.add([playRef] {
        if (game::PlaySettings* p = playRef.get()) p->SetFastForward(!p->fastForward);
    });
    eng::Ref<eng::Image> fastRef(fastPlate);
    settings.changed.add([fastRef, playRef] {
        const game::PlaySettings* p = playRef.get();
        if (eng::Image* i = fastRef.get(); i && p)
            i->setColor(p->fastForward ? palette::kSwitchOn : palette::kShadeLight);
    });
}

}  // namespace

game::PlayCanvas& buildPlayScreen(IslandContext& ctx, const std::vector<eng::AudioSource*>& coins) {
    eng::Scene& s = ctx.scene;
    const eng::SpriteFactory& sprites = s.system<eng::UiAssets>().sprites();
    GameObject& screen = screenCanvas(s, "PlayCanvas", 5);
    game::PlayCanvas& play = screen.addComponent<game::PlayCanvas>();
    play.canvasThis = screen.getComponent<eng::Canvas>();

    GameObject& pop =
        uiElement(s, "CountdownPop", screen, {0.5f, 0.5f}, {0.0f, 200.0f}, {400.0f, 400.0f});
    pop.transform().setLocalScale(vec3(0.0f));
    uiLabel(s, "Number", pop, {0.5f, 0.5f}, {0, 0}, {400.0f, 400.0f}, "", 300.0f, palette::kWhite);
    play.scaleTxtAnims.push_back(
        &pop.addComponent<eng::Animation>(std::vector<eng::AnimationClipPtr>{popClip()}));

    // The coin row pops over the shell coin total, on the persistent screen
    // where that total is, so the coins also show over the end screens.
    const int n = static_cast<int>(coins.size());
    GameObject& row = uiElement(s, "CoinRow", ctx.hud ? *ctx.hud : screen, {0.0f, 0.0f},
                                {190.0f, 360.0f}, {90.0f * static_cast<float>(n), 90.0f});
    for (int i = 0; i < n; ++i) {
        GameObject& c = uiElement(s, "Coin" + std::to_string(i), row, {0.0f, 0.5f},
                                  {45.0f + 90.0f * static_cast<float>(i), 0.0f}, {80.0f, 80.0f});
        c.addComponent<eng::Image>(sprites.icon(eng::ResourceIcon::Coin)).raycastTarget = false;
        c.transform().setLocalScale(vec3(0.0f));
    }
    play.coinAnims.push_back(
        &row.addComponent<eng::Animation>(std::vector<eng::AnimationClipPtr>{coinRowClip(n)}));
    game::CoinsScript& coinSounds = row.addComponent<game::CoinsScript>();
    for (eng::AudioSource* a : coins) coinSounds.audios.push_back(a);

    // The finger marker of recordings; hidden unless `isVideo` is switched on.
    GameObject& handle = uiElement(s, "Handle", screen, {0.0f, 0.0f}, {0, 0}, {150.0f, 150.0f});
    GameObject& hand =
        uiElement(s, "Hand", handle, {0.5f, 0.5f}, {30.0f, -40.0f}, {150.0f, 150.0f});
    eng::Image& handImg = hand.addComponent<eng::Image>(sprites.hand());
    handImg.raycastTarget = false;
    handImg.setColor({1.0f, 1.0f, 1.0f, 0.0f});
    play.handleParent = handle.getComponent<eng::RectTransform>();
    play.handleToMove = &handImg;

    // The drag area under everything else on the play screen. It has no
    // picture, so it never takes a press: taps on the tiles and pans of the
    // board camera go on as before. The island listens to none of its events.
    GameObject& drag = fullScreen(s, "DragArea", screen);
    game::DragController& dragControls = drag.addComponent<game::DragController>();
    dragControls.typeControls = game::TypeOfControls::UniDirectional;
    play.dragControls = &dragControls;

    // The goal banner pops as play starts; the round banner stands over the
    // countdown, when a scene asks for one.
    play.goalAnim = &banner(s, screen, sprites, "GoalBanner", "Grow your island!", 1380.0f,
                            {0.24f, 0.62f, 0.95f, 0.92f}, 2.2f);
    play.roundAnim = &banner(s, screen, sprites, "RoundBanner", "Get ready", 560.0f,
                             {0.95f, 0.55f, 0.20f, 0.92f}, 3.0f);

    buildPlayControls(s, screen, sprites, *ctx.managers->getComponent<game::PlaySettings>());

    ctx.playScreen = &screen;
    return play;
}

}  // namespace content
