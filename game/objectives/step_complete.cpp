// The chain's two entry points on the game manager: the rest of the game
// reports reached objectives and objective text changes through here.

#include "game/board/game_manager.h"
#include "game/objectives/tutorial_manager.h"

namespace game {

void GameManager::StepComplete(const std::string& name, float nextStepTime) {
    if (TutorialManager* t = tutManager.get()) t->reachStep(name, nextStepTime);
}

void GameManager::ChangeQuote(const std::string& StepName, const std::string& changeQuote,
                              bool isBar) {
    if (TutorialManager* t = tutManager.get()) t->changeQuote(StepName, changeQuote, isBar);
}

}  // namespace game
