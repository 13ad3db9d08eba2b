// The launch counter and the no-internet dialog over every other screen.

#include <string>

#include "content/island_scene.h"
#include "content/palette.h"
#include "content/scene_kit.h"
#include "content/shell_screens.h"
#include "engine/motion/animation.h"
#include "engine/motion/animation_clip.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_assets.h"
#include "game/feedback/audio_manager.h"
#include "game/shell/block_scene_taps.h"
#include "game/shell/check_connection.h"
#include "game/shell/game_session_counter.h"

namespace content {

namespace {

// Three dots that rise one after the other, for as long as the check runs.
eng::AnimationClipPtr waitingDotsClip() {
    eng::ClipBuilder b("waiting-dots", 1.2f);
    b.loop();
    for (int i = 0; i < 3; ++i) {
        const float at = 0.2f * static_cast<float>(i);
        b.scale("Dot" + std::to_string(i), {{0.0f, vec3(0.7f)},
                                            {at, vec3(0.7f)},
                                            {at + 0.2f, vec3(1.25f)},
                                            {at + 0.4f, vec3(0.7f)},
                                            {1.2f, vec3(0.7f)}});
    }
    return b.build();
}

eng::Text& message(eng::Scene& s, GameObject& parent, const std::string& name, float y,
                   const std::string& text, float size, vec4 color) {
    eng::Text& t =
        uiLabel(s, name, parent, {0.5f, 0.5f}, {0.0f, y}, {680.0f, 200.0f}, text, size, color);
    t.wrap = true;
    t.bold = false;
    return t;
}

}  // namespace

void buildConnectionCheck(IslandContext& ctx) {
    eng::Scene& s = ctx.scene;
    const eng::SpriteFactory& sprites = s.system<eng::UiAssets>().sprites();

    // Counts launches; on a root of its own, since it outlives scene loads.
    s.createObject("GameSession").addComponent<game::GameSessionCounter>();

    // Over every other screen, the home cover included.
    GameObject& dialog = screenCanvas(s, "NoInternetCanvas", 60);
    // While it is up a press on it must not reach the board.
    dialog.addComponent<game::BlockSceneTaps>();
    fullScreen(s, "Dim", dialog).addComponent<eng::Image>().setColor({0.0f, 0.0f, 0.0f, 0.6f});
    GameObject& panel =
        uiElement(s, "Panel", dialog, {0.5f, 0.5f}, {0.0f, 40.0f}, {820.0f, 900.0f});
    roundedPlate(panel, sprites, palette::kPanel);

    // A round badge with a broken signal: three bars, the last one missing.
    GameObject& badge =
        uiElement(s, "Badge", panel, {0.5f, 1.0f}, {0.0f, -170.0f}, {200.0f, 200.0f});
    badge.addComponent<eng::Image>(sprites.circle()).setColor({0.93f, 0.36f, 0.30f, 1.0f});
    for (int i = 0; i < 3; ++i) {
        const float h = 40.0f + 30.0f * static_cast<float>(i);
        GameObject& bar =
            uiElement(s, "Signal" + std::to_string(i), badge, {0.5f, 0.5f},
                      {-45.0f + 45.0f * static_cast<float>(i), -50.0f + h * 0.5f}, {30.0f, h});
        eng::Image& img = bar.addComponent<eng::Image>(sprites.bar());
        img.setColor(i < 2 ? palette::kWhite : vec4(1.0f, 1.0f, 1.0f, 0.3f));
        img.raycastTarget = false;
    }
    uiLabel(s, "Title", panel, {0.5f, 1.0f}, {0.0f, -350.0f}, {760.0f, 120.0f}, "No Internet",
            88.0f, palette::kWhite);

    // The indicator while the check keeps asking, with the button under it.
    GameObject& checking =
        uiElement(s, "Checking", panel, {0.5f, 0.0f}, {0.0f, 260.0f}, {760.0f, 420.0f});
    message(s, checking, "Message", 110.0f, "You seem to be offline.\nChecking your connection",
            50.0f, palette::kMessageInk);
    GameObject& dots =
        uiElement(s, "Dots", checking, {0.5f, 0.5f}, {0.0f, -10.0f}, {200.0f, 50.0f});
    for (int i = 0; i < 3; ++i) {
        GameObject& d = uiElement(s, "Dot" + std::to_string(i), dots, {0.5f, 0.5f},
                                  {-50.0f + 50.0f * static_cast<float>(i), 0.0f}, {26.0f, 26.0f});
        eng::Image& img = d.addComponent<eng::Image>(sprites.circle());
        img.setColor(palette::kMenuGold);
        img.raycastTarget = false;
    }
    eng::Animation& dotsAnim =
        dots.addComponent<eng::Animation>(std::vector<eng::AnimationClipPtr>{waitingDotsClip()});
    dotsAnim.playAutomatically = true;
    GameObject& ok = uiElement(s, "OK", checking, {0.5f, 0.5f}, {0.0f, -130.0f}, {360.0f, 120.0f});
    roundedPlate(ok, sprites, palette::kMenuGold);
    uiLabel(s, "Label", ok, {0.5f, 0.5f}, {0, 0}, {360.0f, 120.0f}, "OK", 60.0f,
            palette::kInkOnGold);
    eng::Button& okButton = ok.addComponent<eng::Button>();

    // What stays once the player has given up waiting; the check goes on
    // behind it and closes the dialog when the internet comes back.
    GameObject& finalPanel =
        uiElement(s, "NoInternetBg", panel, {0.5f, 0.0f}, {0.0f, 260.0f}, {760.0f, 420.0f});
    message(s, finalPanel, "Message", 40.0f, "Connect to the internet\nand the game carries on.",
            50.0f, palette::kMessageInk);
    finalPanel.setActive(false);

    game::CheckConnection& check = ctx.managers->addComponent<game::CheckConnection>();
    check.NoInternetDialog = &dialog;
    check.CheckingConnection = &checking;
    check.NoInternetBg = &finalPanel;
    eng::Ref<game::CheckConnection> checkRef(&check);
    okButton.onClick.add([checkRef] {
        if (game::AudioManager* a = game::AudioManager::Instance) a->OnButtonClick();
        if (game::CheckConnection* c = checkRef.get()) c->QuitGame();
    });
    dialog.setActive(false);
}

}  // namespace content
