/*
 * Plays one coin's sound by index, called directly or through an animation message that carries
 * the index as text. Indexes outside the list are ignored.
 */
#include "game/shell/coins_script.h"

#include <charconv>

#include "engine/services/audio_source.h"
#include "game/feedback/audio_manager.h"
#include "game/feedback/vibration_type.h"
#include "game/shell/ui_manager.h"

namespace game {

void CoinsScript::PlayThisCoinSound(int index) {
    if (!AudioManager::IsSoundOn() || index < 0 || static_cast<size_t>(index) >= audios.size()) {
        return;
    }
    eng::AudioSource* source = audios[static_cast<size_t>(index)].get();
    if (!source || !source->enabled()) return;
    AudioManager* a = AudioManager::Instance;
    if (a && AudioManager::IsVibrateOn()) a->MakeVibrate(VibrationType::Low, 0);
    if (UiManager::NotPlayAndClosed()) source->play();
}

bool CoinsScript::onMessage(std::string_view name) {
    constexpr std::string_view kPrefix = "PlayThisCoinSound:";
    if (name.substr(0, kPrefix.size()) != kPrefix) return false;
    const std::string_view digits = name.substr(kPrefix.size());
    int index = 0;
    const auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // The whole suffix must be a number: "PlayThisCoinSound:3" asks for source 3, while
    // "PlayThisCoinSound:" and "PlayThisCoinSound:3x" return false and play nothing.
    if (err != std::errc() || end != digits.data() + digits.size()) return false;
    PlayThisCoinSound(index);
    return true;
}

}  // namespace game
