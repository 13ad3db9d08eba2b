#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/board/item.h"
#include "game/objectives/tutorial.h"

namespace eng {
class Animation;
class GameObject;
class Image;
class Text;
}  // namespace eng

namespace game {

struct Supplies;

// The guided chain of objectives: shows the current one, counts progress,
// moves on when an objective is reached, and keeps what is done.
class TutorialManager : public eng::Component {
  public:
    std::vector<Tutorial> tutorial;
    int currIndex = -1;  // position of currTutorial in `tutorial`, -1 before the first pick
    eng::Ref<eng::Text> txt;
    eng::Ref<eng::Text> txtBar;
    eng::Ref<eng::Text> currTxt, totalTxt;
    eng::Ref<eng::Image> fillImg;
    eng::Ref<eng::Image> sourceImg;
    eng::Ref<eng::GameObject> bg;
    eng::Ref<eng::Animation> magni;
    float nextStepTime = 1.0f;
    int TutCount = 0;
    bool isCheck = false;
    bool isFinish = false;

    // The current objective; an empty record before the first pick.
    Tutorial& currTutorial();
    const Tutorial& currTutorial() const;
    const std::string& currentStep() const;

    void start() override;
    void lateUpdate() override;

    void NextStep();
    void UpdateText(const std::string& quote);
    void UpdateBarTxt(const std::string& quote);
    void checkBarSteps(const Supplies& supply, Item name, bool Dontadd);
    void CheckSellItems(Item name);
    void enemyExtraSteps();
    void showPlace();
    void FillBar();

    // What GameManager::StepComplete and ChangeQuote do: an objective reached
    // by name, and a text change while `stepName` is current.
    void reachStep(const std::string& name, float nextStepTime);
    void changeQuote(const std::string& stepName, const std::string& quote, bool isBar);

    // The objective panel as a menu or a hint asks for it: a menu puts it away
    // while it is up. In the pause after an objective is reached the panel
    // stays away whatever is asked; it comes back, with the next objective,
    // when the pause ends and nothing holds it away. While the player chooses
    // a tile, a panel that lies over a lit tile stays away until the choice
    // is made.
    void showPanel(bool on);
    // Whether the panel, as it now stands on the screen and grown by `margin`
    // pixels on every side, lies over a lit tile.
    bool panelCoversLitTile(float margin = 0.0f) const;

    // The saved progress of a counted objective.
    static std::string progressKey(const std::string& stepName);

  private:
    void showCurrent(Tutorial& t);
    void showCamFor(eng::Ref<eng::GameObject> cam, float seconds);
    void refreshPanel();

    Tutorial none_;
    bool panelAway_ = false;     // a menu holds the panel away
    bool betweenSteps_ = false;  // the pause after an objective is reached
    bool choiceAway_ = false;    // it lay over the reach of the choice under way
};

}  // namespace game
