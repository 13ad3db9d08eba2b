#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/callback_chain.h"

namespace eng {
class Animation;
class Text;
}  // namespace eng

namespace game {

// One scripted step: what to do when it starts and when it is finished.
struct CurrentSt {
    eng::CallbackChain<> stepStart;
    eng::CallbackChain<> stepFinish;
};

// The first level's scripted tutorial: steps that start and finish in order,
// only in the first shown level, only in a level that includes a tutorial,
// and only until every step has been finished once. Each step's completion is
// saved under "StepNumber" and its number. A tutorial left unfinished starts
// again from its first step each time this is shown.
//
// The gates read the level manager's current level; with no level spawned
// there is no tutorial level, and no step starts or finishes.
class TutorialSteps : public eng::Component {
  public:
    // The step number is the position in this list, from 0.
    std::vector<CurrentSt> allEvents;
    eng::Ref<eng::Text> tutorialTxtDisplay;
    eng::Ref<eng::Animation> txtAnimation;

    static constexpr const char* StepNumberString = "StepNumber";
    // The saved key of a step's flag: "StepNumber0" for the first.
    static std::string stepKey(int stepNumber);

    void onEnable() override;

    void DisplayTxtMessage(const std::string& currentString);
    void CallCurrentStepStart(int stepNumber);
    // Also logs "Step Finished" and the step number, and saves the step as done.
    void CallCurrentStepFinish(int stepNumber);
    // Listeners from code; throw std::out_of_range for a step not in the list.
    void AddMethodCallsToStepStart(int stepIndex, std::function<void()> callback);
    void AddMethodCallsToStepFinish(int stepIndex, std::function<void()> callback);

  private:
    bool flag(int step) const;
    void setFlag(int step, bool done);
    bool StepCompleted() const { return flag(currentStep); }
    void setStepCompleted(bool done) { setFlag(currentStep, done); }
    // The first step not finished yet; the number of steps once all are.
    int firstUnfinished() const;
    bool AllStepsComplete() const {
        return firstUnfinished() == static_cast<int>(allEvents.size());
    }
    bool TutorialCompleted() const { return AllStepsComplete(); }
    // Whether `stepNumber` may start or finish now; leaves `currentStep` on the
    // step whose events are used.
    bool allowed(int stepNumber);
    CurrentSt& stepAt(int stepIndex, const char* operation);

    int currentStep = 0;
};

}  // namespace game
