#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>

#include "engine/platform/pixel_image.h"
#include "engine/platform/program_cache_counts.h"
#include "engine/view/render_frame.h"

namespace eng {

struct RendererOptions {
    // Multisampling: 0 or 1 turns it off; negative picks 4, or none on a
    // software rasteriser, where it doubles the cost of every frame.
    int msaaSamples = -1;
    // Shadow map texels a side; 0 turns shadows off; negative picks 2048, or
    // 1024 on a software rasteriser, which fills every texel on the CPU.
    int shadowMapSize = -1;
    // Hardware-filtered depth comparisons per shadowed pixel: 1, 4 or 9;
    // 0 picks 4, or 1 on a software rasteriser.
    int shadowTaps = 0;
    // Smoothing of edges in one pass on the way to the window (or the read
    // back) where nothing is multisampled: 0 off, 1 on; negative turns it on
    // for software rasterisers, which get no multisampling.
    int edgeSmoothing = -1;
    float shadowDistance = 90.0f;  // shadows fall within this distance of the main camera
    // Where the linked shader programs are kept between starts (the driver's
    // binaries); empty keeps nothing.
    std::filesystem::path programCache;
};

// Counts for the last drawn frame.
struct RenderStats {
    int drawCalls = 0;  // every draw call, shadow pass included
    int shadowDrawCalls = 0;
    int stillShadowReuses = 0;  // 1 when the still casters' depths were reused
    int triangles = 0;
    int itemsDrawn = 0;   // world items drawn, summed over the views
    int itemsCulled = 0;  // left out by a view's mask or frustum
    int meshUploads = 0;
    int textureUploads = 0;
};

// Draws a RenderFrame with OpenGL 3.3 core, using only what OpenGL ES 3.0 also
// has. It needs a current context (a window's or an offscreen one) for its
// whole life. Frames are drawn into the renderer's own (multisampled) target;
// `present` resolves or copies it to a framebuffer in one pass and `readPixels`
// reads it back. Buffers whose contents are not needed after a frame are
// invalidated, so a tiled GPU need not write them out.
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
    // What the options came to on this GL.
    int msaaSamples() const;
    int shadowTaps() const;
    bool edgeSmoothing() const;
    int shadowMapSize() const;
    bool softwareRasteriser() const;
    // Where the shader programs came from at the start.
    const ProgramCacheCounts& programCacheCounts() const;
    size_t cachedMeshes() const;
    size_t cachedTextures() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
