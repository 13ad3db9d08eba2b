/*
 * Gates and raises the events of a scripted tutorial, keeping one saved flag per step. A start or
 * finish call passes through allowed(), which checks the order, the flags and the level and sets
 * currentStep; the matching event of that step is then raised. Finishing also saves the flag,
 * which opens the next step. Code can add listeners by step index.
 */
#include "game/shell/tutorial_steps.h"

#include <stdexcept>

#include "engine/core/scene.h"
#include "engine/motion/animation.h"
#include "engine/services/key_value_store.h"
#include "engine/ui/text.h"
#include "game/shell/level_manager.h"
#include "game/shell/level_properties.h"

namespace game {

std::string TutorialSteps::stepKey(int stepNumber) {
    return StepNumberString + std::to_string(stepNumber);
}

bool TutorialSteps::flag(int step) const {
    return scene().system<eng::KeyValueStore>().getInt(stepKey(step), 0) == 1;
}

void TutorialSteps::setFlag(int step, bool done) {
    scene().system<eng::KeyValueStore>().setInt(stepKey(step), done ? 1 : 0);
}

int TutorialSteps::firstUnfinished() const {
    const int count = static_cast<int>(allEvents.size());
    for (int i = 0; i < count; ++i) {
        if (!flag(i)) return i;
    }
    return count;
}

void TutorialSteps::onEnable() {
    // A finished tutorial keeps its flags. An empty list counts as finished too, because
    // firstUnfinished() returns 0, which equals its size.
    if (TutorialCompleted()) return;
    // An unfinished tutorial starts again from its first step.
    for (int i = 0; i < static_cast<int>(allEvents.size()); ++i) setFlag(i, false);
}

void TutorialSteps::DisplayTxtMessage(const std::string& currentString) {
    if (eng::Text* t = tutorialTxtDisplay.get()) t->setText(currentString);
    if (eng::Animation* a = txtAnimation.get()) a->play();
}

bool TutorialSteps::allowed(int stepNumber) {
    // Step 0 has no predecessor. Step 2, for example, is refused until the flag of step 1 is
    // saved.
    if (stepNumber > 0 && !flag(stepNumber - 1)) return false;
    // Set before the next check because StepCompleted() reads currentStep; a call refused further
    // down therefore still leaves it changed.
    currentStep = stepNumber;
    if (StepCompleted()) return false;
    const LevelManager* levels = LevelManager::Instance;
    const LevelProperties* level = levels ? levels->ThisLevel.get() : nullptr;
    if (!level || !level->includesTutorial) return false;
    if (LevelManager::LevelDisplay(scene()) > 1) return false;
    // The events used are those of the first unfinished step.
    const int first = firstUnfinished();
    // Also stops a number just past the end: with three finished steps, step 3 passes the order
    // check but is refused here.
    if (first == static_cast<int>(allEvents.size())) return false;
    currentStep = first;
    return true;
}

void TutorialSteps::CallCurrentStepStart(int stepNumber) {
    if (!allowed(stepNumber)) return;
    if (currentStep >= 0 && currentStep < static_cast<int>(allEvents.size())) {
        allEvents[static_cast<size_t>(currentStep)].stepStart.invoke();
    }
}

void TutorialSteps::CallCurrentStepFinish(int stepNumber) {
    if (!allowed(stepNumber)) return;
    if (currentStep >= 0 && currentStep < static_cast<int>(allEvents.size())) {
        allEvents[static_cast<size_t>(currentStep)].stepFinish.invoke();
    }
    scene().log().write("Step Finished" + std::to_string(stepNumber));
    // Saved after the finish listeners have run, so a listener that tries to start the next step
    // from inside stepFinish is refused by allowed().
    setStepCompleted(true);
}

// `operation` is the public method's name, used only in the error text. The bounds check comes
// before the cast, so a negative index cannot turn into a huge one.
CurrentSt& TutorialSteps::stepAt(int stepIndex, const char* operation) {
    if (stepIndex < 0 || stepIndex >= static_cast<int>(allEvents.size())) {
        throw std::out_of_range(std::string("TutorialSteps::") + operation + ": step " +
                                std::to_string(stepIndex) + " is not one of the " +
                                std::to_string(allEvents.size()) + " steps");
    }
    return allEvents[static_cast<size_t>(stepIndex)];
}

void TutorialSteps::AddMethodCallsToStepStart(int stepIndex, std::function<void()> callback) {
    stepAt(stepIndex, "AddMethodCallsToStepStart").stepStart.add(std::move(callback));
}

void TutorialSteps::AddMethodCallsToStepFinish(int stepIndex, std::function<void()> callback) {
    stepAt(stepIndex, "AddMethodCallsToStepFinish").stepFinish.add(std::move(callback));
}

}  // namespace game
