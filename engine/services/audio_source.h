#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/services/audio_clip.h"

namespace eng {

// Plays clips from one object: a main voice for `clip` (play, stop, loop) and
// any number of overlapping one-shots. Only a source that is enabled on an
// active object plays; disabling it or deactivating its object silences it.
// Voices advance with the audio device (see AudioSystem), not with game time,
// so a slowed or paused game does not stretch its sounds.
class AudioSource : public Component {
  public:
    ClipPtr clip;
    float volume = 1.0f;  // 0..1
    bool loop = false;    // read while playing: turning it off lets the clip run out
    bool mute = false;    // muted voices keep playing, silently

    // (Re)starts `clip` from its beginning on the main voice.
    void play();
    // Ends the main voice and every one-shot.
    void stop();
    // True while any voice of this source has something left to play.
    bool isPlaying() const { return !voices_.empty(); }
    // Plays a clip once over whatever is playing, at `volumeScale` times the
    // source's volume; without a clip, the source's own.
    void playOneShot(ClipPtr oneShot = nullptr, float volumeScale = 1.0f);

    void onEnable() override;
    void onDisable() override;

  private:
    friend class AudioSystem;
    struct Voice {
        ClipPtr clip;
        double position = 0.0;  // in clip samples
        float gain = 1.0f;
        bool main = false;
    };

    bool canPlay() const;
    // Adds this source's voices into interleaved stereo; `step` is clip samples
    // per output frame.
    void mixInto(float* stereo, int frames, double step, float master);
    // Moves every voice on by `clipSamples` without producing sound.
    void advance(double clipSamples);
    bool ended(Voice& voice) const;

    std::vector<Voice> voices_;
};

}  // namespace eng
