#pragma once

#include <cstddef>
#include <memory>

#include "engine/platform/pixel_image.h"
#include "engine/view/render_frame.h"

namespace eng {

struct RendererOptions {
    int msaaSamples = 4;           // 0 or 1 turns multisampling off
    int shadowMapSize = 2048;      // 0 turns shadows off
    float shadowDistance = 90.0f;  // shadows fall within this distance of the main camera
};

// Counts for the last drawn frame.
struct RenderStats {
    int drawCalls = 0;  // every draw call, shadow pass included
    int shadowDrawCalls = 0;
    int triangles = 0;
    int itemsDrawn = 0;   // world items drawn, summed over the views
    int itemsCulled = 0;  // left out by a view's mask or frustum
    int meshUploads = 0;
    int textureUploads = 0;
};

// Draws a RenderFrame with OpenGL 3.3 core, using only what OpenGL ES 3.0 also
// has. It needs a current context (a window's or an offscreen one) for its
// whole life. Frames are drawn into the renderer's own multisampled target;
// `present` copies the result to a framebuffer and `readPixels` reads it back.
//
// Meshes and textures are uploaded on first sight and again when their
// version() changes; entries not drawn for a few seconds are released.
class GlRenderer {
  public:
    explicit GlRenderer(RendererOptions options = {});
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Throws std::invalid_argument for a frame without a size and PlatformError
    // for a mesh or texture whose data does not add up.
    void draw(const RenderFrame& frame);
    // Copies the last frame to `framebuffer` (0: the window), scaled to the size.
    void present(unsigned framebuffer, int width, int height) const;
    PixelImage readPixels() const;
    // Waits until the GPU has finished every command sent (for timing).
    void finish() const;

    const RenderStats& stats() const;
    size_t cachedMeshes() const;
    size_t cachedTextures() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
