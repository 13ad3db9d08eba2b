#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/sprite.h"

namespace eng {
class Image;
class RectTransform;
}  // namespace eng

namespace game {

// A burst of sparks on the interface: a ring of small images thrown out from
// the element's centre that slow down, shrink and fade, then the burst removes
// itself. The particle effects of the world draw in the 3D scene; this one
// draws on a screen canvas, over the dice button.
class DiceTapBurst : public eng::Component {
  public:
    int count = 14;
    float lifetime = 0.55f;   // seconds, game time
    float distance = 240.0f;  // canvas units a spark travels
    float size = 46.0f;       // canvas units at the start
    eng::vec4 color{1.0f, 0.86f, 0.3f, 1.0f};
    eng::SpritePtr sprite;

    void start() override;
    void update() override;

    float age() const { return age_; }
    size_t sparkCount() const { return sparks_.size(); }

  private:
    struct Spark {
        eng::Ref<eng::RectTransform> rect;
        eng::Ref<eng::Image> image;
        eng::vec2 direction{0.0f};
        float reach = 1.0f;
    };
    std::vector<Spark> sparks_;
    float age_ = 0.0f;
};

}  // namespace game
