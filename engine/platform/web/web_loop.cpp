/*
 * Runs the game from browser callbacks: input events go through touches_ into the scene's input as
 * they arrive, and each animation frame ticks the scene, which draws through the render callback
 * set in start. Small JavaScript functions reach the page's audio, vibration and save state, kept
 * on Module. The constructor makes the GL context and renderer, and start must follow before
 * events or frames have any effect. A lost context drops only the renderer; ticks continue and
 * drawing resumes once a new one is built.
 */
#include "engine/platform/web/web_loop.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "engine/platform/platform_error.h"

// The page side of sound and vibration, and the gate on the saved progress's
// writes (`Module.stepstoneSave`, made by web/stepstone_pre.js).

// clang-format off
EM_JS(int, stepstone_audio_open, (int rate), {
    var Context = globalThis.AudioContext || globalThis.webkitAudioContext;
    if (!Context) return 0;
    try {
        var ctx = new Context({sampleRate: rate});
        // next is the time, on the context's own clock, at which the sound queued so far ends.
        var audio = {ctx: ctx, next: 0};
        Module.stepstoneAudio = audio;
        // Browsers start sound only from a person's gesture on the page.
        var resume = function() {
            if (ctx.state !== 'running') ctx.resume();
        };
        // The listeners stay for good, so a context suspended later also resumes at the next
        // gesture. Capturing on the document lets them see the event before the canvas handlers
        // do.
        ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function(type) {
            document.addEventListener(type, resume, {capture: true, passive: true});
        });
        // The context's actual rate as an integer, which the mixer is then given; 0 stands for no
        // sound.
        return ctx.sampleRate | 0;
    } catch (e) {
        console.warn('stepstone: playing without sound: ' + e);
        return 0;
    }
});

EM_JS(int, stepstone_audio_running, (), {
    var a = Module.stepstoneAudio;
    return a && a.ctx.state === 'running' ? 1 : 0;
});

// Seconds of sound still to play. When the clock has run past the end of the queue the difference
// is negative, and this reports 0.
EM_JS(double, stepstone_audio_queued, (), {
    var a = Module.stepstoneAudio;
    if (!a) return 0;
    return Math.max(0, a.next - a.ctx.currentTime);
});

// Copies the mixed samples into a buffer of their own and schedules it right where the previous
// one ends, so consecutive buffers join without a gap. If the queue has run dry, it starts 10 ms
// from now instead. The byte address is shifted by 2 to index HEAPF32, whose elements are four
// bytes.
EM_JS(void, stepstone_audio_queue, (const float* samples, int frames), {
    var a = Module.stepstoneAudio;
    if (!a || frames <= 0) return;
    var buffer = a.ctx.createBuffer(2, frames, a.ctx.sampleRate);
    var left = buffer.getChannelData(0);
    var right = buffer.getChannelData(1);
    var base = samples >> 2;
    for (var i = 0; i < frames; ++i) {
        // Splits interleaved stereo into two channels: frame 3 comes from base + 6 and base + 7.
        left[i] = HEAPF32[base + 2 * i];
        right[i] = HEAPF32[base + 2 * i + 1];
    }
    var node = a.ctx.createBufferSource();
    node.buffer = buffer;
    node.connect(a.ctx.destination);
    var at = Math.max(a.next, a.ctx.currentTime + 0.01);
    node.start(at);
    a.next = at + frames / a.ctx.sampleRate;
});

EM_JS(void, stepstone_vibrate, (int ms), {
    if (navigator.vibrate) navigator.vibrate(ms);
});

// 1: a frame's write to IndexedDB is still pending; 2: pending for longer than
// `limitMs` (the game goes on rather than freezing on a storage that never
// answers).
EM_JS(int, stepstone_save_pending, (double limitMs), {
    var s = Module.stepstoneSave;
    if (!s || !s.busy) return 0;
    return performance.now() - s.busyFrom > limitMs ? 2 : 1;
});

// The main thread's share of each frame, summed for the page's own measures.
EM_JS(void, stepstone_frame_work, (double ms), {
    Module.stepstoneWorkMs = (Module.stepstoneWorkMs || 0) + ms;
    Module.stepstoneWorkFrames = (Module.stepstoneWorkFrames || 0) + 1;
});

EM_JS(void, stepstone_first_frame, (), {
    if (Module.stepstoneFirstFrameMs !== undefined) return;
    Module.stepstoneFirstFrameMs = performance.now();
    if (Module.onStepstoneFirstFrame) Module.onStepstoneFirstFrame();
});
// clang-format on

namespace eng {

// Static functions, since Emscripten's C callbacks carry only a user pointer; each gets the
// WebLoop back from it.
struct WebCallbacks {
    static WebLoop* self(void* user) { return static_cast<WebLoop*>(user); }

    static EM_BOOL touch(int type, const EmscriptenTouchEvent* e, void* user) {
        WebLoop& loop = *self(user);
        if (!loop.scene_) return EM_TRUE;
        Input& input = loop.scene_->input();
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            // The event also lists fingers that did not change; handling those would repeat moves
            // or lift fingers still down.
            if (!t.isChanged) continue;
            const double x = static_cast<double>(t.targetX);
            const double y = static_cast<double>(t.targetY);
            switch (type) {
                case EMSCRIPTEN_EVENT_TOUCHSTART:
                    loop.touches_.touchStart(t.identifier, x, y, input);
                    break;
                case EMSCRIPTEN_EVENT_TOUCHMOVE:
                    loop.touches_.touchMove(t.identifier, x, y, input);
                    break;
                case EMSCRIPTEN_EVENT_TOUCHEND:
                    loop.touches_.touchEnd(t.identifier, x, y, false, input);
                    break;
                // Touch cancel is the one remaining type registered for this handler.
                default:
                    loop.touches_.touchEnd(t.identifier, x, y, true, input);
                    break;
            }
        }
        // Handled: the browser neither scrolls, zooms nor sends its mouse copy.
        return EM_TRUE;
    }

    static EM_BOOL mouse(int type, const EmscriptenMouseEvent* e, void* user) {
        WebLoop& loop = *self(user);
        if (!loop.scene_) return EM_FALSE;
        Input& input = loop.scene_->input();
        const double x = static_cast<double>(e->targetX);
        const double y = static_cast<double>(e->targetY);
        switch (type) {
            case EMSCRIPTEN_EVENT_MOUSEDOWN:
                // Only the main button acts as the pointer; the others stay with the browser.
                if (e->button != 0) return EM_FALSE;
                loop.touches_.mouseDown(x, y, input);
                return EM_TRUE;
            case EMSCRIPTEN_EVENT_MOUSEUP:
                if (e->button != 0) return EM_FALSE;
                loop.touches_.mouseUp(x, y, input);
                return EM_TRUE;
            // A release outside the canvas would not reach it, so leaving ends a held press here.
            // Without a held press mouseUp does nothing.
            case EMSCRIPTEN_EVENT_MOUSELEAVE:
                loop.touches_.mouseUp(x, y, input);
                return EM_FALSE;
            default:
                loop.touches_.mouseMove(x, y, input);
                return EM_FALSE;
        }
    }

    // A hidden page may not receive the matching releases, so everything held is lifted now;
    // otherwise it could stay pressed on return.
    static EM_BOOL hidden(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
        WebLoop& loop = *self(user);
        if (e->hidden && loop.scene_) loop.touches_.cancelAll(loop.scene_->input());
        return EM_FALSE;
    }

    static EM_BOOL blur(int, const EmscriptenFocusEvent*, void* user) {
        WebLoop& loop = *self(user);
        if (loop.scene_) loop.touches_.cancelAll(loop.scene_->input());
        return EM_FALSE;
    }

    static EM_BOOL contextLost(int, const void*, void* user) {
        WebLoop& loop = *self(user);
        loop.contextLost_ = true;
        // Its GL names died with the context; calls on a lost context do
        // nothing, so it can go now.
        loop.renderer_.reset();
        if (loop.log_)
            loop.log_->write("stepstone: the browser took the GL context away; waiting for it");
        return EM_TRUE;  // asks the browser to give it back
    }

    static EM_BOOL contextRestored(int, const void*, void* user) {
        WebLoop& loop = *self(user);
        // The context must be current before the renderer is built, since its GL calls go to the
        // current context.
        emscripten_webgl_make_context_current(loop.context_);
        loop.renderer_ = std::make_unique<GlRenderer>(loop.options_.renderer);
        loop.contextLost_ = false;
        if (loop.log_) loop.log_->write("stepstone: the GL context is back");
        return EM_TRUE;
    }

    static void frame(void* user) { self(user)->frame(); }
};

WebLoop::WebLoop(const WebOptions& options, Log* log) : options_(options), log_(log) {
    EmscriptenWebGLContextAttributes a;
    emscripten_webgl_init_context_attributes(&a);
    a.majorVersion = 2;
    a.minorVersion = 0;
    // The renderer draws into its own target (depth and multisampling there)
    // and copies the picture to the canvas, which needs neither.
    a.alpha = EM_FALSE;
    a.depth = EM_FALSE;
    a.stencil = EM_FALSE;
    a.antialias = EM_FALSE;
    a.preserveDrawingBuffer = EM_FALSE;
    a.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx =
        emscripten_webgl_create_context(options_.canvas.c_str(), &a);
    // Emscripten returns a positive handle on success and zero or a negative error code on
    // failure.
    if (ctx <= 0) {
        throw PlatformError("this browser gives the page no WebGL 2 (error " +
                            std::to_string(static_cast<int>(ctx)) + ")");
    }
    context_ = static_cast<int>(ctx);
    emscripten_webgl_make_context_current(ctx);
    renderer_ = std::make_unique<GlRenderer>(options_.renderer);
    // The 48000 is a request; audioRate_ takes the rate the page reports, and stays 0 when muted,
    // which makes pumpAudio return at once.
    if (!options_.mute) audioRate_ = stepstone_audio_open(48000);
}

WebLoop::~WebLoop() {
    // Stopped first, so no animation frame enters a loop that is being taken apart.
    emscripten_cancel_main_loop();
    const char* c = options_.canvas.c_str();
    emscripten_set_touchstart_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchmove_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchend_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchcancel_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousedown_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseup_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousemove_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseleave_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_webglcontextlost_callback(c, nullptr, EM_FALSE, nullptr);
    emscripten_set_webglcontextrestored_callback(c, nullptr, EM_FALSE, nullptr);
    // The callback captures this, and the scene outlives the loop.
    if (scene_) scene_->setRenderCallback(nullptr);
    // The renderer goes while its context still exists.
    renderer_.reset();
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

void WebLoop::fitCanvas() {
    double w = 0.0, h = 0.0;
    emscripten_get_element_css_size(options_.canvas.c_str(), &w, &h);
    // A reported ratio of 3.5 with a cap of 3 gives 3, and 0.5 from a zoomed-out page gives 1. The
    // inner max keeps the upper bound from falling below the lower one.
    const double ratio =
        std::clamp(emscripten_get_device_pixel_ratio(), 1.0, std::max(options_.maxPixelRatio, 1.0));
    // Setting a canvas's size clears it and replaces its drawing buffer, so that happens only on a
    // change. The first call always passes, as ratio_ starts at 0 and ratio is at least 1.
    if (w == cssW_ && h == cssH_ && ratio == ratio_) return;
    cssW_ = w;
    cssH_ = h;
    ratio_ = ratio;
    // Rounding can shift the effective ratio: 333 CSS pixels at 1.5 make 499.5, stored as 500. The
    // floor of 1 keeps a collapsed canvas drawable.
    drawW_ = std::max(1, static_cast<int>(std::lround(w * ratio)));
    drawH_ = std::max(1, static_cast<int>(std::lround(h * ratio)));
    emscripten_set_canvas_element_size(options_.canvas.c_str(), drawW_, drawH_);
    // Touches map through the drawable size actually used, which rounding may
    // make differ from the ratio by a fraction of a pixel.
    touches_.setCanvas(w, h, w > 0.0 ? static_cast<double>(drawW_) / w : ratio);
}

void WebLoop::start(Scene& scene, WebFrameBuilder build, AudioMixer mix) {
    // Set before any handler is registered, because the handlers and the render callback reach the
    // scene through this pointer.
    scene_ = &scene;
    build_ = std::move(build);
    mix_ = std::move(mix);
    fitCanvas();
    scene.input().setScreenSize(vec2(drawW_, drawH_));

    const char* c = options_.canvas.c_str();
    emscripten_set_touchstart_callback(c, this, EM_TRUE, &WebCallbacks::touch);
    emscripten_set_touchmove_callback(c, this, EM_TRUE, &WebCallbacks::touch);
    emscripten_set_touchend_callback(c, this, EM_TRUE, &WebCallbacks::touch);
    emscripten_set_touchcancel_callback(c, this, EM_TRUE, &WebCallbacks::touch);
    emscripten_set_mousedown_callback(c, this, EM_TRUE, &WebCallbacks::mouse);
    emscripten_set_mouseup_callback(c, this, EM_TRUE, &WebCallbacks::mouse);
    emscripten_set_mousemove_callback(c, this, EM_TRUE, &WebCallbacks::mouse);
    emscripten_set_mouseleave_callback(c, this, EM_TRUE, &WebCallbacks::mouse);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, &WebCallbacks::hidden);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE,
                                 &WebCallbacks::blur);
    emscripten_set_webglcontextlost_callback(c, this, EM_FALSE, &WebCallbacks::contextLost);
    emscripten_set_webglcontextrestored_callback(c, this, EM_FALSE, &WebCallbacks::contextRestored);

    // Runs inside the scene's tick. While the context is lost renderer_ is null, so the tick
    // completes without drawing.
    scene.setRenderCallback([this] {
        if (!renderer_ || drawW_ <= 0 || drawH_ <= 0) return;
        RenderFrame f;
        f.width = drawW_;
        f.height = drawH_;
        if (build_) build_(*scene_, f);
        renderer_->draw(f);
        renderer_->present(0, drawW_, drawH_);
    });
    last_ = emscripten_get_now();
    // 0: at the browser's animation frames, which stop while the tab is hidden.
    emscripten_set_main_loop_arg(&WebCallbacks::frame, this, 0, EM_FALSE);
}

void WebLoop::frame() {
    if (!scene_) return;
    // The last frame's writes must be in the browser's storage first.
    const int pending = stepstone_save_pending(1000.0);
    // Leaves last_ untouched, so the time spent waiting counts in the next step that runs, up to
    // its cap of 0.15 s.
    if (pending == 1) return;
    if (pending == 2 && !saveSlow_) {
        saveSlow_ = true;
        if (log_)
            log_->write("saved progress: the browser's storage is slow to answer; play goes on");
    }
    // Only a finished write rearms the log line; a write still within its limit has already
    // returned above.
    if (pending == 0) saveSlow_ = false;
    const double now = emscripten_get_now();
    // A tab brought back after a while resumes without one huge step.
    const double dt = framesRun_ == 0 ? 1.0 / 60.0 : std::min((now - last_) / 1000.0, 0.15);
    last_ = now;

    // Before the tick, which draws at drawW_ by drawH_ and reads input against the same screen
    // size.
    fitCanvas();
    scene_->input().setScreenSize(vec2(drawW_, drawH_));
    scene_->tick(static_cast<float>(dt));
    // Taken before the audio is mixed, so sound is not part of this figure.
    lastWorkMs_ = emscripten_get_now() - now;
    stepstone_frame_work(lastWorkMs_);
    ++framesRun_;
    if (framesRun_ == 1) stepstone_first_frame();
    // After the tick, so the mixer sees whatever the tick changed. dt matters only while the audio
    // context is not running.
    pumpAudio(dt);
}

void WebLoop::pumpAudio(double dt) {
    if (!mix_ || audioRate_ <= 0) return;
    int frames = 0;
    if (stepstone_audio_running()) {
        constexpr double kLead = 0.1;
        const double queued = stepstone_audio_queued();
        // Tops the queue up to a lead of 0.1 s: with 0.04 s queued at 48000 Hz, about 2880 frames
        // are mixed. A queue already that long gets nothing this time.
        if (queued < kLead) frames = static_cast<int>((kLead - queued) * audioRate_);
    } else {
        // Until the first touch the browser plays nothing; voices still move
        // on with time, so a sound from before it does not burst out late.
        frames = static_cast<int>(dt * audioRate_);
    }
    if (frames <= 0) return;
    // Two floats a frame, left then right, all reset to silence before the mixer is called.
    audioBuffer_.assign(static_cast<size_t>(frames) * 2, 0.0f);
    mix_(audioBuffer_.data(), frames, audioRate_);
    // With the context not running the mix is thrown away; it was made only to move the voices on.
    if (stepstone_audio_running()) stepstone_audio_queue(audioBuffer_.data(), frames);
}

void WebLoop::vibrate(long milliseconds) {
    // Zero is filtered out because it would stop a vibration in progress. The cap of one minute
    // also keeps the value within an int.
    if (milliseconds > 0) stepstone_vibrate(static_cast<int>(std::min<long>(milliseconds, 60000)));
}

void WebLoop::cancelVibration() {
    // In the browser's vibration call, a length of 0 ends the current vibration.
    stepstone_vibrate(0);
}

}  // namespace eng
