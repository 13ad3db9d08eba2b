#pragma once

#include <array>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class Image;
class Text;
class Texture;
}  // namespace eng

namespace game {

// A small graph of what the last frames cost the game (logic, physics and the
// store's work, not the draw), one column per frame, newest on the right, with
// the worst of them written beside it. Shown while the frame-time setting is on.
class FrameTimeGraph : public eng::Component {
  public:
    static constexpr int kFrames = 120;
    static constexpr int kHeight = 32;
    // A full column: frames at or above this cost reach the top.
    static constexpr float kFullScaleMs = 2.0f;

    eng::Ref<eng::Image> image;  // shows the graph's picture
    eng::Ref<eng::Text> label;

    void awake() override;
    void update() override;

    // The picture the image shows, kFrames x kHeight.
    const eng::Texture& picture() const { return *texture_; }
    float worstMs() const;

  private:
    void draw();

    std::shared_ptr<eng::Texture> texture_;
    std::array<float, kFrames> costsMs_{};
    int next_ = 0;
    int filled_ = 0;
};

}  // namespace game
