#include "game/economy/produce_shop.h"
#include "game/util/saved_value.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/motion/animation.h"
#include "engine/services/key_value_store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/board/game_manager.h"
#include "game/board/supplies.h"
#include "game/economy/ds_jump.h"
#include "game/economy/unlock_shops.h"
#include "game/objectives/tutorial_manager.h"

namespace game {

void ProduceShop::start() {
    const std::string& name = gameObject().name();
    incCount = loadSavedInt(scene(), name + kIncCountSuffix, incCount, 0, kMaxIncCount);
    TotalCapacity = loadSavedInt(scene(), name + kCapacitySuffix, TotalCapacity, 1, INT_MAX);
    if (eng::Text* t = currText.get())
        t->setText(std::to_string(currCount) + "/" + std::to_string(TotalCapacity));
}

void ProduceShop::CountTextUpdate() {
    if (eng::Animation* a = anim.get()) a->play();
    if (eng::Image* bar = fillBar.get()) {
        // A capacity of zero gives an empty bar instead of a division by zero; 3 pieces of 10 fill
        // it to 0.3.
        bar->fillAmount = TotalCapacity != 0
                              ? static_cast<float>(currCount) / static_cast<float>(TotalCapacity)
                              : 0.0f;
    }
    if (eng::Text* t = currText.get())
        t->setText(std::to_string(currCount) + "/" + std::to_string(TotalCapacity));
}

void ProduceShop::produce() {
    // Production beyond the capacity is lost: 9 in store plus 3 made at capacity 10 gives 10.
    currCount = std::min(TotalCapacity, currCount + incCount);
    CountTextUpdate();
}

void ProduceShop::stepComplete() {
    GameManager* gm = GameManager::Instance;
    if (!gm || stepName_upgrade.empty()) return;
    const TutorialManager* t = gm->tutManager.get();
    gm->StepComplete(stepName_upgrade, t ? t->nextStepTime : 1.0f);
}

eng::Routine ProduceShop::collectResource() {
    // Only what is in store at the visit goes out; rolls during the visit
    // stay for the next one. Each piece leaves the store, so a second visit
    // while this payout still runs shares the store with it instead of paying
    // the same pieces twice.
    const int n = currCount;
    GameManager* gm = GameManager::Instance;
    Supplies* entry = gm ? gm->AssginResource(item) : nullptr;
    eng::Scene& s = scene();
    int given = 0;
    for (int i = 0; i < n && currCount > 0; ++i) {
        if (entry && !entry->itemObj.empty() && s.hasTemplate(entry->itemObj)) {
            const eng::vec3 at = transform().position();
            eng::GameObject& piece = s.instantiate(entry->itemObj);
            piece.transform().setPosition(at);
            DSjump* jump = piece.getComponent<DSjump>();
            if (!jump) jump = &piece.addComponent<DSjump>();
            jump->target = {at.x + random().range(-kScatterRadius, kScatterRadius), 0.0f,
                            at.z + random().range(-kScatterRadius, kScatterRadius)};
            jump->supply = entry;
            jump->jumpPower = kJumpPower;
            jump->jumpSteps = kJumpSteps;
            jump->setEnabled(true);
            playSupplySound(*entry);
        } else if (entry) {
            // Nothing to show in flight: the piece goes straight into the stock
            // rather than vanishing from the store.
            addToSupply(s, *entry, 1);
        }
        currCount -= 1;
        ++given;
        CountTextUpdate();
        co_await eng::seconds(spawnTime);
    }
    if (GameManager* g = GameManager::Instance) g->ShowUiElement(given, item);
}

}  // namespace game
