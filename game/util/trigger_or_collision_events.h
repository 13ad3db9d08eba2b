#pragma once

#include "engine/core/component.h"
#include "engine/ui/callback_chain.h"
#include "game/util/all_tags.h"

namespace eng {
class Collider;
struct Collision;
}  // namespace eng

namespace game {

// Passes the trigger and collision contacts of objects with one tag on to
// scene events; contacts of anything else are ignored.
class TriggerOrCollisionEvents : public eng::Component {
  public:
    TriggerOrCollisionEvents() = default;
    explicit TriggerOrCollisionEvents(AllTags tag) : allTags(tag) {}

    eng::CallbackChain<eng::Collider&> trigEnter;
    eng::CallbackChain<const eng::Collision&> colEnter;
    eng::CallbackChain<eng::Collider&> trigExit;

    AllTags Tag() const { return allTags; }
    void setTag(AllTags tag) { allTags = tag; }

    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;
    void onCollisionEnter(const eng::Collision& collision) override;

  private:
    AllTags allTags = AllTags::None;
};

}  // namespace game
