// On the persistent screen, over every other: the shell's coin total, the
// settings button and the settings panel it opens, with the frame time graph.

#include <string>

#include "content/island_scene.h"
#include "content/palette.h"
#include "content/scene_kit.h"
#include "content/shell_screens.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_assets.h"
#include "game/feedback/audio_manager.h"
#include "game/shell/block_scene_taps.h"
#include "game/shell/frame_time_graph.h"
#include "game/shell/persistent_canvas.h"
#include "game/shell/play_settings.h"
#include "game/shell/setting_screen.h"
#include "game/shell/ui_manager.h"

namespace content {

namespace {

// Builds a coin pill, a settings button and a frame time plate on the HUD and, on a canvas of its
// own at sort order 40, the settings panel with its switches. `toggleRow` lays out one switch and
// hands back pointers to its parts, `showToggle` repaints it, and `buildPersistentAndSettings`
// wires the switches to the game. A press goes to SettingScreen (sound, vibration) or PlaySettings
// (the other rows); listeners on those components' events repaint the rows, not the press itself.
// `ctx.hud` and the PlaySettings on `ctx.managers` must exist beforehand, as both are used
// unchecked.
struct Toggle {
    eng::Text* state = nullptr;
    eng::Image* back = nullptr;
    eng::Button* button = nullptr;
};

// `name` is both the label and the stem of the object names: "Sound" gives SoundRow and
// SoundToggle. In the 660 wide row the label spans 0 to 420 from the left and the switch 430 to
// 650, so a label box more than 10 wider would run under the switch. The caller adds the click
// handler to `button`.
Toggle toggleRow(eng::Scene& s, GameObject& panel, const eng::SpriteFactory& sprites,
                 const std::string& name, float y) {
    GameObject& row = uiElement(s, name + "Row", panel, {0.5f, 0.5f}, {0.0f, y}, {660.0f, 140.0f});
    uiLabel(s, "Label", row, {0.0f, 0.5f}, {210.0f, 0.0f}, {420.0f, 120.0f}, name, 56.0f,
            palette::kWhite, eng::TextAnchor::MiddleLeft);
    GameObject& sw =
        uiElement(s, name + "Toggle", row, {1.0f, 0.5f}, {-120.0f, 0.0f}, {220.0f, 110.0f});
    Toggle t;
    // The plate is what takes the press, as the label over it takes no pointer. ON and its colour
    // are only the starting look until `showToggle` runs.
    t.back = &roundedPlate(sw, sprites, palette::kSwitchOn);
    t.button = &sw.addComponent<eng::Button>();
    t.state = &uiLabel(s, "State", sw, {0.5f, 0.5f}, {0, 0}, {220.0f, 110.0f}, "ON", 56.0f,
                       palette::kWhite);
    return t;
}

// Only shows a state and changes no setting. Word and colour are set together so that they cannot
// disagree.
void showToggle(const Toggle& t, bool on) {
    t.state->setText(on ? "ON" : "OFF");
    t.back->setColor(on ? palette::kSwitchOn : palette::kSwitchOff);
}

}  // namespace

void buildPersistentAndSettings(IslandContext& ctx, game::UiManager& ui) {
    eng::Scene& s = ctx.scene;
    const eng::SpriteFactory& sprites = s.system<eng::UiAssets>().sprites();
    GameObject& hud = *ctx.hud;
    game::PersistentCanvas& persistent = hud.addComponent<game::PersistentCanvas>();

    // The shell's coin total: a gold pill in the bottom-left corner, over the
    // settings button; the top of the screen belongs to the stock and objectives.
    GameObject& pill =
        uiElement(s, "ShellCoins", hud, {0.0f, 0.0f}, {190.0f, 250.0f}, {300.0f, 96.0f});
    // The pill takes no pointer, so a tap on it goes to what lies behind. It spans 40 to 340
    // across and 202 to 298 up, the settings button 40 to 150 and 55 to 165: left edges in line,
    // 37 between them.
    roundedPlate(pill, sprites, palette::kShadeLight).raycastTarget = false;
    uiLabel(s, "Star", pill, {0.0f, 0.5f}, {52.0f, 0.0f}, {80.0f, 80.0f}, "\u2605", 68.0f,
            palette::kMenuGold);
    eng::Text& total = uiLabel(s, "Count", pill, {0.0f, 0.5f}, {180.0f, 0.0f}, {180.0f, 80.0f}, "0",
                               56.0f, palette::kMenuGold, eng::TextAnchor::MiddleLeft);
    persistent.coinTxt = &total;

    // The settings button: three bars on a round plate.
    GameObject& open =
        uiElement(s, "SettingsButton", hud, {0.0f, 0.0f}, {95.0f, 110.0f}, {110.0f, 110.0f});
    open.addComponent<eng::Image>(sprites.circle()).setColor(palette::kShadeLight);
    // Bars at 22, 0 and -22, each 12 high, leave gaps of 10. They take no pointer, so a press on
    // one still reaches the plate that carries the button.
    for (int i = 0; i < 3; ++i) {
        GameObject& bar = uiElement(s, "Bar", open, {0.5f, 0.5f},
                                    {0.0f, 22.0f - 22.0f * static_cast<float>(i)}, {56.0f, 12.0f});
        eng::Image& b = bar.addComponent<eng::Image>(sprites.bar());
        b.setColor(palette::kWhite);
        b.raycastTarget = false;
    }
    eng::Button& openButton = open.addComponent<eng::Button>();
    persistent.btn = &openButton;

    // The settings panel over everything but the home cover.
    GameObject& settings = screenCanvas(s, "SettingsCanvas", 40);
    game::SettingScreen& screen = settings.addComponent<game::SettingScreen>();
    // Unlike `closingBackdrop` this layer has no click handler: a tap beside the panel does not
    // close it.
    fullScreen(s, "Dim", settings).addComponent<eng::Image>().setColor(palette::kShadeMid);
    GameObject& panel =
        uiElement(s, "Panel", settings, {0.5f, 0.5f}, {0.0f, 60.0f}, {760.0f, 1330.0f});
    roundedPlate(panel, sprites, palette::kSettingsPanel);
    uiLabel(s, "Title", panel, {0.5f, 1.0f}, {0.0f, -100.0f}, {600.0f, 120.0f}, "Settings", 84.0f,
            palette::kWhite);
    // Rows are 140 high and 150 apart, measured from the panel's middle. The last one ends at -415
    // and the Close button's top is at -495, so another row at -495 would overlap it unless the
    // panel grows.
    const Toggle sound = toggleRow(s, panel, sprites, "Sound", 405.0f);
    const Toggle haptic = toggleRow(s, panel, sprites, "Vibration", 255.0f);
    const Toggle fast = toggleRow(s, panel, sprites, "Speed x2", 105.0f);
    const Toggle colours = toggleRow(s, panel, sprites, "Colour-blind", -45.0f);
    const Toggle large = toggleRow(s, panel, sprites, "Large text", -195.0f);
    const Toggle graph = toggleRow(s, panel, sprites, "Frame time", -345.0f);

    // What each frame costs, over the board's left edge while the setting is on.
    GameObject& graphPlate =
        uiElement(s, "FrameTimeGraph", hud, {0.0f, 0.5f}, {250.0f, 120.0f}, {440.0f, 200.0f});
    // Hangs on the HUD, not on the settings canvas, so that it stays up once the panel is closed.
    roundedPlate(graphPlate, sprites, palette::kShadeMid).raycastTarget = false;
    game::FrameTimeGraph& frameGraph = graphPlate.addComponent<game::FrameTimeGraph>();
    eng::Image& graphImage =
        uiElement(s, "Graph", graphPlate, {0.5f, 0.0f}, {0.0f, 72.0f}, {400.0f, 120.0f})
            .addComponent<eng::Image>();
    graphImage.raycastTarget = false;
    // Lets the picture fill the whole 400 by 120 box whatever its own proportions.
    graphImage.preserveAspect = false;
    frameGraph.image = &graphImage;
    eng::Text& graphLabel = uiLabel(s, "Worst", graphPlate, {0.5f, 1.0f}, {0.0f, -32.0f},
                                    {400.0f, 50.0f}, "worst 0.00 ms", 34.0f, palette::kWhite);
    frameGraph.label = &graphLabel;
    GameObject& close =
        uiElement(s, "Close", panel, {0.5f, 0.0f}, {0.0f, 110.0f}, {360.0f, 120.0f});
    roundedPlate(close, sprites, palette::kMenuGold);
    uiLabel(s, "Label", close, {0.5f, 0.5f}, {0, 0}, {360.0f, 120.0f}, "Close", 60.0f,
            palette::kInkOnGold);
    eng::Button& closeButton = close.addComponent<eng::Button>();

    // The toggles are captured by value: the locals are gone when this function returns, while the
    // listeners live on.
    screen.soundOn.add([sound] { showToggle(sound, true); });
    screen.soundOff.add([sound] { showToggle(sound, false); });
    screen.hapticOn.add([haptic] { showToggle(haptic, true); });
    screen.hapticOff.add([haptic] { showToggle(haptic, false); });
    eng::Ref<game::SettingScreen> screenRef(&screen);
    // Turning sound on clicks after the switch, turning it off clicks before.
    sound.button->onClick.add([screenRef] {
        game::SettingScreen* sc = screenRef.get();
        if (!sc) return;
        // Read once, before the press. Asking again afterwards would see the new state, and
        // turning the sound on would then lose its click.
        const bool wasOn = game::AudioManager::IsSoundOn();
        if (wasOn) sc->PlayBtnClick();
        sc->OnMusicButtonPressed();
        if (!wasOn) sc->PlayBtnClick();
    });
    haptic.button->onClick.add([screenRef] {
        if (game::SettingScreen* sc = screenRef.get()) {
            sc->OnVibrateButtonPressed();
            sc->PlayBtnClick();
        }
    });

    // The ways to play are saved by PlaySettings; the rows only show and flip them.
    eng::Ref<game::PlaySettings> playRef(ctx.managers->getComponent<game::PlaySettings>());
    eng::Ref<GameObject> graphRef(&graphPlate);
    // Any change repaints all four rows from the stored values, so a row is right even when
    // something other than its own button changed the setting.
    playRef->changed.add([playRef, fast, colours, large, graph, graphRef] {
        if (const game::PlaySettings* p = playRef.get()) {
            showToggle(fast, p->fastForward);
            showToggle(colours, p->colourBlind);
            showToggle(large, p->largeText);
            showToggle(graph, p->frameGraph);
            if (GameObject* g = graphRef.get()) g->setActive(p->frameGraph);
        }
    });
    // Makes the click handler for one on/off setting from its setter and the field it is read
    // from. With `fastForward` false, a press calls SetFastForward(true). The returned lambda
    // copies all it needs, so it outlives `flip`.
    auto flip = [screenRef, playRef](void (game::PlaySettings::*set)(bool),
                                     bool game::PlaySettings::*now) {
        return [screenRef, playRef, set, now] {
            game::PlaySettings* p = playRef.get();
            if (!p) return;
            (p->*set)(!(p->*now));
            if (game::SettingScreen* sc = screenRef.get()) sc->PlayBtnClick();
        };
    };
    fast.button->onClick.add(
        flip(&game::PlaySettings::SetFastForward, &game::PlaySettings::fastForward));
    colours.button->onClick.add(
        flip(&game::PlaySettings::SetColourBlind, &game::PlaySettings::colourBlind));
    large.button->onClick.add(
        flip(&game::PlaySettings::SetLargeText, &game::PlaySettings::largeText));
    graph.button->onClick.add(
        flip(&game::PlaySettings::SetFrameGraph, &game::PlaySettings::frameGraph));

    // While the panel is up a press on it must not reach the board behind.
    settings.addComponent<game::BlockSceneTaps>();
    eng::Ref<GameObject> settingsRef(&settings);
    openButton.onClick.add([screenRef, settingsRef] {
        GameObject* o = settingsRef.get();
        // A press while the panel is already up does nothing, not even click.
        if (!o || o->activeSelf()) return;
        o->setActive(true);
        if (game::SettingScreen* sc = screenRef.get()) sc->PlayBtnClick();
    });
    closeButton.onClick.add([screenRef, settingsRef] {
        // The click comes first because SettingScreen sits on the very canvas that is then
        // switched off.
        if (game::SettingScreen* sc = screenRef.get()) sc->PlayBtnClick();
        if (GameObject* o = settingsRef.get()) o->setActive(false);
    });
    // The open handler returns early on an active canvas, so left active here the panel would show
    // at once and the button would seem dead.
    settings.setActive(false);
    ui.allCanvas.persistent = &persistent;
}

}  // namespace content
