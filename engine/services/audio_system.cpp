/*
 * Keeps the list of enabled sources and moves their voices on by one of two routes. mix fills an
 * output buffer when a device asks for sound; until that first happens, framePhase advances the
 * voices silently by elapsed time. Sources join and leave through add and remove, and report what
 * they start through record.
 */
#include "engine/services/audio_system.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/services/audio_clip.h"
#include "engine/services/audio_source.h"

namespace eng {

void AudioSystem::mix(float* interleavedStereo, int frames, int sampleRate) {
    if (!interleavedStereo || frames <= 0) return;
    // From here on framePhase leaves the voices alone; otherwise they would advance twice.
    deviceDriven_ = true;
    std::fill(interleavedStereo, interleavedStereo + 2 * static_cast<size_t>(frames), 0.0f);
    if (sampleRate <= 0) return;
    compact();
    // Clip samples per output frame: 44100 / 22050 = 2 skips every other sample, while a 48000 Hz
    // device gives about 0.92.
    const double step = static_cast<double>(AudioClip::kSampleRate) / sampleRate;
    const float master = std::max(0.0f, masterVolume);
    // By index: a source list never grows during a mix, but stay safe if it did.
    for (size_t i = 0; i < sources_.size(); ++i) {
        if (AudioSource* s = sources_[i].get()) s->mixInto(interleavedStereo, frames, step, master);
    }
    // Clamped after all sources are summed, as overlapping voices can exceed the range together.
    for (size_t i = 0; i < 2 * static_cast<size_t>(frames); ++i) {
        interleavedStereo[i] = std::clamp(interleavedStereo[i], -1.0f, 1.0f);
    }
}

void AudioSystem::framePhase(float /*dt*/) {
    if (deviceDriven_) return;
    compact();
    // Real time, like a device: the game-time scale does not slow sounds down.
    const double samples = scene_.time().unscaledDeltaTime * AudioClip::kSampleRate;
    for (size_t i = 0; i < sources_.size(); ++i) {
        if (AudioSource* s = sources_[i].get()) s->advance(samples);
    }
}

void AudioSystem::add(AudioSource& source) {
    const Ref<AudioSource> ref(&source);
    // A source listed twice would be mixed twice and run at double speed.
    if (std::find(sources_.begin(), sources_.end(), ref) == sources_.end()) {
        sources_.push_back(ref);
    }
}

void AudioSystem::remove(const AudioSource& source) {
    sources_.erase(
        std::remove_if(sources_.begin(), sources_.end(),
                       [&](const Ref<AudioSource>& r) { return r.get() == &source || !r; }),
        sources_.end());
}

void AudioSystem::compact() {
    sources_.erase(std::remove_if(sources_.begin(), sources_.end(),
                                  [](const Ref<AudioSource>& r) { return !r; }),
                   sources_.end());
}

void AudioSystem::record(const AudioSource& source, const std::string& clip, bool oneShot) {
    played_.push_back({clip, source.gameObject().name(), scene_.time().time, oneShot});
    // The total keeps counting after old entries have been dropped from the record.
    ++playedTotal_;
    while (played_.size() > kRecordLimit) played_.pop_front();
}

}  // namespace eng
