#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/ui_rect.h"
#include "engine/view/render_frame.h"

namespace eng {

class UiAssets;

// Something an interface element draws: an image, a raw image or a text. Its
// colour multiplies what it draws (alpha included, so fades go through it), and
// a raycast target takes the pointer over its box.
class Graphic : public Component {
  public:
    vec4 color() const { return color_; }
    void setColor(vec4 color) { color_ = color; }

    bool raycastTarget = true;

    // Appends the quads for the element's box, in the box's layout space
    // (canvas units before scales); `tint` multiplies every colour.
    virtual void buildQuads(const UiRect& box, vec4 tint, UiAssets& assets,
                            std::vector<UiQuad>& out) const = 0;

  protected:
    explicit Graphic(vec4 color = vec4(1.0f)) : color_(color) {}

  private:
    vec4 color_;
};

}  // namespace eng
