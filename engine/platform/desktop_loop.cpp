/*
 * Drives a scene in a window: input, tick, sound, swap, then a sleep for what is left of the
 * frame. Drawing happens inside scene.tick(), through a render callback that run() installs and
 * takes away again. capture() uses the same builder and renderer but neither ticks the scene nor
 * swaps the window.
 */
#include "engine/platform/desktop_loop.h"

#include <SDL.h>

#include "engine/platform/platform_error.h"

namespace eng {

DesktopLoop::DesktopLoop(const DesktopOptions& options, Log* log)
    : options_(options), window_(options.window), renderer_(options.renderer) {
    if (!options.mute) {
        try {
            audio_ = std::make_unique<AudioDevice>();
        } catch (const PlatformError& e) {
            if (log) log->write(std::string("stepstone: playing without sound: ") + e.what());
        }
    }
}

DesktopLoop::~DesktopLoop() = default;

void DesktopLoop::run(Scene& scene, const FrameBuilder& build, const AudioMixer& mix) {
    const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
    // The length of one frame in counter ticks: at 1,000,000,000 ticks a second and 60 fps,
    // 16,666,666.
    const Uint64 period =
        static_cast<Uint64>(static_cast<double>(ticksPerSecond) / options_.targetFps);
    Uint64 last = SDL_GetPerformanceCounter();

    // The callback points into this loop; take it back however the loop ends.
    struct Unhook {
        Scene& scene;
        // Being a destructor, this also runs when a tick throws. A callback left behind would
        // refer to locals of a finished run().
        ~Unhook() { scene.setRenderCallback(nullptr); }
    } unhook{scene};
    scene.setRenderCallback([&] {
        const int w = window_.drawableWidth();
        const int h = window_.drawableHeight();
        if (w <= 0 || h <= 0) return;  // minimised
        RenderFrame frame;
        frame.width = w;
        frame.height = h;
        if (build) build(scene, frame);
        renderer_.draw(frame);
        renderer_.present(0, w, h);
        // Waiting inside the callback puts the GPU's work within the scene's render phase.
        if (options_.measureRender) renderer_.finish();
    });

    // `framesRun_` is not reset here, so the limit counts frames over the loop's whole life, not
    // per call to run().
    while (options_.frames < 0 || framesRun_ < options_.frames) {
        if (!window_.pollEvents(scene.input())) break;
        scene.input().setScreenSize(vec2(window_.drawableWidth(), window_.drawableHeight()));

        const Uint64 now = SDL_GetPerformanceCounter();
        // Measured from one frame's start to the next, so it includes the swap and the sleep.
        const float dt = static_cast<float>(static_cast<double>(now - last) /
                                            static_cast<double>(ticksPerSecond));
        last = now;
        // The first frame has no real duration yet; give it one frame's worth.
        float tickDt = framesRun_ == 0 ? static_cast<float>(1.0 / options_.targetFps) : dt;
        if (options_.beforeTick) tickDt = options_.beforeTick(scene, tickDt);
        scene.tick(tickDt);
        ++framesRun_;
        if (options_.afterTick) options_.afterTick(scene);

        if (audio_) audio_->pump(mix);
        window_.swap();

        // Hold the target rate even where the swap does not wait (no vsync, or a
        // display faster than the target).
        const Uint64 spent = SDL_GetPerformanceCounter() - now;
        if (spent < period) {
            // Rounds down to whole milliseconds: with 6.67 ms left it asks for 6, and with less
            // than 1 ms it does not sleep.
            const Uint64 ms = (period - spent) * 1000 / ticksPerSecond;
            if (ms > 0) SDL_Delay(static_cast<Uint32>(ms));
        }
    }
}

PixelImage DesktopLoop::capture(Scene& scene, const FrameBuilder& build, int width, int height) {
    const vec2 screen = scene.input().screenSize();
    scene.input().setScreenSize(vec2(width, height));
    RenderFrame frame;
    frame.width = width;
    frame.height = height;
    if (build) build(scene, frame);
    // Put back once the builder is done; drawing takes its size from the frame itself.
    scene.input().setScreenSize(screen);
    renderer_.draw(frame);
    return renderer_.readPixels();
}

}  // namespace eng
