/*
 * Checks how the audio manager turns two stored settings, sound and vibration, into enabled
 * sources, played clips and device pulses. The fixture builds a manager with its sources wired in,
 * then the tests call it and read back the audio system's play records, the vibration calls and
 * the key-value store. Settings are stored inverted, 1 for off, and are read when the manager is
 * enabled, so a test that needs saved values writes them before build(). The manager and the
 * vibration controller are reached through static instances, which the last tests cover.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/services/audio_clip.h"
#include "engine/services/audio_source.h"
#include "engine/services/audio_system.h"
#include "engine/services/key_value_store.h"
#include "engine/services/vibration.h"
#include "game/feedback/audio_manager.h"
#include "game/feedback/vibration_controller.h"
#include "tests/testing/headless.h"

using game::AudioManager;
using game::VibrationType;
using namespace eng;

namespace {

// The clip's name is what played() later reports, so each source gets its own. The samples are a
// short constant level, as their content does not matter here.
ClipPtr beep(const std::string& name) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.assign(AudioClip::kSampleRate / 10, 0.25f);
    return c;
}

// The switchboard with one source of each kind, two coin sources and a
// vibration controller; the dice button starts disabled, as a scene may set it.
struct AudioFixture : ::testing::Test {
    testing_support::Headless h;
    AudioManager* audio = nullptr;
    std::vector<AudioSource*> switched;  // every source the settings switch
    // Kept out of switched, because the settings must not enable or disable it.
    AudioSource* dice = nullptr;

    // Must run before a test uses audio, dice or switched. Passing false leaves out the vibration
    // controller, for the case where the manager has none to call.
    void build(bool withVibration = true) {
        h.load([&](Scene& s) {
            GameObject& m = s.createObject("Managers");
            if (withVibration) m.addComponent<game::VibrationController>();
            audio = &m.addComponent<AudioManager>();
            auto src = [&](const std::string& name) {
                AudioSource& a = s.createObject(name, &m).addComponent<AudioSource>();
                a.clip = beep(name);
                return &a;
            };
            audio->audioSourceSfx = src("music");
            audio->btnClick = src("click");
            audio->lvlFail = src("fail");
            audio->lvlComplete = src("complete");
            audio->upgradeBtSource = src("upgrade");
            audio->NodePopSfx = src("pop");
            audio->tapSfx = src("tap");
            audio->sellSfx = src("sell");
            audio->coinSource = {src("coin0"), src("coin1")};
            // The fields are handles rather than raw pointers, so the loop takes their addresses
            // and unwraps each with get(). These eight and the two coin sources make ten entries
            // in switched.
            for (auto* r :
                 {&audio->audioSourceSfx, &audio->btnClick, &audio->lvlFail, &audio->lvlComplete,
                  &audio->upgradeBtSource, &audio->NodePopSfx, &audio->tapSfx, &audio->sellSfx}) {
                switched.push_back(r->get());
            }
            for (auto& c : audio->coinSource) switched.push_back(c.get());
            dice = src("dice");
            // Disabled before the first frame, so a manager that switched this source on along
            // with the others would be noticed.
            dice->setEnabled(false);
            audio->DiceButton = dice;
        });
        h.frame();
    }

    KeyValueStore& store() { return h.scene.system<KeyValueStore>(); }
    // Clip names in the order they were started; a sound that was suppressed leaves no record.
    std::vector<std::string> played() {
        std::vector<std::string> out;
        for (const PlayRecord& r : h.scene.system<AudioSystem>().played()) out.push_back(r.clip);
        return out;
    }
    // A cancel is written as -1, which no duration uses here, so pulses and cancels can be
    // compared in order in a single vector.
    std::vector<int64_t> vibrations() {
        std::vector<int64_t> out;
        for (const VibrationCall& c : h.scene.system<Vibration>().calls()) {
            out.push_back(c.kind == VibrationCall::Kind::Cancel ? -1 : c.milliseconds);
        }
        return out;
    }
    int enabledCount() {
        int n = 0;
        for (AudioSource* a : switched) n += a->enabled() ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST_F(AudioFixture, FreshInstallHasSoundAndVibrationOnAndLeavesTheDiceButtonAlone) {
    build();
    // Nothing has been saved yet, and a missing setting has to read as on, just as a stored 0
    // does.
    EXPECT_TRUE(AudioManager::IsSoundOn());
    EXPECT_TRUE(AudioManager::IsVibrateOn());
    EXPECT_EQ(enabledCount(), static_cast<int>(switched.size()));
    EXPECT_FALSE(dice->enabled());
}

TEST_F(AudioFixture, SettingsAreStoredInvertedAndSwitchTheSources) {
    build();
    audio->SetMusicOnOff();
    EXPECT_FALSE(AudioManager::IsSoundOn());
    // The fallback of -1 tells a value that was really written from a key that is absent; with 0
    // as fallback, the later check for a stored 0 would pass even if nothing had been saved.
    EXPECT_EQ(store().getInt("IsSoundOn", -1), 1);
    EXPECT_EQ(enabledCount(), 0);
    audio->PlayTrivialSounds(audio->tapSfx.get());
    // Enabled by hand, so that its silence must come from the sound setting and not from a
    // disabled source.
    dice->setEnabled(true);
    audio->PlayTrivialSounds(dice);  // not switched, but the setting still silences it
    EXPECT_TRUE(played().empty());

    audio->SetMusicOnOff();
    EXPECT_TRUE(AudioManager::IsSoundOn());
    EXPECT_EQ(store().getInt("IsSoundOn", -1), 0);
    EXPECT_EQ(enabledCount(), static_cast<int>(switched.size()));

    audio->SetVibrateOnOff();
    EXPECT_FALSE(AudioManager::IsVibrateOn());
    EXPECT_EQ(store().getInt("IsVibrateOn", -1), 1);
    // Toggling vibration must leave the sources as the sound setting put them.
    EXPECT_EQ(enabledCount(), static_cast<int>(switched.size()));
    audio->SetVibrateOnOff();
    EXPECT_TRUE(AudioManager::IsVibrateOn());
    EXPECT_EQ(store().getInt("IsVibrateOn", -1), 0);
}

TEST_F(AudioFixture, SavedSettingsAreReadEachTimeTheManagerIsEnabled) {
    // Here 1 means off. Both keys are written before build() so that the manager reads them as it
    // is first enabled.
    h.scene.system<KeyValueStore>().setInt("IsSoundOn", 1);
    h.scene.system<KeyValueStore>().setInt("IsVibrateOn", 1);
    build();
    EXPECT_FALSE(AudioManager::IsSoundOn());
    EXPECT_FALSE(AudioManager::IsVibrateOn());
    EXPECT_EQ(enabledCount(), 0);

    store().setInt("IsSoundOn", 0);
    // Writing to the store does not reach the manager by itself; disabling and enabling it makes
    // it read again. Sound comes back on, while vibration stays off because its key is still 1.
    audio->setEnabled(false);
    audio->setEnabled(true);
    EXPECT_TRUE(AudioManager::IsSoundOn());
    EXPECT_FALSE(AudioManager::IsVibrateOn());
    EXPECT_EQ(enabledCount(), static_cast<int>(switched.size()));
}

TEST_F(AudioFixture, MakeVibrateGivesOneVibrationOfEachKind) {
    build();
    struct Case {
        VibrationType vibe;
        int64_t value;
        int64_t ms;
    };
    const Case cases[] = {
        {VibrationType::Light, 500, 10},  // the value is ignored
        {VibrationType::Light, 45, 10},
        {VibrationType::Low, 500, Vibration::kShortPulseMs},
        {VibrationType::Medium, 0, Vibration::kMediumPulseMs},
        {VibrationType::Custom, 123, 123},
    };
    for (const Case& c : cases) {
        // Starting each case with an empty call list lets the one-element comparison prove that
        // there was exactly one vibration.
        h.scene.system<Vibration>().clearCalls();
        audio->MakeVibrate(c.vibe, c.value);
        EXPECT_EQ(vibrations(), std::vector<int64_t>{c.ms}) << static_cast<int>(c.vibe);
    }
}

TEST_F(AudioFixture, MakeVibrateIsSilentWhenOffAndRejectsAnUnknownKind) {
    build();
    try {
        // 7 is none of the kinds used above. With vibration on it must throw, and the message must
        // mention the parameter's name, vibe.
        audio->MakeVibrate(static_cast<VibrationType>(7), 10);
        FAIL() << "no error for an unknown kind";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("vibe"), std::string::npos) << e.what();
    }
    audio->SetVibrateOnOff();
    audio->MakeVibrate(VibrationType::Custom, 300);
    audio->MakeVibrate(static_cast<VibrationType>(7), 10);  // off: nothing is checked
    // The call list is not cleared in this test, so this also proves that the rejected call did
    // not vibrate before it threw.
    EXPECT_TRUE(vibrations().empty());
}

TEST_F(AudioFixture, ButtonClickPulsesOnlyWithSoundAndVibrationOn) {
    build();
    audio->OnButtonClick();
    EXPECT_EQ(played(), std::vector<std::string>{"click"});
    EXPECT_EQ(vibrations(), std::vector<int64_t>{Vibration::kShortPulseMs});

    // With vibration off the click is still heard: plays go from 1 to 2 while the pulse count
    // stays at 1.
    audio->SetVibrateOnOff();
    audio->OnButtonClick();
    EXPECT_EQ(played().size(), 2u);
    EXPECT_EQ(vibrations().size(), 1u);

    // Vibration is switched back on before sound goes off, so the missing pulse can be put down to
    // the sound setting alone.
    audio->SetVibrateOnOff();
    audio->SetMusicOnOff();
    audio->OnButtonClick();
    EXPECT_EQ(played().size(), 2u);
    EXPECT_EQ(vibrations().size(), 1u);  // sound off: no click and no pulse
}

TEST_F(AudioFixture, MusicPlaysAndStopsWithSoundOn) {
    build();
    AudioSource* music = audio->audioSourceSfx.get();
    audio->PlayMusic();
    EXPECT_TRUE(music->isPlaying());
    audio->StopMusic();
    EXPECT_FALSE(music->isPlaying());
    audio->SetMusicOnOff();
    // With sound off the source does not start, so the record keeps the one entry from the first
    // play.
    audio->PlayMusic();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(played(), std::vector<std::string>{"music"});
}

TEST_F(AudioFixture, MissingSourcesAndAMissingControllerAreSkipped) {
    build(false);
    // Empties the handle so that get() yields null. The null source is thus tried twice, once as a
    // literal and once as an unset field.
    audio->tapSfx.reset();
    audio->PlayTrivialSounds(nullptr);
    audio->PlayTrivialSounds(audio->tapSfx.get());
    audio->MakeVibrate(VibrationType::Light, 0);
    audio->OnButtonClick();
    // The click does not depend on the controller: it plays although no pulse can follow.
    EXPECT_EQ(played(), std::vector<std::string>{"click"});
    EXPECT_TRUE(vibrations().empty());
}

TEST_F(AudioFixture, TheFirstManagerKeepsTheInstance) {
    build();
    GameObject& other = h.scene.createObject("Other");
    other.addComponent<AudioManager>();
    EXPECT_EQ(AudioManager::Instance, audio);
    h.scene.destroy(audio->gameObject());
    h.frame();
    // The second manager does not move up when the first is destroyed, so no instance remains. The
    // static query then answers false, although the sound setting was on.
    EXPECT_EQ(AudioManager::Instance, nullptr);
    EXPECT_FALSE(AudioManager::IsSoundOn());
}

TEST_F(AudioFixture, VibrationControllerMapsEachCallToTheDevice) {
    build();
    game::VibrationController* v = game::VibrationController::instance;
    // An assertion that ends the test here, since the calls below would go through a null pointer.
    ASSERT_NE(v, nullptr);
    v->CustomVibrate(70);
    v->LightVibrate();
    v->MediumVibrate();
    v->VeryLightVibrate();
    v->TapCancelVibrate();
    // The custom duration passes through as given. The controller's light pulse is 15 ms, not the
    // 10 ms that MakeVibrate gives for its Light kind.
    EXPECT_EQ(vibrations(), (std::vector<int64_t>{70, 15, 25, Vibration::kDefaultMs, -1}));
}
