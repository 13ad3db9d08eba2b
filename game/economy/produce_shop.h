#pragma once

#include <string>

#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "game/board/item.h"
#include "game/economy/building_site.h"
#include "game/economy/unlock_shops.h"

namespace eng {
class Animation;
class Image;
class Text;
}  // namespace eng

namespace game {

// A workshop: makes one kind of good by itself, `incCount` pieces per dice
// roll up to `TotalCapacity`, and gives the whole store to the player who
// walks onto its tile, piece by piece. The store is not saved; production per
// roll and capacity are (the town hall raises them).
class ProduceShop : public BuildingSite {
  public:
    eng::Ref<eng::Animation> anim;  // optional: played each time the store display changes
    eng::Ref<eng::Text> currText;   // "count/capacity"
    eng::Ref<eng::Image> fillBar;   // filled to count / capacity
    Item item = Item::Plank;
    float spawnTime = 0.1f;  // pause between two pieces of a collection
    int currCount = 0;
    int incCount = 1;
    int TotalCapacity = 10;
    eng::Ref<UnlockShops> lockCanvas;  // until its site is paid, the workshop gives nothing
    std::string stepName_upgrade;      // objective completed by an upgrade

    void CountTextUpdate();
    // Completes the upgrade objective; the town hall calls it after a purchase.
    void stepComplete();
    // Gives the store as it is now, one flying piece every `spawnTime`.
    eng::Routine collectResource();
    // One dice roll's production: the store grows by `incCount`, up to the capacity.
    void produce();

    UnlockShops* lock() const override { return lockCanvas.get(); }
    void start() override;

    // Saved keys: the workshop object's name followed by the suffix.
    static constexpr const char* kIncCountSuffix = "_IncCount";
    static constexpr const char* kCapacitySuffix = "_Capacity";
    static constexpr int kMaxIncCount = 5;
    static constexpr float kScatterRadius = 5.0f;
    static constexpr int kJumpPower = 5;
    static constexpr int kJumpSteps = 2;

  private:
    void arrived() override { startRoutine(collectResource()); }
};

}  // namespace game
