/*
 * Makes its own context current before each draw and before teardown, so other contexts may be
 * used between calls.
 */
#include "engine/platform/offscreen_renderer.h"

namespace eng {

OffscreenRenderer::OffscreenRenderer(RendererOptions options, OffscreenContext::Api api)
    : context_(api), renderer_(options) {}

OffscreenRenderer::~OffscreenRenderer() {
    context_.makeCurrent();
}

PixelImage OffscreenRenderer::render(const RenderFrame& frame) {
    context_.makeCurrent();
    renderer_.draw(frame);
    return renderer_.readPixels();
}

}  // namespace eng
