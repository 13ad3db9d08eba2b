#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/audio_device.h"
#include "engine/platform/gl_renderer.h"
#include "engine/platform/web/touch_mapper.h"

namespace eng {

// Fills a frame (whose size is already set) from the scene.
using WebFrameBuilder = std::function<void(Scene&, RenderFrame&)>;

struct WebOptions {
    std::string canvas = "#canvas";  // CSS selector of the page's canvas
    RendererOptions renderer;
    bool mute = false;
    // Drawable pixels are capped at this many per CSS pixel: a phone's ratio of
    // 3 or more costs fill rate that a board game does not show.
    double maxPixelRatio = 3.0;
};

// The game in a browser tab: a WebGL 2 context on the page's canvas, touch and
// mouse from the page, WebAudio, the browser's vibration call, and frames
// driven by the browser's animation frames. The browser owns the loop, so
// `start` returns at once and frames run from the page's event loop.
//
// Saved progress (BrowserStore): a frame's changes go to IndexedDB at the
// frame's end, and no further frame runs until the browser reports them
// written, so a write is in the browser's storage before the next frame. A
// storage that has not answered within a second no longer holds frames back.
class WebLoop {
  public:
    // Throws PlatformError when the canvas has no WebGL 2.
    explicit WebLoop(const WebOptions& options, Log* log = nullptr);
    ~WebLoop();
    WebLoop(const WebLoop&) = delete;
    WebLoop& operator=(const WebLoop&) = delete;

    // The scene and the callbacks must outlive the loop.
    void start(Scene& scene, WebFrameBuilder build, AudioMixer mix);
    // One browser frame: resize, input, one scene tick (which renders and
    // hands the frame's saved changes over), then sound. Skipped while the
    // last frame's changes are not yet written.
    void frame();

    void vibrate(long milliseconds);
    void cancelVibration();

    // Null while the browser has taken the GL context away (a phone does so
    // to a page in the background); the game plays on undrawn until the
    // context is back and a new renderer uploads everything again.
    GlRenderer* renderer() { return renderer_.get(); }
    bool contextLost() const { return contextLost_; }
    long framesRun() const { return framesRun_; }
    // Milliseconds the last frame's tick took on the main thread (the game
    // and the GL calls; the browser draws after).
    double lastWorkMs() const { return lastWorkMs_; }
    int drawableWidth() const { return drawW_; }
    int drawableHeight() const { return drawH_; }

  private:
    void fitCanvas();
    void pumpAudio(double dt);

    WebOptions options_;
    Log* log_;
    int context_ = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    std::unique_ptr<GlRenderer> renderer_;
    TouchMapper touches_;
    Scene* scene_ = nullptr;
    WebFrameBuilder build_;
    AudioMixer mix_;
    std::vector<float> audioBuffer_;
    int audioRate_ = 0;
    int drawW_ = 0, drawH_ = 0;
    double cssW_ = 0.0, cssH_ = 0.0, ratio_ = 0.0;
    double last_ = 0.0;
    long framesRun_ = 0;
    double lastWorkMs_ = 0.0;
    bool saveSlow_ = false;  // one log line per slow write
    bool contextLost_ = false;

    friend struct WebCallbacks;
};

}  // namespace eng
