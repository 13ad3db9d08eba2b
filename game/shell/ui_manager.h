#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/ui/callback_chain.h"
#include "game/shell/all_canvases.h"
#include "game/shell/game_state.h"

namespace eng {
class Text;
}

namespace game {

// The shell's coarse state, the start of play, the end-of-level routines, the
// shell coin total and the level counters' rules.
class UiManager : public eng::Component {
  public:
    static UiManager* Instance;

    // Scene events: listeners are set by the scene; raised by the state changes.
    eng::CallbackChain<> splash, play, beforePlay, fail, win;
    eng::CallbackChain<> levelStartExtraCalls;
    eng::CallbackChain<> onBeforePlayStartExtraCalls;
    bool WaitToStart = false;
    AllCanvases allCanvas;

    static bool IsPlaying();
    static bool ClosedGamePlay();
    static bool NotPlayAndClosed();

    static int TotalCoins();
    static void setTotalCoins(int coins);

    GameState StateOfGame() const { return stGame; }
    // Throws std::out_of_range for a value that is not a state (after storing it).
    void setStateOfGame(GameState state);
    float Timer() const { return timer; }
    void setTimer(float t) { timer = t; }

    void awake() override;
    void start() override;
    void onDestroy() override;

    void Play();
    void RestartGame();
    void HomeScreenLoad();
    void IncrementLevel(int d);
    // Throws std::invalid_argument when the text is not a whole number.
    void SetLevel(const std::string& typed);
    void AwardCoins(int addedBonus, int levelNumber, float stepMultiplier);
    void AwardCoinsAtPool(int addedBonus, float stepMultiplier);
    void SetCoinTextPlayArea(int coins, float duration);
    void ShowWaitTimerTxt(float totalDuration, std::function<void()> callback);
    void SetForFirstCall();
    void MakeTf(eng::GameObject& object);
    void SlowFastTime(bool slowTime);
    void CheckRetries();
    void SetTries();
    void ResetTries();

    static constexpr const char* CoinString = "Coins";
    static constexpr const char* LvlName = "Level";
    static constexpr const char* LvlDisplay = "LvlDisplay";

  private:
    bool IsBeforePlay() const { return stGame == GameState::BeforePlay; }
    int TotalLevels() const;
    void SetFirstGame();
    void startPlay();
    eng::Routine CallSuccessCanvas(float waitTime);
    eng::Routine CallGameOverCanvas(float waitTime);

    GameState stGame = GameState::Splash;
    float timer = 0.0f;
    bool startMove = false;
};

}  // namespace game
