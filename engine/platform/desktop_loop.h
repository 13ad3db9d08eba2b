#pragma once

#include <functional>
#include <memory>

#include "engine/core/scene.h"
#include "engine/platform/audio_device.h"
#include "engine/platform/gl_renderer.h"
#include "engine/platform/haptics.h"
#include "engine/platform/pixel_image.h"
#include "engine/platform/window.h"

namespace eng {

// Fills a frame (whose size is already set) from the scene.
using FrameBuilder = std::function<void(Scene&, RenderFrame&)>;

struct DesktopOptions {
    WindowOptions window;
    RendererOptions renderer;
    bool mute = false;  // no audio device at all
    long frames = -1;   // stop after this many frames; negative: until closed
    double targetFps = 60.0;
    // Waits for the GPU at the end of each draw, so that the scene's render
    // time is the frame's whole drawing cost (for --frame-stats).
    bool measureRender = false;
    // Called after each frame's tick, before the swap.
    std::function<void(Scene&)> afterTick;
    // Called just before each frame's tick with the frame's real duration;
    // returns the duration the tick gets (a replay gives the recorded one).
    std::function<float(Scene&, float)> beforeTick;
};

// The windowed game: a window, its renderer, the audio device and haptics,
// and the frame loop that ties them to a scene.
class DesktopLoop {
  public:
    // Throws PlatformError when the window or the context cannot be had. A
    // missing audio device is not fatal: the game plays silent and says so once.
    explicit DesktopLoop(const DesktopOptions& options, Log* log = nullptr);
    ~DesktopLoop();

    // Plays frames at the target rate until the window closes or the frame
    // count runs out. Each frame: events into the scene's input, the screen
    // size, one scene tick (which renders in its render phase), audio for the
    // next few milliseconds, then the swap and the wait for the next frame.
    void run(Scene& scene, const FrameBuilder& build, const AudioMixer& mix);

    // Renders the scene once more at a given size and reads the picture back.
    // The scene's screen size is that size while the frame is gathered.
    PixelImage capture(Scene& scene, const FrameBuilder& build, int width, int height);

    Window& window() { return window_; }
    GlRenderer& renderer() { return renderer_; }
    Haptics& haptics() { return haptics_; }
    bool hasAudio() const { return audio_ != nullptr; }
    long framesRun() const { return framesRun_; }

  private:
    DesktopOptions options_;
    Window window_;
    GlRenderer renderer_;
    std::unique_ptr<AudioDevice> audio_;
    Haptics haptics_;
    long framesRun_ = 0;
};

}  // namespace eng
