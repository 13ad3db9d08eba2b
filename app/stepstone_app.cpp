/*
 * Runs the whole program from its parsed options: an island check, or a played session with or
 * without a window. runStepstone settles the seed, the saved progress and any recording or replay
 * first, then hands the scene to runHeadless or runWindowed, which load the island, tick it and
 * write the requested screenshot and state dump. The recorder is attached before the island loads
 * and finished even when the run throws. Errors end up as one line on err and the result 1.
 */
#include "app/stepstone_app.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <stdexcept>
#include <system_error>

#include "app/frame_gather.h"
#include "app/frame_stats.h"
#include "app/island_check.h"
#include "app/played_scene.h"
#include "app/recording.h"
#include "app/state_dump.h"
#include "engine/core/scene.h"
#include "engine/platform/desktop_loop.h"
#include "engine/platform/offscreen_renderer.h"
#include "engine/platform/pixel_image.h"
#include "engine/services/analytics.h"
#include "engine/services/audio_system.h"
#include "engine/services/key_value_store.h"
#include "engine/services/vibration.h"
#include "engine/services/web_requests.h"
#include "game/shell/autoplay.h"
#include "game/shell/guided_player.h"

namespace app {

namespace {

// Also goes into the header of a headless recording, so a replay ticks with the same step.
constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

// An explicit path wins over the default one built from the environment. The folder is created
// here so that the store can open its file in it.
std::filesystem::path savePath(const AppOptions& o) {
    std::filesystem::path path = o.save;
    if (path.empty()) path = defaultSavePath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (path.empty()) {
        throw std::runtime_error(
            "no folder for saved progress: set HOME or XDG_DATA_HOME, or pass --save FILE");
    }
    const std::filesystem::path folder = path.parent_path();
    // A bare file name such as "save.dat" has no parent path, and there is nothing to create.
    if (!folder.empty()) {
        // The error_code form does not throw on a filesystem error, so the message can name the
        // folder and its purpose. A folder that already exists is no error.
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            throw std::runtime_error("cannot create the folder " + folder.string() +
                                     " for saved progress: " + ec.message());
        }
    }
    return path;
}

// A given seed wins, and a headless run without one uses 1 so that it can be repeated. Otherwise
// two 32-bit draws are joined, one shifted into the upper half and the other filling the lower.
uint64_t seedFor(const AppOptions& o) {
    if (o.seed) return *o.seed;
    if (o.headless) return 1;
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 32) ^ device();
}

// What a session records or replays, if anything.
struct Session {
    // Both pointers are borrowed from runStepstone, which keeps the objects alive for the whole
    // run; null means not recording or not replaying.
    Recorder* recorder = nullptr;
    const Recording* replay = nullptr;
    // Where the renderer keeps its linked shaders: beside the saved progress,
    // none when the progress is not on disk.
    std::filesystem::path programCache;
};

// A replay takes precedence over autoplay, and autoplay over a plain run of a set number of
// frames. All three share the screenshot, dump and quit at the end.
void runHeadless(eng::Scene& scene, const AppOptions& o, std::ostream& out, FrameStats& stats,
                 const Session& session) {
    // Made first so that a machine without offscreen GL fails before the run.
    std::unique_ptr<eng::OffscreenRenderer> offscreen;
    if (!o.screenshot.empty()) {
        eng::RendererOptions renderer;
        renderer.programCache = session.programCache;
        offscreen = std::make_unique<eng::OffscreenRenderer>(renderer);
    }

    // Set before loading, so the island is built with the size already in place; for a replay it
    // is the recorded one.
    scene.input().setScreenSize(eng::vec2(o.width, o.height));
    scene.load(playedScene(o.island, o.testScene));
    if (session.replay) {
        Replayer replayer(*session.replay);
        for (long i = 0; i < session.replay->frames; ++i) {
            scene.tick(replayer.beforeTick(scene, kHeadlessFrameTime));
            stats.addFrame(scene.lastTickSeconds());
        }
    } else if (o.autoplay > 0) {
        // The built-in player needs the physics of the pointer ray, and a
        // frame budget so a stuck board ends the run instead of hanging it.
        std::unique_ptr<game::AutoPlayer> chosen;
        if (o.guided) {
            // Kept as a GuidedPlayer until keepPace() has been called, then moved into the base
            // pointer that the loop uses.
            auto guided = std::make_unique<game::GuidedPlayer>(o.autoplay, seedFor(o), out);
            if (o.pace) guided->keepPace();
            chosen = std::move(guided);
        } else {
            chosen = std::make_unique<game::AutoPlayer>(o.autoplay, seedFor(o), out);
        }
        game::AutoPlayer& player = *chosen;
        // Allows 7200 frames a turn, which is 120 s at 60 frames a second, plus 600 to spare: 3
        // turns may take 22200 frames. The cast comes first so that the product is computed as
        // long.
        const long budget = static_cast<long>(o.autoplay) * 60 * 120 + 600;
        long i = 0;
        // The budget is tested first, so the player is not asked for another move once it is
        // spent.
        for (; i < budget && player.beforeFrame(scene); ++i) {
            scene.tick(kHeadlessFrameTime);
            stats.addFrame(scene.lastTickSeconds());
        }
        // Stopping short of the requested turns without a reported failure is treated as an error,
        // so a stuck board cannot pass for a finished run.
        if (!player.failed() && player.turnsPlayed() < o.autoplay) {
            throw std::runtime_error("autoplay ran out of frames after " +
                                     std::to_string(player.turnsPlayed()) + " turns");
        }
        player.printSummary();
        if (player.failed()) {
            // The throw below skips the dump at the end of the function, so the state at the
            // failure is written here.
            if (!o.dumpState.empty()) dumpState(scene, o.dumpState);
            throw std::runtime_error("autoplay stopped at " + player.failure());
        }
    } else {
        const long frames = o.frames.value_or(kDefaultHeadlessFrames);
        for (long i = 0; i < frames; ++i) {
            scene.tick(kHeadlessFrameTime);
            stats.addFrame(scene.lastTickSeconds());
        }
    }

    if (offscreen) {
        eng::RenderFrame frame;
        const auto began = std::chrono::steady_clock::now();
        // The picture is taken once after the last tick, so it shows the state in which the run
        // ended.
        gatherFrame(scene, frame);
        const eng::PixelImage picture = offscreen->render(frame);
        // The offscreen draw includes reading the picture back.
        stats.addRender(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
        eng::writePng(o.screenshot.string(), picture);
    }
    // Dumped before quit(), while the scene is still as the last tick left it.
    if (!o.dumpState.empty()) dumpState(scene, o.dumpState);
    scene.quit();
}

void runWindowed(eng::Scene& scene, const AppOptions& o, FrameStats& stats,
                 const Session& session) {
    eng::DesktopOptions d;
    std::unique_ptr<Replayer> replayer;
    if (session.replay) {
        replayer = std::make_unique<Replayer>(*session.replay);
        // The loop's own dt is only the fallback; the recorded duration replaces it. The lambda
        // refers to the local replayer, which is declared before the loop and so is destroyed
        // after it.
        d.beforeTick = [&replayer](eng::Scene& s, float dt) { return replayer->beforeTick(s, dt); };
    } else if (Recorder* r = session.recorder) {
        d.beforeTick = [r](eng::Scene& s, float dt) {
            const eng::vec2 size = s.input().screenSize();
            // The count has not moved yet when this runs, so the coming frame is one higher. With
            // the count at 0 the first line is stored as frame 1.
            r->windowFrame(s.time().frameCount + 1, dt, static_cast<int>(size.x),
                           static_cast<int>(size.y));
            return dt;
        };
    }
    if (o.frameStats) {
        d.measureRender = true;
        d.afterTick = [&stats](eng::Scene& s) {
            stats.addFrame(s.lastTickSeconds());
            // A render time of zero is left out so that it does not pull the render figures down.
            if (s.lastRenderSeconds() > 0.0) stats.addRender(s.lastRenderSeconds());
        };
    }
    d.renderer.programCache = session.programCache;
    d.window.width = o.width;
    d.window.height = o.height;
    d.mute = o.mute;
    // A replay runs for its recorded length, whatever frame limit was given in the options.
    d.frames = session.replay ? session.replay->frames : o.frames.value_or(-1);
    eng::DesktopLoop loop(d, &scene.log());

    auto& vibration = scene.system<eng::Vibration>();
    vibration.setBackend({[&loop](int64_t ms) { loop.haptics().vibrate(static_cast<long>(ms)); },
                          [&loop] { loop.haptics().cancel(); }});
    // The backend points into the loop, which goes first.
    struct Unhook {
        // Declared after the loop, so this destructor runs before the loop's, also when an
        // exception leaves the function. The scene belongs to the caller and outlives both, and
        // must not keep a backend that refers to a destroyed loop.
        eng::Vibration& v;
        ~Unhook() { v.setBackend({}); }
    } unhook{vibration};

    // The size comes from the drawable surface, which can differ from the requested window size,
    // for example on high-density displays.
    scene.input().setScreenSize(
        eng::vec2(loop.window().drawableWidth(), loop.window().drawableHeight()));
    scene.load(playedScene(o.island, o.testScene));

    eng::AudioMixer mix;
    // Without an audio device the mixer is passed on as default-constructed.
    if (loop.hasAudio()) {
        mix = [&scene](float* out, int frames, int rate) {
            scene.system<eng::AudioSystem>().mix(out, frames, rate);
        };
    }
    loop.run(scene, gatherFrame, mix);
    if (!o.screenshot.empty()) {
        // Captured at the size asked for in the options, even if the window was resized during the
        // run.
        eng::writePng(o.screenshot.string(), loop.capture(scene, gatherFrame, o.width, o.height));
    }
    if (!o.dumpState.empty()) dumpState(scene, o.dumpState);
    scene.quit();
}

}  // namespace

int runStepstone(const AppOptions& given, std::ostream& err, std::ostream& out) {
    // Handled before anything else, so a check opens no saved progress and starts no session.
    if (!given.checkIsland.empty()) return checkIsland(given.checkIsland, out, err);
    try {
        // Copied because a replay overrides the width and height with the recorded ones.
        AppOptions options = given;
        std::optional<Recording> replay;
        if (!options.replay.empty()) {
            replay = readRecording(options.replay);
            // Compared before the scene is made: the same taps on a different island would play
            // out differently. The test scene needs no file, so it gets an empty path.
            const std::string here = islandChecksum(
                options.testScene ? std::filesystem::path() : islandFile(options.island),
                options.testScene);
            if (here != replay->island) {
                throw std::runtime_error("the recording " + options.replay.string() +
                                         " was made on another island (checksum " + replay->island +
                                         ", this one " + here +
                                         "): pass the island it was made on with --island");
            }
            options.width = replay->width;
            options.height = replay->height;
        }
        const uint64_t seed = replay ? replay->seed : seedFor(options);
        // Stays empty for a replay and for a run in memory, neither of which has a folder on disk
        // to use.
        std::filesystem::path programCache;
        eng::Scene scene(seed);
        auto& store = scene.system<eng::KeyValueStore>();
        if (replay) {
            // The recording's progress, in memory: the player's own file is not touched.
            for (const auto& [key, value] : replay->save) store.set(key, value);
            out << "stepstone: replaying " << options.replay.string() << " (" << replay->frames
                << " frames); the saved progress is left alone\n";
        } else if (options.inMemory) {
            // Nothing is opened: the store and the progression events stay in
            // memory, so the player's own file is neither read nor written.
            out << "stepstone: playing on a fresh progress in memory; the saved progress is "
                   "left alone\n";
        } else {
            const std::filesystem::path save = savePath(options);
            store.open(save);
            programCache = save.parent_path() / "shaders";
            // Clearing comes after opening, so that it applies to the progress of the opened file.
            if (options.reset) store.clear();
            // Progression events go beside the saved progress.
            scene.system<eng::Analytics>().setDataFolder(save.parent_path());
        }
        // A released game survives a component that fails: it is reported and
        // switched off. --strict (and every test) stops at the first exception.
        if (!options.strict) {
            scene.setStrict(false);
            // The listener lives in the scene it refers to. A fault in hook C of component A on
            // object B is logged as "Fault_A_B_C".
            scene.setFaultListener([&scene](const eng::Scene::ComponentFault& f) {
                scene.system<eng::Analytics>().progression(
                    eng::ProgressionStatus::Fail,
                    "Fault_" + f.component + "_" + f.object + "_" + f.hook);
            });
        }
        // The internet check asks nothing unless an address is given.
        if (!options.probeAddress.empty()) {
            scene.system<eng::WebRequests>().setProbeAddress(options.probeAddress);
        }
        // The recording starts from the progress as it is now, before the
        // island's first writes.
        std::unique_ptr<Recorder> recorder;
        // Created after the scene and so destroyed before it, which the recorder's destructor
        // needs in order to detach from the input.
        if (!options.record.empty()) {
            Recording header;
            header.seed = seed;
            header.island = islandChecksum(
                options.testScene ? std::filesystem::path() : islandFile(options.island),
                options.testScene);
            header.width = options.width;
            header.height = options.height;
            // Left unset for a window, where windowFrame() stores a duration for each frame
            // instead.
            if (options.headless) header.frameTime = kHeadlessFrameTime;
            header.save = store.entries();
            recorder = std::make_unique<Recorder>(options.record, header);
            // Attached before the run loads the island, so input is observed from the first frame
            // on.
            recorder->attach(scene);
        }
        const Session session{recorder.get(), replay ? &*replay : nullptr, programCache};
        FrameStats stats;
        try {
            if (options.headless) {
                runHeadless(scene, options, out, stats, session);
            } else {
                runWindowed(scene, options, stats, session);
            }
        } catch (...) {
            // A run that stops on an error still leaves a recording that plays.
            if (recorder) recorder->finish(scene.time().frameCount);
            throw;
        }
        // finish() throws when the file could not be completed, so a broken recording makes the
        // run return 1.
        if (recorder) recorder->finish(scene.time().frameCount);
        // Quitting waits until every value is in the file.
        store.close();
        const eng::KeyValueStore::Stats storeCost = store.stats();
        // The store's timings are added before the report is put together, so it can cover saving
        // as well as frames.
        stats.setStore(storeCost.sets, storeCost.setP99Us);
        if (options.frameStats) out << stats.report() << std::flush;
        return 0;
    } catch (const std::exception& e) {
        err << "stepstone: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace app
