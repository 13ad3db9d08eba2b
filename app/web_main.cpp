// The game in a browser tab. The page (web/index.html) loads stepstone.js; the
// start-up code (web/stepstone_pre.js) turns the page address's query into
// flags and reads the saved progress from IndexedDB before main runs.

#include <emscripten.h>

#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/browser_state.h"
#include "app/command_line.h"
#include "app/frame_gather.h"
#include "app/played_scene.h"
#include "engine/core/scene.h"
#include "engine/platform/web/browser_store.h"
#include "engine/platform/web/web_loop.h"
#include "engine/services/audio_system.h"
#include "engine/services/key_value_store.h"
#include "engine/services/vibration.h"
#include "engine/services/web_requests.h"

namespace {

// The browser keeps calling into the game after main returns, so the game
// lives until the page goes.
struct WebGame {
    explicit WebGame(uint64_t seed) : scene(seed) {}
    eng::Scene scene;
    std::unique_ptr<eng::WebLoop> loop;
    std::string hookAnswer;
};
WebGame* game = nullptr;

// clang-format off
// The page address may ask for a cheaper picture: ?msaa=0&shadows=1024
// (shadows=0 turns them off). -1: not asked.
EM_JS(int, stepstone_page_number, (const char* name), {
    var v = new URLSearchParams(location.search).get(UTF8ToString(name));
    if (v === null || !/^[0-9]+$/.test(v)) return -1;
    return Math.min(parseInt(v, 10), 16384);
});

// True when the browser draws WebGL in software (SwiftShader, or a machine
// without a GPU driver), where multisampling costs more than it shows.
EM_JS(int, stepstone_software_gl, (), {
    try {
        var gl = document.createElement('canvas').getContext('webgl2');
        var info = gl && gl.getExtension('WEBGL_debug_renderer_info');
        var name = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : "";
        return /swiftshader|llvmpipe|softpipe|software/i.test(name) ? 1 : 0;
    } catch (e) {
        return 0;
    }
});

EM_JS(void, stepstone_page_failed, (const char* message), {
    var text = UTF8ToString(message);
    Module.stepstoneFailed = text;
    if (Module.onStepstoneFailed) Module.onStepstoneFailed(text);
});
// clang-format on

uint64_t seedFor(const app::AppOptions& o) {
    if (o.seed) return *o.seed;
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 32) ^ device();
}

void play(const app::AppOptions& o) {
    game = new WebGame(seedFor(o));
    eng::Scene& scene = game->scene;
    // The game's notes (a store that fell back, a context taken away) are
    // warnings on the page's console; errors there are the page's own.
    scene.log().setSink([](std::string_view line) {
        const std::string text(line);
        emscripten_log(EM_LOG_CONSOLE | EM_LOG_WARN, "%s", text.c_str());
    });
    auto& store = scene.system<eng::KeyValueStore>();
    std::string problem;
    std::vector<std::string> skipped;
    if (auto values = eng::BrowserStore::loaded(&problem, &skipped)) {
        store.attach(std::make_unique<eng::BrowserStore>(), std::move(*values));
        for (const std::string& key : skipped) {
            scene.log().write("saved progress: key " + eng::escapedForLog(key) +
                              " in the browser's storage holds a value of an unknown type; it "
                              "reads as absent");
        }
        if (o.reset) store.clear();
    } else {
        // As on the desktop when the file cannot be had: play goes on in memory.
        scene.log().write("saved progress: the browser's storage cannot be opened (" + problem +
                          "); progress of this run is kept in memory only");
    }
    if (!o.probeAddress.empty()) scene.system<eng::WebRequests>().setProbeAddress(o.probeAddress);

    eng::WebOptions w;
    w.mute = o.mute;
    if (stepstone_software_gl()) w.renderer.msaaSamples = 0;
    if (const int msaa = stepstone_page_number("msaa"); msaa >= 0) w.renderer.msaaSamples = msaa;
    if (const int size = stepstone_page_number("shadows"); size >= 0)
        w.renderer.shadowMapSize = size;
    game->loop = std::make_unique<eng::WebLoop>(w, &scene.log());
    eng::WebLoop& loop = *game->loop;
    scene.system<eng::Vibration>().setBackend(
        {[&loop](int64_t ms) { loop.vibrate(static_cast<long>(ms)); },
         [&loop] { loop.cancelVibration(); }});

    scene.input().setScreenSize(eng::vec2(loop.drawableWidth(), loop.drawableHeight()));
    scene.load(app::playedScene({}, false));
    loop.start(scene, app::gatherFrame, [&scene](float* out, int frames, int rate) {
        scene.system<eng::AudioSystem>().mix(out, frames, rate);
    });
}

}  // namespace

// The page's test hook: the game's state as JSON (see app::browserState), in
// CSS pixels of a canvas `cssWidth` by `cssHeight`.
extern "C" EMSCRIPTEN_KEEPALIVE const char* stepstone_test_state(double cssWidth,
                                                                 double cssHeight) {
    if (!game || !game->loop) return "{}";
    eng::WebLoop& loop = *game->loop;
    const eng::vec2 toPage(static_cast<float>(cssWidth / std::max(loop.drawableWidth(), 1)),
                           static_cast<float>(cssHeight / std::max(loop.drawableHeight(), 1)));
    nlohmann::json j = app::browserState(game->scene, toPage);
    j["framesRun"] = loop.framesRun();
    j["workMs"] = loop.lastWorkMs();
    j["contextLost"] = loop.contextLost();
    j["drawCalls"] = loop.renderer() ? loop.renderer()->stats().drawCalls : 0;
    j["drawable"] = {loop.drawableWidth(), loop.drawableHeight()};
    j["persistent"] = game->scene.system<eng::KeyValueStore>().persistent();
    game->hookAnswer = j.dump();
    return game->hookAnswer.c_str();
}

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const app::ParseResult parsed = app::parseCommandLine(args, std::cout, std::cerr);
    if (parsed.exitCode) {
        stepstone_page_failed("the page address asks for something the game does not know");
        return *parsed.exitCode;
    }
    try {
        play(parsed.options);
    } catch (const std::exception& e) {
        const std::string line = std::string("stepstone: ") + e.what();
        std::cerr << line << "\n";
        stepstone_page_failed(line.c_str());
        return 1;
    }
    return 0;
}
