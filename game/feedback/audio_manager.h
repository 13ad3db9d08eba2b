#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/feedback/vibration_type.h"

namespace eng {
class AudioSource;
}

namespace game {

// The one switchboard for sounds and vibrations, with the two saved settings.
// Stored values are inverted: "IsSoundOn" holds 0 while sound is on.
class AudioManager : public eng::Component {
public:
    static AudioManager* Instance;

    eng::Ref<eng::AudioSource> audioSourceSfx;  // music
    eng::Ref<eng::AudioSource> btnClick;
    eng::Ref<eng::AudioSource> lvlFail;
    eng::Ref<eng::AudioSource> lvlComplete;
    eng::Ref<eng::AudioSource> upgradeBtSource;
    eng::Ref<eng::AudioSource> DiceButton;
    eng::Ref<eng::AudioSource> NodePopSfx;
    eng::Ref<eng::AudioSource> tapSfx;
    eng::Ref<eng::AudioSource> sellSfx;
    std::vector<eng::Ref<eng::AudioSource>> coinSource;
    eng::Ref<eng::AudioSource> refuseSfx;    // a tap on a tile out of reach
    eng::Ref<eng::AudioSource> treeFallSfx;  // a used-up tree falling

    static bool IsSoundOn();
    static bool IsVibrateOn();

    void awake() override;
    void onEnable() override;
    void onDestroy() override;

    void SetMusicOnOff();
    void SetVibrateOnOff();
    void OnButtonClick();
    void PlayMusic();
    void StopMusic();
    void PlayTrivialSounds(eng::AudioSource* source);
    // Throws std::out_of_range naming "vibe" for a kind that is not listed.
    void MakeVibrate(VibrationType vibe, int64_t value);

    static constexpr const char* kSoundKey = "IsSoundOn";
    static constexpr const char* kVibrateKey = "IsVibrateOn";

private:
    void SetGameMusicOnStart();
    void CustomizedVibrate(int64_t milliseconds);
    void LowVibrate();
    void MediumVibrate();
    void LightVibrate();

    bool isSoundEnabled = true;
    bool isVibrateEnabled = true;
    // Play asked for the music: it follows the sound setting from then on.
    bool musicWanted_ = false;
};

}  // namespace game
