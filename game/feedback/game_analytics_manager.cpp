/*
 * Turns game milestones into progression events, each made of a status and a name. The senders
 * differ only in those two values and share one helper that reaches the analytics system through
 * the scene. Where a number is passed on, it becomes the suffix of the name.
 */
#include "game/feedback/game_analytics_manager.h"

#include <string>

#include "engine/core/scene.h"
#include "engine/services/analytics.h"

namespace game {

GameAnalyticsManager* GameAnalyticsManager::Instance = nullptr;

namespace {
void send(eng::Scene& scene, eng::ProgressionStatus status, const std::string& name) {
    scene.system<eng::Analytics>().progression(status, name);
}
}  // namespace

void GameAnalyticsManager::awake() {
    // The first manager to wake keeps the role, and onDestroy clears the pointer only for that
    // one, so a duplicate going away leaves it intact.
    if (!Instance) Instance = this;
}

void GameAnalyticsManager::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void GameAnalyticsManager::SendLevelStartEvent() {
    send(scene(), eng::ProgressionStatus::Start, "GameStart");
}

void GameAnalyticsManager::SendLevelCompleteEvent(int /*levelNo*/) {}
void GameAnalyticsManager::SendLevelFailEvent(int /*levelNo*/) {}

void GameAnalyticsManager::SendMinuteStartEvent(int minute) {
    send(scene(), eng::ProgressionStatus::Start, "Minute_" + std::to_string(minute));
}

void GameAnalyticsManager::SendMinuteCompleteEvent(int minute) {
    send(scene(), eng::ProgressionStatus::Complete, "Minute_" + std::to_string(minute));
}

void GameAnalyticsManager::SendMinuteFailEvent(int minute) {
    send(scene(), eng::ProgressionStatus::Fail, "Minute_" + std::to_string(minute));
}

// A roll is a single moment with no start event before it: an amount of 3 is reported as a
// completed "DiceRoll_3".
void GameAnalyticsManager::SendDiceTapEvent(int diceAmount) {
    send(scene(), eng::ProgressionStatus::Complete, "DiceRoll_" + std::to_string(diceAmount));
}

void GameAnalyticsManager::SendTutorialStartEvent(int stepNo) {
    send(scene(), eng::ProgressionStatus::Start, "Tutorial_Start_" + std::to_string(stepNo));
}

void GameAnalyticsManager::SendTutorialStepCompleteEvent(int stepNo) {
    send(scene(), eng::ProgressionStatus::Complete, "Tutorial_Complete_" + std::to_string(stepNo));
}

void GameAnalyticsManager::SendTutorialsCompleteEvent() {
    send(scene(), eng::ProgressionStatus::Complete, "All_Tutorial_Steps_Complete");
}

}  // namespace game
