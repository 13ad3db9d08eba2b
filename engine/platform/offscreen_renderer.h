#pragma once

#include "engine/platform/gl_renderer.h"
#include "engine/platform/pixel_image.h"
#include "engine/platform/offscreen_context.h"

namespace eng {

// Renders frames without a display and hands back the pictures: an offscreen
// context and the same renderer the window uses.
class OffscreenRenderer {
  public:
    explicit OffscreenRenderer(RendererOptions options = {},
                               OffscreenContext::Api api = OffscreenContext::Api::DesktopCore);
    // Makes its context current first, so the renderer frees its own objects.
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    PixelImage render(const RenderFrame& frame);
    GlRenderer& renderer() { return renderer_; }
    const OffscreenContext& context() const { return context_; }

  private:
    OffscreenContext context_;  // declared first: the renderer's GL objects die before it
    GlRenderer renderer_;
};

}  // namespace eng
