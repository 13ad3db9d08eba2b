/*
 * Builds a small game scene in memory and gives tests direct pointers to its parts. A test sets
 * the options first (levels, waitToStart, withAudio), then calls load(), which hands build() to
 * the headless host; build() runs again at each reload, so the pointers are refreshed while the
 * counters carry on. The UI manager is added last and is wired to the canvases made before it.
 * What happened is then read back through events(), gameStarts(), played() and the counters.
 */
#pragma once

// A small shell scene: the game-state manager with its analytics sender, an
// optional level list, and the screens it talks to, each with only the parts a
// test looks at.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/motion/animation.h"
#include "engine/motion/animation_clip.h"
#include "engine/services/analytics.h"
#include "engine/services/audio_clip.h"
#include "engine/services/audio_source.h"
#include "engine/services/audio_system.h"
#include "engine/services/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/feedback/audio_manager.h"
#include "game/feedback/game_analytics_manager.h"
#include "game/feedback/vibration_controller.h"
#include "game/shell/level_manager.h"
#include "game/shell/level_properties.h"
#include "game/shell/persistent_canvas.h"
#include "game/shell/play_canvas.h"
#include "game/shell/success_canvas.h"
#include "game/shell/ui_manager.h"
#include "tests/testing/headless.h"

namespace shell_test {

using Event = std::pair<eng::ProgressionStatus, std::string>;

// A twentieth of a second of constant samples. The name is what lets a test tell clips apart in
// played().
inline eng::ClipPtr beep(const std::string& name) {
    auto c = std::make_shared<eng::AudioClip>();
    c->name = name;
    c->samples.assign(eng::AudioClip::kSampleRate / 20, 0.25f);
    return c;
}

struct ShellScene {
    // Owns the scene, so the pointers below are valid only from load() until the next reload, when
    // build() sets them again.
    testing_support::Headless h;
    game::UiManager* ui = nullptr;
    game::PersistentCanvas* persistent = nullptr;
    eng::Text* coinText = nullptr;
    eng::Button* persistentButton = nullptr;
    game::PlayCanvas* play = nullptr;
    eng::Animation* popAnim = nullptr;
    eng::Text* popText = nullptr;
    eng::Animation* coinAnim = nullptr;
    game::SuccessCanvas* success = nullptr;
    int levels = 0;  // entries of the level list; no level manager when 0
    bool waitToStart = false;
    bool withAudio = false;  // an audio manager with level and click sounds
    int builds = 0;
    int buttonClicks = 0;

    explicit ShellScene(uint64_t seed = 1) : h(seed) {}

    eng::Scene& scene() { return h.scene; }
    eng::KeyValueStore& store() { return h.scene.system<eng::KeyValueStore>(); }

    void load() {
        // The callback keeps this pointer for later reloads, so a ShellScene must stay where it is
        // once loaded.
        h.load([this](eng::Scene& s) { build(s); });
    }

    // Scene loads after the first.
    int reloads() const { return builds - 1; }

    void build(eng::Scene& s) {
        ++builds;
        eng::GameObject& m = s.createObject("Managers");
        m.addComponent<game::GameAnalyticsManager>();
        if (withAudio) buildAudio(s, m);
        if (levels > 0) {
            auto& lm = m.addComponent<game::LevelManager>();
            for (int i = 0; i < levels; ++i) {
                // Level i sits at index i of the list and starts hidden.
                eng::GameObject& level = s.createObject("Level" + std::to_string(i));
                lm.AllLevelPrefabs.push_back(&level.addComponent<game::LevelProperties>());
                level.setActive(false);
            }
        }

        eng::GameObject& hud = s.createObject("Persistent");
        hud.addComponent<eng::RectTransform>();
        hud.addComponent<eng::Canvas>();
        persistent = &hud.addComponent<game::PersistentCanvas>();
        coinText = &s.createObject("Coins", &hud).addComponent<eng::Text>("?");
        persistentButton = &s.createObject("Button", &hud).addComponent<eng::Button>();
        // The count lives in the fixture, so clicks from before a reload stay in it.
        persistentButton->onClick.add([this] { ++buttonClicks; });
        persistent->coinTxt = coinText;
        persistent->btn = persistentButton;

        eng::GameObject& playScreen = s.createObject("Play");
        play = &playScreen.addComponent<game::PlayCanvas>();
        eng::GameObject& pop = s.createObject("Pop", &playScreen);
        popText = &s.createObject("Number", &pop).addComponent<eng::Text>();
        // The clip lasts one second, which paces the countdown: a new number is shown once the
        // last pop has ended.
        popAnim = &pop.addComponent<eng::Animation>(std::vector<eng::AnimationClipPtr>{
            eng::ClipBuilder("pop", 1.0f)
                .scale("", {{0.0f, eng::vec3(0.0f)}, {1.0f, eng::vec3(1.0f)}})
                .build()});
        play->scaleTxtAnims.push_back(popAnim);
        // A single key keeps the scale at 1 for half a second; tests only need to see that the
        // clip plays.
        coinAnim =
            &s.createObject("CoinFly", &playScreen)
                 .addComponent<eng::Animation>(std::vector<eng::AnimationClipPtr>{
                     eng::ClipBuilder("fly", 0.5f).scale("", {{0.0f, eng::vec3(1.0f)}}).build()});
        play->coinAnims.push_back(coinAnim);

        success = &s.createObject("Success").addComponent<game::SuccessCanvas>();
        success->gameObject().setActive(false);

        ui = &m.addComponent<game::UiManager>();
        // Applied at every build, so a reload keeps the option the test chose.
        ui->WaitToStart = waitToStart;
        ui->allCanvas.persistent = persistent;
        ui->allCanvas.playArea = play;
        ui->allCanvas.success = success;
    }

    void buildAudio(eng::Scene& s, eng::GameObject& m) {
        m.addComponent<game::VibrationController>();
        auto& audio = m.addComponent<game::AudioManager>();
        // Each source gets a clip named after its object, so played() can show "click", "complete"
        // or "fail". The scene owns the source; the pointer is only lent.
        auto src = [&](const std::string& name) {
            auto& a = s.createObject(name, &m).addComponent<eng::AudioSource>();
            a.clip = beep(name);
            return &a;
        };
        audio.btnClick = src("click");
        audio.lvlComplete = src("complete");
        audio.lvlFail = src("fail");
    }

    std::vector<Event> events() {
        std::vector<Event> out;
        for (const auto& e : h.scene.system<eng::Analytics>().events()) {
            out.emplace_back(e.status, e.name);
        }
        return out;
    }
    int gameStarts() {
        int n = 0;
        // Matches on the name alone; the status is not looked at.
        for (const Event& e : events()) n += e.second == "GameStart" ? 1 : 0;
        return n;
    }
    std::vector<std::string> played() {
        std::vector<std::string> out;
        for (const auto& r : h.scene.system<eng::AudioSystem>().played()) out.push_back(r.clip);
        return out;
    }
};

}  // namespace shell_test
