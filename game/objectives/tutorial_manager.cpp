#include "game/objectives/tutorial_manager.h"
#include "game/util/saved_value.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/motion/animation.h"
#include "engine/services/key_value_store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/board/game_manager.h"
#include "game/board/supplies.h"
#include "game/combat/enemy_tutorial.h"
#include "game/feedback/game_analytics_manager.h"
#include "game/util/extensions.h"
#include "game/util/show.h"

namespace game {

namespace {

// The objectives the market counts, one sold item at a time.
constexpr std::array<std::string_view, 8> kSaleSteps = {
    "Sell wood", "30sell", "50coins", "Sell40wood", "sell100", "20stone", "30iron", "20apple"};

template <class T>
void showOwner(const eng::Ref<T>& c, bool on) {
    if (T* t = c.get()) t->gameObject().setActive(on);
}

template <class T>
void setText(const eng::Ref<T>& t, const std::string& s) {
    if (eng::Text* text = t.get()) text->setText(s);
}

}  // namespace

std::string TutorialManager::progressKey(const std::string& stepName) {
    return "Tutorial_step_" + stepName;
}

Tutorial& TutorialManager::currTutorial() {
    if (currIndex < 0 || currIndex >= static_cast<int>(tutorial.size())) return none_;
    return tutorial[static_cast<size_t>(currIndex)];
}

const Tutorial& TutorialManager::currTutorial() const {
    if (currIndex < 0 || currIndex >= static_cast<int>(tutorial.size())) return none_;
    return tutorial[static_cast<size_t>(currIndex)];
}

const std::string& TutorialManager::currentStep() const {
    return currTutorial().stepName;
}

void TutorialManager::start() {
    for (size_t i = 0; i < tutorial.size(); ++i) tutorial[i].stepNo = static_cast<int>(i);
    NextStep();
}

void TutorialManager::NextStep() {
    TutCount = 0;
    const int total = static_cast<int>(tutorial.size());
    for (int i = 0; i < total; ++i) {
        Tutorial& t = tutorial[static_cast<size_t>(i)];
        if (t.isDone) {
            TutCount += 1;
            if (TutCount == total) {
                if (GameAnalyticsManager* a = GameAnalyticsManager::Instance)
                    a->SendTutorialsCompleteEvent();
                gameObject().setActive(false);
            }
            continue;
        }
        currIndex = i;
        showCurrent(t);
        break;
    }
    if (GameAnalyticsManager* a = GameAnalyticsManager::Instance)
        a->SendTutorialStartEvent(TutCount);
}

void TutorialManager::showCurrent(Tutorial& t) {
    if (t.txtNorm) {
        showOwner(txtBar, false);
        showOwner(txt, true);
        UpdateText(t.quote);
    } else if (t.txtBar) {
        showOwner(txt, false);
        showOwner(txtBar, true);
        UpdateBarTxt(t.quote);
        const Supplies* counted = nullptr;
        if (const GameManager* gm = GameManager::Instance) {
            for (const Supplies& s : gm->MainResource) {
                if (s.itemName != t.itemName) continue;
                if (!t.isSell) setText(currTxt, std::to_string(s.TotalItems));
                if (eng::Image* img = sourceImg.get()) img->sprite = s.UiImg;
                counted = &s;
            }
        }
        setText(totalTxt, std::to_string(t.TotalCount));
        t.currCount = loadSavedInt(scene(), progressKey(t.stepName), t.currCount, 0,
                                   std::max(t.TotalCount, 0));
        if (t.currCount == 0 && !t.isSell && counted) {
            // A stock-counted objective starts from what the player already
            // holds, and may be reached on the spot.
            t.currCount = counted->TotalItems;
            checkBarSteps(*counted, t.itemName, true);
        }
        setText(currTxt, std::to_string(t.currCount));
        FillBar();
    }
    show(t.unlockObj, true);
    // Reached during its own pick: its pointer and its place view are not
    // brought up for an objective that is already over.
    const bool over = t.isDone;
    if (t.showCam) {
        showOwner(magni, true);
        if (!t.notShowStart && !over) showCamFor(t.showCam, 2.0f);
    } else {
        showOwner(magni, false);
    }
    if (!over) show(t.showObj, true);
}

void TutorialManager::showCamFor(eng::Ref<eng::GameObject> cam, float seconds) {
    show(cam, true);
    Extensions::Wait(*this, seconds, [cam] { show(cam, false); });
}

void TutorialManager::reachStep(const std::string& name, float waitTime) {
    if (isFinish || !gameObject().activeInHierarchy()) return;
    int index = -1;
    for (const Tutorial& t : tutorial) {
        if (t.stepName == name) {
            index = t.stepNo;
            break;
        }
    }
    if (index < 0) return;
    eng::KeyValueStore& kv = scene().system<eng::KeyValueStore>();
    Tutorial& current = currTutorial();
    if (currIndex >= 0 && index == current.stepNo) {
        // Already reached and waiting for its pause to end: a second report
        // must not complete it twice.
        if (current.isDone) return;
        show(current.showObj, false);
        current.isDone = true;
        kv.setString(current.stepName, "isDone");
        betweenSteps_ = true;
        show(bg, false);
        Extensions::Wait(*this, waitTime, [this] {
            betweenSteps_ = false;
            show(bg, !panelAway_);
            if (GameAnalyticsManager* a = GameAnalyticsManager::Instance)
                a->SendTutorialStepCompleteEvent(TutCount);
            NextStep();
        });
        return;
    }
    for (Tutorial& t : tutorial) {
        if (t.stepName != name) continue;
        t.isDone = true;
        kv.setString(t.stepName, "isDone");
    }
}

void TutorialManager::showPanel(bool on) {
    panelAway_ = !on;
    // Shown in the pause it would bring back the objective just reached.
    show(bg, on && !betweenSteps_);
}

void TutorialManager::UpdateText(const std::string& quote) {
    setText(txt, quote);
}

void TutorialManager::UpdateBarTxt(const std::string& quote) {
    setText(txtBar, quote);
}

void TutorialManager::FillBar() {
    const Tutorial& t = currTutorial();
    if (eng::Image* img = fillImg.get()) {
        const float f = t.TotalCount > 0
                            ? static_cast<float>(t.currCount) / static_cast<float>(t.TotalCount)
                            : 0.0f;
        img->fillAmount = std::clamp(f, 0.0f, 1.0f);
    }
    setText(currTxt, std::to_string(t.currCount));
    setText(totalTxt, std::to_string(t.TotalCount));
}

void TutorialManager::checkBarSteps(const Supplies& supply, Item name, bool Dontadd) {
    Tutorial& t = currTutorial();
    if (!t.txtBar || isFinish || t.isDone) return;
    if (name != supply.itemName || t.stepName != "Cut Wood") return;
    eng::KeyValueStore& kv = scene().system<eng::KeyValueStore>();
    const std::string key = progressKey(t.stepName);
    t.currCount = loadSavedInt(scene(), key, t.currCount, 0, std::max(t.TotalCount, 0));
    if (!Dontadd) {
        t.currCount = addCount(t.currCount, 1);
        kv.setInt(key, t.currCount);
    }
    FillBar();
    if (t.currCount >= t.TotalCount) {
        reachStep("Cut Wood", nextStepTime);
        kv.deleteKey(key);
    }
}

void TutorialManager::CheckSellItems(Item name) {
    Tutorial& t = currTutorial();
    if (t.isDone || name != t.itemName) return;
    if (std::find(kSaleSteps.begin(), kSaleSteps.end(), t.stepName) == kSaleSteps.end()) return;
    eng::KeyValueStore& kv = scene().system<eng::KeyValueStore>();
    const std::string key = progressKey(t.stepName);
    t.currCount =
        addCount(loadSavedInt(scene(), key, t.currCount, 0, std::max(t.TotalCount, 0)), 1);
    FillBar();
    kv.setInt(key, t.currCount);
    if (t.currCount >= t.TotalCount) {
        reachStep(t.stepName, nextStepTime);
        kv.deleteKey(key);
    }
}

void TutorialManager::changeQuote(const std::string& stepName, const std::string& quote,
                                  bool isBar) {
    if (stepName != currentStep()) return;
    if (isBar) {
        UpdateBarTxt(quote);
    } else {
        UpdateText(quote);
    }
}

void TutorialManager::enemyExtraSteps() {
    if (isFinish || currentStep() != "Enemy") return;
    changeQuote("Enemy", "Win to get reward", false);
    Extensions::Wait(*this, 2.5f, [this] {
        changeQuote("Enemy", "On Loss your resource will be stolen by Enemy", false);
        Extensions::Wait(*this, 2.5f, [this] {
            reachStep("Enemy", nextStepTime);
            // The first fight is over: from now on enemies come on their own.
            if (EnemyTutorial* spawner = EnemyTutorial::Instance) spawner->startSpawn = true;
        });
    });
}

void TutorialManager::showPlace() {
    const Tutorial& t = currTutorial();
    if (!t.showCam) return;
    if (eng::Animation* a = magni.get()) a->play();
    showCamFor(t.showCam, 2.3f);
}

}  // namespace game
