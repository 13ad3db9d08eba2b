/*
 * Opens the first SDL haptic device for rumble; after a failed step haptic_ stays null, which
 * turns vibrate and cancel into no-ops.
 */
#include "engine/platform/haptics.h"

#include <algorithm>

#include <SDL.h>

namespace eng {

Haptics::Haptics() {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;
    // Kept apart from haptic_ so the destructor balances a successful init even when no device
    // opened.
    started_ = true;
    if (SDL_NumHaptics() < 1) return;
    haptic_ = SDL_HapticOpen(0);
    if (haptic_ && SDL_HapticRumbleInit(haptic_) != 0) {
        SDL_HapticClose(haptic_);
        haptic_ = nullptr;
    }
}

Haptics::~Haptics() {
    if (haptic_) SDL_HapticClose(haptic_);
    if (started_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void Haptics::vibrate(long milliseconds, float strength) {
    if (!haptic_ || milliseconds <= 0) return;
    // 90000 ms is cut to 60000.
    const Uint32 length = static_cast<Uint32>(std::min<long>(milliseconds, 60000));
    SDL_HapticRumblePlay(haptic_, std::clamp(strength, 0.0f, 1.0f), length);
}

void Haptics::cancel() {
    if (haptic_) SDL_HapticRumbleStop(haptic_);
}

}  // namespace eng
