#pragma once

#include "engine/core/component.h"

namespace game {

// The game's one sender of analytics: one progression event per call, with the
// exact names the dashboards expect.
class GameAnalyticsManager : public eng::Component {
public:
    static GameAnalyticsManager* Instance;

    void awake() override;
    void onDestroy() override;

    void SendLevelStartEvent();
    void SendLevelCompleteEvent(int levelNo);  // sends nothing
    void SendLevelFailEvent(int levelNo);      // sends nothing
    void SendMinuteStartEvent(int minute);
    void SendMinuteCompleteEvent(int minute);
    void SendMinuteFailEvent(int minute);
    void SendDiceTapEvent(int diceAmount);
    void SendTutorialStartEvent(int stepNo);
    void SendTutorialStepCompleteEvent(int stepNo);
    void SendTutorialsCompleteEvent();
};

}  // namespace game
