/*
 * Keeps two toggles and what the panel shows in step: a press switches the setting through the
 * audio manager, then the setting is read back and its on or off event raised, so listeners follow
 * the setting rather than the press.
 */
#include "game/shell/setting_screen.h"

#include "game/feedback/audio_manager.h"

namespace game {

void SettingScreen::onEnable() {
    showHaptic();
    showSound();
}

void SettingScreen::showSound() {
    if (AudioManager::IsSoundOn()) {
        soundOn.invoke();
    } else {
        soundOff.invoke();
    }
}

void SettingScreen::showHaptic() {
    if (AudioManager::IsVibrateOn()) {
        hapticOn.invoke();
    } else {
        hapticOff.invoke();
    }
}

void SettingScreen::OnMusicButtonPressed() {
    if (AudioManager* a = AudioManager::Instance) a->SetMusicOnOff();
    showSound();
}

void SettingScreen::OnVibrateButtonPressed() {
    if (AudioManager* a = AudioManager::Instance) a->SetVibrateOnOff();
    showHaptic();
}

void SettingScreen::PlayBtnClick() {
    if (AudioManager* a = AudioManager::Instance) a->OnButtonClick();
}

}  // namespace game
