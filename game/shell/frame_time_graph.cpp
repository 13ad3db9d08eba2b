#include "game/shell/frame_time_graph.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/view/texture.h"

namespace game {

namespace {

// Green while a frame leaves room to spare, amber past 2 ms, red past 8 ms
// (those reach the top: the scale ends at kFullScaleMs).
void columnColour(float ms, uint8_t* px) {
    const uint8_t green[4] = {90, 220, 110, 255};
    const uint8_t amber[4] = {250, 190, 60, 255};
    const uint8_t red[4] = {240, 70, 60, 255};
    const uint8_t* c = ms < 2.0f ? green : ms < 8.0f ? amber : red;
    std::copy(c, c + 4, px);
}

}  // namespace

void FrameTimeGraph::awake() {
    texture_ = std::make_shared<eng::Texture>();
    texture_->name = "frame-time graph";
    texture_->width = kFrames;
    texture_->height = kHeight;
    texture_->smooth = false;
    texture_->pixels.assign(static_cast<size_t>(kFrames * kHeight * 4), 0);
    if (eng::Image* im = image.get()) {
        const auto sprite = std::make_shared<eng::Sprite>();
        sprite->name = "frame-time graph";
        sprite->texture = texture_;
        sprite->rect = {0.0f, 0.0f, static_cast<float>(kFrames), static_cast<float>(kHeight)};
        im->sprite = sprite;
    }
}

float FrameTimeGraph::worstMs() const {
    float worst = 0.0f;
    for (int i = 0; i < filled_; ++i) worst = std::max(worst, costsMs_[static_cast<size_t>(i)]);
    return worst;
}

void FrameTimeGraph::update() {
    // The frame before this one is the last whose cost is known.
    costsMs_[static_cast<size_t>(next_)] = static_cast<float>(scene().lastTickSeconds() * 1e3);
    next_ = (next_ + 1) % kFrames;
    filled_ = std::min(filled_ + 1, kFrames);
    draw();
    if (eng::Text* t = label.get(); t && time().frameCount % 15 == 0) {
        char text[48];
        std::snprintf(text, sizeof text, "worst %.2f ms", static_cast<double>(worstMs()));
        t->setText(text);
    }
}

void FrameTimeGraph::draw() {
    std::vector<uint8_t>& px = texture_->pixels;
    std::fill(px.begin(), px.end(), 0);
    // The interface draws a texture's first row at the bottom of its sprite.
    const auto at = [&](int x, int rowFromBottom) {
        return px.data() + (static_cast<size_t>(rowFromBottom) * kFrames + x) * 4;
    };
    for (int k = 0; k < filled_; ++k) {
        // Oldest on the left: column k holds the k-th oldest frame kept.
        const int slot = (next_ - filled_ + k + kFrames) % kFrames;
        const float ms = costsMs_[static_cast<size_t>(slot)];
        const int x = kFrames - filled_ + k;
        const int rows =
            std::clamp(static_cast<int>(ms / kFullScaleMs * kHeight + 0.999f), 2, kHeight);
        for (int y = 0; y < rows; ++y) columnColour(ms, at(x, y));
    }
    // A faint line at 1 ms.
    const int one = static_cast<int>(kHeight / kFullScaleMs);
    for (int x = 0; x < kFrames; ++x) {
        uint8_t* p = at(x, one);
        if (p[3] == 0) {
            p[0] = p[1] = p[2] = 255;
            p[3] = 140;
        }
    }
    texture_->touch();
}

}  // namespace game
