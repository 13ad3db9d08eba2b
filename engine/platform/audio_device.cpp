/*
 * Opens an SDL output device and feeds it by queueing float stereo samples. Each `pump` measures
 * what is still queued, mixes only the shortfall into a reused buffer, clamps it and queues it.
 */
#include "engine/platform/audio_device.h"

#include <algorithm>
#include <string>

#include <SDL.h>

#include "engine/platform/platform_error.h"

namespace eng {

AudioDevice::AudioDevice(int sampleRate) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        throw PlatformError(std::string("cannot start audio: ") + SDL_GetError() + " (use --mute)");
    }
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = nullptr;  // queued from the main thread
    SDL_AudioSpec have{};
    // Only the rate may differ from the request, so the code can count on stereo floats and reads
    // back just `have.freq`.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        // Copied before the shutdown call, which could change SDL's error text. The destructor
        // does not run when a constructor throws, so the subsystem is released here.
        const std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw PlatformError("cannot open an audio device: " + reason + " (use --mute)");
    }
    sampleRate_ = have.freq;
    SDL_PauseAudioDevice(device_, 0);
}

AudioDevice::~AudioDevice() {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int AudioDevice::queuedFrames() const {
    return static_cast<int>(SDL_GetQueuedAudioSize(device_) / (2 * sizeof(float)));
}

void AudioDevice::pump(const AudioMixer& mix, double leadSeconds) {
    const int lead = static_cast<int>(leadSeconds * sampleRate_);
    // At 48000 Hz a 0.06 s lead is 2880 frames; with 1000 queued, 1880 are mixed.
    const int frames = lead - queuedFrames();
    if (frames <= 0) return;
    buffer_.assign(static_cast<size_t>(frames) * 2, 0.0f);
    if (mix) mix(buffer_.data(), frames, sampleRate_);
    for (float& s : buffer_) s = std::clamp(s, -1.0f, 1.0f);
    SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float)));
}

}  // namespace eng
