/*
 * Keeps the sound and vibration settings and passes each request on only while its setting is on.
 * Both settings are read from the store on enabling, and the sound setting is then pushed onto the
 * audio sources as their enabled state. A toggle saves first, then flips the flag in memory. Music
 * also has a remembered wish, so that it can resume when sound returns.
 */
#include "game/feedback/audio_manager.h"

#include <stdexcept>

#include "engine/core/scene.h"
#include "engine/services/audio_source.h"
#include "engine/services/key_value_store.h"
#include "game/feedback/vibration_controller.h"

namespace game {

AudioManager* AudioManager::Instance = nullptr;

// With no instance alive, both queries answer false.
bool AudioManager::IsSoundOn() { return Instance && Instance->isSoundEnabled; }
bool AudioManager::IsVibrateOn() { return Instance && Instance->isVibrateEnabled; }

void AudioManager::awake() {
    // The first instance to wake keeps the slot; a later one neither replaces it nor clears it
    // when destroyed.
    if (!Instance) Instance = this;
}

void AudioManager::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void AudioManager::onEnable() {
    const eng::KeyValueStore& kv = scene().system<eng::KeyValueStore>();
    // A key never saved reads as 0, so both settings start out on.
    isSoundEnabled = kv.getInt(kSoundKey, 0) == 0;
    isVibrateEnabled = kv.getInt(kVibrateKey, 0) == 0;
    SetGameMusicOnStart();
}

void AudioManager::SetGameMusicOnStart() {
    const auto set = [this](const eng::Ref<eng::AudioSource>& s) {
        if (eng::AudioSource* a = s.get()) a->setEnabled(isSoundEnabled);
    };
    // The dice button is left alone: only the check in PlayTrivialSounds silences it.
    for (const auto* s : {&audioSourceSfx, &btnClick, &lvlFail, &lvlComplete, &upgradeBtSource,
                          &NodePopSfx, &tapSfx, &sellSfx, &refuseSfx, &treeFallSfx}) {
        set(*s);
    }
    for (const auto& s : coinSource) set(s);
}

void AudioManager::SetMusicOnOff() {
    // The flag still holds the old state here, which gives the inverted value for the new one:
    // with sound on, 1 is stored and the flag turns false, and the next load reads 1 as off.
    scene().system<eng::KeyValueStore>().setInt(kSoundKey, isSoundEnabled ? 1 : 0);
    isSoundEnabled = !isSoundEnabled;
    SetGameMusicOnStart();
    // Switching a source off ends its voice; switching sound back on brings
    // the music back at once, not at the next start of play.
    const eng::AudioSource* music = audioSourceSfx.get();
    if (isSoundEnabled && musicWanted_ && music && !music->isPlaying()) PlayMusic();
}

void AudioManager::SetVibrateOnOff() {
    scene().system<eng::KeyValueStore>().setInt(kVibrateKey, isVibrateEnabled ? 1 : 0);
    isVibrateEnabled = !isVibrateEnabled;
}

void AudioManager::PlayTrivialSounds(eng::AudioSource* source) {
    if (isSoundEnabled && source) source->play();
}

void AudioManager::OnButtonClick() {
    eng::AudioSource* click = btnClick.get();
    // The vibration belongs to a click that sounds, so a silenced click ends here without one.
    if (!isSoundEnabled || !click || !click->enabled()) return;
    click->play();
    if (isVibrateEnabled) LowVibrate();
}

void AudioManager::PlayMusic() {
    // Noted before the sound check, so music asked for while sound is off starts once
    // SetMusicOnOff turns it on.
    musicWanted_ = true;
    eng::AudioSource* music = audioSourceSfx.get();
    if (isSoundEnabled && music && music->enabled()) music->play();
}

void AudioManager::StopMusic() {
    // Cleared even while sound is off; otherwise the next switch to on would bring back music that
    // was stopped.
    musicWanted_ = false;
    eng::AudioSource* music = audioSourceSfx.get();
    if (isSoundEnabled && music) music->stop();
}

// The value is read for Custom alone, as milliseconds; the other kinds ignore it.
void AudioManager::MakeVibrate(VibrationType vibe, int64_t value) {
    if (!isVibrateEnabled) return;
    switch (vibe) {
        case VibrationType::Light:
            CustomizedVibrate(10);
            return;
        case VibrationType::Low:
            LowVibrate();
            return;
        case VibrationType::Medium:
            MediumVibrate();
            return;
        case VibrationType::Custom:
            CustomizedVibrate(value);
            return;
    }
    // Reached only by a number cast to the enum that matches no case, and only while vibration is
    // on.
    throw std::out_of_range("MakeVibrate: vibe is not a vibration kind (" +
                            std::to_string(static_cast<int>(vibe)) + ")");
}

void AudioManager::CustomizedVibrate(int64_t milliseconds) {
    if (VibrationController* v = VibrationController::instance) v->CustomVibrate(milliseconds);
}
// The controller's names sit one step away from these: its LightVibrate serves Low here.
void AudioManager::LowVibrate() {
    if (VibrationController* v = VibrationController::instance) v->LightVibrate();
}
void AudioManager::MediumVibrate() {
    if (VibrationController* v = VibrationController::instance) v->MediumVibrate();
}
void AudioManager::LightVibrate() {
    if (VibrationController* v = VibrationController::instance) v->VeryLightVibrate();
}

}  // namespace game
