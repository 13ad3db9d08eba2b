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
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/view/camera.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/board/supplies.h"
#include "game/board/turn.h"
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

// While currIndex points at no row this yields none_, so callers can hold the reference without a
// range check.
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
    // reachStep compares stepNo with the current row's to tell whether a report is for the current
    // objective, so the numbers must be unique and follow the list.
    for (size_t i = 0; i < tutorial.size(); ++i) tutorial[i].stepNo = static_cast<int>(i);
    NextStep();
}

// TutCount ends as the number of done rows ahead of the pick. With rows 0 and 1 done and row 2
// open, both TutCount and currIndex become 2.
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
                // Once the object is inactive, reachStep ignores further reports.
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

// The handle is captured by value because the chain may have moved to another objective when the
// wait ends, and it is this camera that must be hidden.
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
        refreshPanel();
        Extensions::Wait(*this, waitTime, [this] {
            betweenSteps_ = false;
            refreshPanel();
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
    refreshPanel();
}

void TutorialManager::refreshPanel() {
    // Shown in the pause it would bring back the objective just reached.
    show(bg, !panelAway_ && !betweenSteps_ && !choiceAway_);
}

namespace {
// On-screen pixels kept between the panel and the lit tiles while a tile is
// chosen: more than a frame's slide of the tiles as the view pulls back.
constexpr float kPanelClearance = 40.0f;
}  // namespace

void TutorialManager::lateUpdate() {
    const Turn* turn = Turn::current();
    if (!turn || !turn->choosing()) {
        if (choiceAway_) {
            choiceAway_ = false;
            refreshPanel();
        }
        return;
    }
    // Once away it stays away for the rest of the choice: a panel that came
    // and went as the player pans would blink over the tiles.
    const eng::GameObject* panel = bg.get();
    if (choiceAway_ || !panel || !panel->activeInHierarchy()) return;
    if (panelCoversLitTile(kPanelClearance)) {
        choiceAway_ = true;
        refreshPanel();
    }
}

bool TutorialManager::panelCoversLitTile(float margin) const {
    const eng::GameObject* panel = bg.get();
    const GameManager* gm = GameManager::Instance;
    const eng::Camera* cam = eng::Camera::main(scene());
    if (!panel || !gm || !cam) return false;
    const eng::RectTransform* rect = panel->getComponent<eng::RectTransform>();
    if (!rect) return false;
    // The camera rig moves the view after this frame's checks, so a tile
    // that is about to slide under the panel counts as under it already.
    eng::UiRect box = rect->screenRect();
    box.min -= eng::vec2(margin);
    box.max += eng::vec2(margin);
    for (const eng::Ref<Node>& ref : gm->nodes) {
        const Node* n = ref.get();
        if (!n || !n->isClickable || !n->Tpoint) continue;
        const eng::vec3 at = n->Tpoint->transform().position();
        // Half a tile, from the gap to a neighbour; the panel is wider than a
        // tile, so it cannot lie over one without holding one of these points.
        float half = 0.0f;
        for (const eng::Ref<Node>& c : n->connections) {
            if (const Node* m = c.get(); m && m->Tpoint) {
                half = 0.5f * glm::distance(at, m->Tpoint->transform().position());
                break;
            }
        }
        for (float dx : {-half, 0.0f, half}) {
            for (float dz : {-half, 0.0f, half}) {
                const eng::vec3 p = cam->worldToScreenPoint(at + eng::vec3(dx, 0.0f, dz));
                if (p.z > 0.0f && box.contains({p.x, p.y})) return true;
            }
        }
    }
    return false;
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
        // 3 of 5 fills 0.6 of the bar, and 7 of 5 is clamped to a full one. A TotalCount of 0
        // gives an empty bar instead of a division by zero.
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
    // Late changes are dropped, so a delayed text cannot overwrite that of the objective which has
    // since become current.
    if (stepName != currentStep()) return;
    if (isBar) {
        UpdateBarTxt(quote);
    } else {
        UpdateText(quote);
    }
}

// Shows two messages for 2.5 seconds each, so the objective is reported about 5 seconds after the
// call. The waits are nested to keep that order, and spawning is switched on only after the
// report.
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
    // A replay on request ignores notShowStart and lasts 2.3 seconds, against 2 at the pick.
    showCamFor(t.showCam, 2.3f);
}

}  // namespace game
