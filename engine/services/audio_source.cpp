/*
 * Keeps a list of voices, each with its clip and a fractional position in it, and adds them into a
 * stereo buffer. play and playOneShot add voices and report them to the AudioSystem, which then
 * drives them through mixInto or advance. Both of those move positions on and finish by erasing
 * the voices that have ended.
 */
#include "engine/services/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/services/audio_system.h"

namespace eng {

bool AudioSource::canPlay() const {
    return enabled() && gameObject().activeInHierarchy();
}

void AudioSource::play() {
    if (!canPlay() || !clip || clip->samples.empty()) return;
    // Only the old main voice goes, so one-shots already sounding carry on.
    voices_.erase(
        std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.main; }),
        voices_.end());
    voices_.push_back({clip, 0.0, 1.0f, true});
    scene().system<AudioSystem>().record(*this, clip->name, false);
}

void AudioSource::stop() {
    voices_.clear();
}

void AudioSource::playOneShot(ClipPtr oneShot, float volumeScale) {
    if (!oneShot) oneShot = clip;
    if (!canPlay() || !oneShot || oneShot->samples.empty()) return;
    voices_.push_back({oneShot, 0.0, std::max(0.0f, volumeScale), false});
    scene().system<AudioSystem>().record(*this, oneShot->name, true);
}

void AudioSource::onEnable() {
    scene().system<AudioSystem>().add(*this);
}

void AudioSource::onDisable() {
    voices_.clear();
    if (auto* audio = scene().findSystem<AudioSystem>()) audio->remove(*this);
}

// Also wraps a looping main voice, keeping the overshoot so the loop stays in time: position 250
// in a clip of 100 samples becomes 50. The length is never 0, since empty clips are refused before
// a voice is made.
bool AudioSource::ended(Voice& voice) const {
    const double length = static_cast<double>(voice.clip->samples.size());
    if (voice.position < length) return false;
    if (voice.main && loop) {
        voice.position = std::fmod(voice.position, length);
        return false;
    }
    return true;
}

void AudioSource::mixInto(float* stereo, int frames, double step, float master) {
    const float level = mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f) * master;
    for (Voice& voice : voices_) {
        const float gain = level * voice.gain;
        // A silent voice skips the mixing but still moves on by the whole block, so it is in the
        // right place when the sound returns.
        if (gain <= 0.0f) {
            voice.position += step * frames;
            ended(voice);
            continue;
        }
        const std::vector<float>& s = voice.clip->samples;
        const size_t length = s.size();
        for (int f = 0; f < frames; ++f) {
            if (ended(voice)) break;
            const auto i = static_cast<size_t>(voice.position);
            const float frac = static_cast<float>(voice.position - static_cast<double>(i));
            const bool wraps = voice.main && loop;
            // Blends between neighbouring samples: position 2.25 between 0.4 and 0.8 gives 0.5
            // before gain. The last sample blends towards the first in a loop, and towards silence
            // otherwise.
            const float next = i + 1 < length ? s[i + 1] : (wraps ? s[0] : 0.0f);
            const float v = (s[i] + (next - s[i]) * frac) * gain;
            stereo[2 * f] += v;
            stereo[2 * f + 1] += v;
            voice.position += step;
        }
    }
    voices_.erase(
        std::remove_if(voices_.begin(), voices_.end(), [this](Voice& v) { return ended(v); }),
        voices_.end());
}

void AudioSource::advance(double clipSamples) {
    for (Voice& voice : voices_) voice.position += clipSamples;
    voices_.erase(
        std::remove_if(voices_.begin(), voices_.end(), [this](Voice& v) { return ended(v); }),
        voices_.end());
}

}  // namespace eng
