/*
 * Drives the shell from splash through play to win or loss, and keeps the coin total and level
 * counters in the key-value store, where they outlast scene reloads. Play() raises the before-play
 * events, optionally counts down, then enters play; setting Win or Loss starts a routine that
 * raises the end event after a delay. Restart and home both reload the scene and differ only in a
 * saved flag that start() reads. Static queries go through Instance and give false or 0 while
 * there is none.
 */
#include "game/shell/ui_manager.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "engine/core/scene.h"
#include "engine/motion/tween_system.h"
#include "engine/services/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "game/feedback/game_analytics_manager.h"
#include "game/shell/level_manager.h"
#include "game/shell/persistent_canvas.h"
#include "game/shell/play_canvas.h"
#include "game/shell/success_canvas.h"
#include "game/util/extensions.h"
#include "game/util/input/input_controller.h"

namespace game {

UiManager* UiManager::Instance = nullptr;

namespace {

constexpr const char* kTimesKey = "Times";
// Carries the wish to play at once across a reload: RestartGame() sets it and start() consumes it.
constexpr const char* kRestartKey = "RestartGame";
constexpr const char* kTriesKey = "Tries";

eng::KeyValueStore& store(eng::Scene& s) {
    return s.system<eng::KeyValueStore>();
}

// A whole number, optionally signed and surrounded by blanks, and nothing else.
int parseWholeNumber(const std::string& typed) {
    size_t b = 0, e = typed.size();
    while (b < e && std::isspace(static_cast<unsigned char>(typed[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(typed[e - 1]))) --e;
    // For " +12 " the body is "+12" and `digits` is 1, so checking starts at the '1'.
    const std::string body = typed.substr(b, e - b);
    const size_t digits = (!body.empty() && (body[0] == '+' || body[0] == '-')) ? 1 : 0;
    // Rejects empty text, blanks and a lone sign, which have no character left after the optional
    // sign.
    bool ok = digits < body.size();
    for (size_t i = digits; ok && i < body.size(); ++i) {
        ok = std::isdigit(static_cast<unsigned char>(body[i])) != 0;
    }
    if (ok) {
        // strtoll reports overflow through errno but does not clear it on success, so an old error
        // would otherwise reject a good number.
        errno = 0;
        const long long v = std::strtoll(body.c_str(), nullptr, 10);
        // long long is wider than int on common platforms, hence the second range check before
        // narrowing.
        if (errno == 0 && v >= INT_MIN && v <= INT_MAX) return static_cast<int>(v);
    }
    throw std::invalid_argument("SetLevel: \"" + typed + "\" is not a whole number");
}

}  // namespace

bool UiManager::IsPlaying() {
    return Instance && Instance->stGame == GameState::Play;
}

bool UiManager::ClosedGamePlay() {
    return Instance && Instance->stGame == GameState::Closed;
}

bool UiManager::NotPlayAndClosed() {
    if (!Instance) return false;
    const GameState s = Instance->stGame;
    // Of the states handled in setStateOfGame(), this leaves Splash, Win and Loss.
    return s != GameState::Play && s != GameState::Closed && s != GameState::BeforePlay;
}

int UiManager::TotalCoins() {
    return Instance ? store(Instance->scene()).getInt(CoinString, 0) : 0;
}

void UiManager::setTotalCoins(int coins) {
    if (Instance) store(Instance->scene()).setInt(CoinString, coins);
}

void UiManager::setStateOfGame(GameState state) {
    // Stored before any event is raised, so listeners that query the state see the new one.
    stGame = state;
    switch (state) {
        case GameState::Splash:
            splash.invoke();
            return;
        case GameState::BeforePlay:
            beforePlay.invoke();
            return;
        case GameState::Play:
            play.invoke();
            return;
        case GameState::Closed:
            return;
        case GameState::Win:
            // The win event comes later, from the routine; the state already reads Win during the
            // wait. The timer is passed by value, so a later setTimer() does not alter a wait
            // under way.
            startRoutine(CallSuccessCanvas(timer));
            return;
        case GameState::Loss:
            startRoutine(CallGameOverCanvas(timer));
            return;
    }
    // Reached only by a value cast from outside the cases above, each of which returns.
    throw std::out_of_range("StateOfGame: " + std::to_string(static_cast<int>(state)) +
                            " is not a game state");
}

void UiManager::awake() {
    // Set before SetFirstGame(), which has the coin total shown: TotalCoins() returns 0 while
    // Instance is null.
    Instance = this;
    SetFirstGame();
}

void UiManager::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void UiManager::SetFirstGame() {
    eng::KeyValueStore& kv = store(scene());
    if (kv.getInt(kTimesKey, 0) == 0) kv.setInt(kTimesKey, 1);
    if (PersistentCanvas* p = allCanvas.persistent.get()) p->showCoinTotal();
}

void UiManager::start() {
    // The frame rate is the platform loop's (60 frames a second); headless
    // runs step 1/60 s frames, so there is nothing to ask for here.
    eng::KeyValueStore& kv = store(scene());
    if (kv.getInt(kRestartKey, 0) == 1) {
        // Cleared before the delayed Play(), so one restart request starts play once and a later
        // plain reload does not.
        kv.setInt(kRestartKey, 0);
        Extensions::Wait(*this, 0.02f, [this] { Play(); });
    }
}

void UiManager::Play() {
    stGame = GameState::BeforePlay;
    beforePlay.invoke();
    if (!onBeforePlayStartExtraCalls.empty()) onBeforePlayStartExtraCalls.invoke();
    if (WaitToStart) {
        // During the three-second countdown the state stays BeforePlay, so IsPlaying() is false
        // until startPlay() runs.
        ShowWaitTimerTxt(3.0f, [this] {
            if (!levelStartExtraCalls.empty()) levelStartExtraCalls.invoke();
            startPlay();
        });
        return;
    }
    startPlay();
}

void UiManager::startPlay() {
    stGame = GameState::Play;
    play.invoke();
    if (GameAnalyticsManager* a = GameAnalyticsManager::Instance) a->SendLevelStartEvent();
}

void UiManager::RestartGame() {
    store(scene()).setInt(kRestartKey, 1);
    scene().reload();
}

void UiManager::HomeScreenLoad() {
    // Without the restart flag, start() does not begin play after this reload.
    scene().reload();
}

int UiManager::TotalLevels() const {
    return LevelManager::Instance ? static_cast<int>(LevelManager::Instance->AllLevelPrefabs.size())
                                  : 0;
}

void UiManager::IncrementLevel(int d) {
    eng::Scene& s = scene();
    const int total = TotalLevels();
    // With fewer than two levels both counters stay put and only the tries are reset.
    if (total >= 2) {
        LevelManager::setLevelDisplay(s, d + 1);
        if (d >= 0 && d < total - 1) {
            // Reads back the display number stored just above, so that write must come first. With
            // five levels and d = 2, the display becomes 3 and the index 2.
            LevelManager::setLevelIndex(s, LevelManager::LevelDisplay(s) - 1);
        } else {
            // Past the end of the list: keep counting up, replay a random level.
            LevelManager::setLevelIndex(s, Extensions::RandomNum(s, 0, total));
        }
    }
    store(s).setInt(kTriesKey, 0);
}

void UiManager::SetLevel(const std::string& typed) {
    // Parsed before anything is written, so bad text throws and leaves the saved level as it was.
    const int a = parseWholeNumber(typed);
    eng::Scene& s = scene();
    const int total = TotalLevels();
    if (a == 0) {
        throw std::out_of_range("SetLevel: there is no level 0; levels count from 1");
    }
    if (a >= 1 && a <= total) {
        // The index counts from 0 and the display from 1: typing 3 stores index 2 and display 3.
        LevelManager::setLevelIndex(s, a - 1);
        LevelManager::setLevelDisplay(s, a);
    } else {
        LevelManager::setLevelDisplay(s, a);
        // With one level or none there is no other index to draw: play the
        // first (or, with none, the index stays at its start value).
        LevelManager::setLevelIndex(s, total >= 2 ? Extensions::RandomNum(s, 0, total) : 0);
    }
    store(s).setInt(kTriesKey, 0);
    s.reload();
}

void UiManager::AwardCoins(int addedBonus, int levelNumber, float stepMultiplier) {
    eng::Random& rnd = scene().random();
    // A larger m widens the first draw at both ends. Level 10 with multiplier 1.5 gives m = 15, so
    // `a` is drawn between 285 and 915; if it is 300, `b` lies between 380 and 920.
    const int m = static_cast<int>(std::floor(static_cast<float>(levelNumber) * stepMultiplier));
    const int a = rnd.range(300 - m, m + 900);
    const int b = rnd.range(a + 80, a + 620);
    int reward = a + b + addedBonus;
    if (SuccessCanvas* sc = allCanvas.success.get()) {
        sc->finalCoins += reward;
        reward = sc->finalCoins;
    }
    setTotalCoins(TotalCoins() + reward);
    SetCoinTextPlayArea(TotalCoins(), 0.5f);
    if (const PlayCanvas* pc = allCanvas.playArea.get()) Extensions::PlayRealAnim(pc->coinAnims);
}

void UiManager::AwardCoinsAtPool(int addedBonus, float stepMultiplier) {
    // Multiplier 2.5 gives m = 25: the draw lies between 145 and 195, and the reward between 170
    // and 220 plus the bonus.
    const int m = static_cast<int>(std::floor(stepMultiplier * 10.0f));
    const int reward = addedBonus + m + scene().random().range(m + 120, m + 170);
    // Replaces the success screen's reward, whereas AwardCoins() adds to it.
    if (SuccessCanvas* sc = allCanvas.success.get()) sc->finalCoins = reward;
    setTotalCoins(TotalCoins() + reward);
    SetCoinTextPlayArea(TotalCoins(), 1.0f);
    if (const PlayCanvas* pc = allCanvas.playArea.get()) Extensions::PlayRealAnim(pc->coinAnims);
}

void UiManager::SetCoinTextPlayArea(int coins, float duration) {
    PersistentCanvas* p = allCanvas.persistent.get();
    eng::Text* text = p ? p->coinTxt.get() : nullptr;
    if (!text) return;
    scene().system<eng::TweenSystem>().text(*text, std::to_string(coins), duration, true, false);
}

void UiManager::ShowWaitTimerTxt(float totalDuration, std::function<void()> callback) {
    // The tween runs from totalDuration down to 0 over that same time, so its value is the seconds
    // left.
    eng::TweenHandle h = scene().system<eng::TweenSystem>().number(
        *this, totalDuration, 0.0f, totalDuration, [this](float v) {
            // Keeps a "0" from popping at the end.
            if (v == 0.0f) return;
            if (PlayCanvas* pc = allCanvas.playArea.get()) {
                // Rounding up shows 2.4 seconds left as "3". This runs on each tween update, and
                // PlayTxtAppearAnim() ignores the calls made while a pop is playing.
                pc->PlayTxtAppearAnim(std::to_string(static_cast<int>(std::ceil(v))));
            }
        });
    // The callback is moved into the closure because it runs after this function has returned.
    h.onComplete([callback = std::move(callback)] {
        if (callback) callback();
    });
}

void UiManager::SetForFirstCall() {
    // Once a touch has got through, later calls do nothing for the life of this component.
    if (startMove) return;
    // Through the input wrapper, like every other control, so that a mouse
    // on a desktop makes its touch too.
    if (InputController::TouchCount(scene()) == 0) return;
    const InputTouch touch = InputController::GetTouch(scene(), 0);
    const eng::EventSystem* events = eng::EventSystem::current(scene());
    if (!events || !eng::raycastUi(scene(), touch.position)) return;
    const eng::GameObject* selected = events->currentSelectedGameObject();
    // Only a touch over the interface, with an object tagged "UiDrag" selected, counts as the
    // first move.
    if (!selected || !selected->compareTag("UiDrag")) return;
    PersistentCanvas* p = allCanvas.persistent.get();
    if (eng::Button* b = p ? p->btn.get() : nullptr) b->onClick.invoke();
    startMove = true;
}

void UiManager::MakeTf(eng::GameObject& object) {
    // Toggles on the effective state: an object that is on under an inactive parent counts as off,
    // so it is set active.
    object.setActive(!object.activeInHierarchy());
}

void UiManager::SlowFastTime(bool slowTime) {
    if (!slowTime) {
        time().timeScale = 1.0f;
        return;
    }
    // Slowing begins after a 0.3 second wait and ends by itself, when the inner wait calls back
    // with false.
    Extensions::Wait(*this, 0.3f, [this] {
        time().timeScale = 0.45f;
        Extensions::Wait(*this, 1.0f, [this] { SlowFastTime(false); });
    });
}

void UiManager::CheckRetries() {
    eng::KeyValueStore& kv = store(scene());
    // Without a recorded try the button is not clicked; after a click the count returns to 0, so
    // the same tries do not trigger it again.
    if (kv.getInt(kTriesKey, 0) <= 0) return;
    PersistentCanvas* p = allCanvas.persistent.get();
    if (eng::Button* b = p ? p->btn.get() : nullptr) b->onClick.invoke();
    kv.setInt(kTriesKey, 0);
}

void UiManager::SetTries() {
    eng::KeyValueStore& kv = store(scene());
    // Adds one to the saved count; it does not set a given number.
    kv.setInt(kTriesKey, kv.getInt(kTriesKey, 0) + 1);
}

void UiManager::ResetTries() {
    store(scene()).setInt(kTriesKey, 0);
}

eng::Routine UiManager::CallSuccessCanvas(float waitTime) {
    co_await eng::nextPhysicsStep();
    // The wait is split around a second physics step: a timer of 2 waits one second twice.
    co_await eng::seconds(waitTime * 0.5f);
    co_await eng::nextPhysicsStep();
    co_await eng::seconds(waitTime * 0.5f);
    if (GameAnalyticsManager* a = GameAnalyticsManager::Instance) {
        // Sent before `win` is raised, because showing the success screen advances the display
        // number and the event would then name the next level.
        a->SendLevelCompleteEvent(LevelManager::LevelDisplay(scene()));
    }
    win.invoke();
}

eng::Routine UiManager::CallGameOverCanvas(float waitTime) {
    // Unlike the win routine, this waits for the end of the frame and then the full time in one
    // piece.
    co_await eng::endOfFrame();
    co_await eng::seconds(waitTime);
    if (GameAnalyticsManager* a = GameAnalyticsManager::Instance) {
        a->SendLevelFailEvent(LevelManager::LevelDisplay(scene()));
    }
    fail.invoke();
}

}  // namespace game
