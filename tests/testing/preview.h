#pragma once

// What the hand-run picture programs share: a quiet scene the size of a phone
// held upright, the island as it ships, and pictures drawn offscreen and
// written under an out prefix. Each program still plays its own scene; this
// only keeps their start-up and their way of stepping time alike, so that
// pictures from different programs are taken under the same conditions.

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "app/frame_gather.h"
#include "content/island_data.h"
#include "engine/core/scene.h"
#include "engine/platform/offscreen_renderer.h"
#include "engine/platform/pixel_image.h"
#include "engine/services/key_value_store.h"
#include "engine/ui/rect_transform.h"
#include "game/shell/ui_manager.h"

namespace preview {

inline constexpr float kFrame = 1.0f / 60.0f;

inline content::IslandData shippedIsland() {
    return content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json");
}

// Saved progress as a player who has done every objective before `upTo` (all
// of them without one) would have it, for pictures of later play.
inline void objectivesDone(eng::Scene& scene, const content::IslandData& data,
                           const char* upTo = nullptr) {
    eng::KeyValueStore& kv = scene.system<eng::KeyValueStore>();
    for (const auto& o : data.objectives) {
        if (upTo && o.step == upTo) break;
        kv.setString(o.step, "isDone");
    }
}

// Quiet, so that the programs' own lines are what is printed.
inline void setUp(eng::Scene& scene) {
    scene.log().setQuiet(true);
    scene.input().setScreenSize({540.0f, 960.0f});
}

inline void ticks(eng::Scene& scene, int n) {
    for (int i = 0; i < n; ++i) scene.tick(kFrame);
}

// Whole frames until `seconds` of game time have passed.
inline void run(eng::Scene& scene, double seconds) {
    const double end = scene.time().time + seconds;
    while (scene.time().time < end) scene.tick(kFrame);
}

// Whole frames until `done` holds or `seconds` of game time have passed.
template <class Done>
bool runUntil(eng::Scene& scene, Done done, double seconds) {
    const double end = scene.time().time + seconds;
    while (!done() && scene.time().time < end) scene.tick(kFrame);
    return done();
}

// Past the home screen: at most ten seconds of frames until play begins.
inline void untilPlaying(eng::Scene& scene) {
    for (int i = 0; i < 600 && !game::UiManager::IsPlaying(); ++i) scene.tick(kFrame);
}

// A press and a release on the middle of the named interface element, a frame
// each; false when there is no such element.
inline bool tap(eng::Scene& scene, const char* name, bool includeInactive = false) {
    eng::GameObject* o = scene.find(name, includeInactive);
    if (!o) return false;
    const eng::vec2 at = o->getComponent<eng::RectTransform>()->screenRect().center();
    scene.input().pushPointerDown(at);
    scene.tick(kFrame);
    scene.input().pushPointerUp(at);
    scene.tick(kFrame);
    return true;
}

// Draws scenes offscreen and writes them as `prefix` + name + ".png". One
// renderer serves every scene a program plays in turn.
struct Shooter {
    eng::OffscreenRenderer offscreen;
    std::string prefix;

    explicit Shooter(std::string out = {}) : prefix(std::move(out)) {}

    eng::PixelImage render(eng::Scene& scene) {
        eng::RenderFrame frame;
        app::gatherFrame(scene, frame);
        return offscreen.render(frame);
    }
    void shot(eng::Scene& scene, const std::string& name) {
        eng::writePng(prefix + name + ".png", render(scene));
        std::printf("wrote %s%s.png\n", prefix.c_str(), name.c_str());
    }
};

// One scene and its shooter, for the programs that play a single scene. The
// renderer is made first and so outlives the scene.
struct Stage {
    Shooter camera;
    eng::Scene scene;

    explicit Stage(std::string prefix, uint64_t seed = 1) : camera(std::move(prefix)), scene(seed) {
        setUp(scene);
    }

    void shot(const std::string& name) { camera.shot(scene, name); }
    eng::PixelImage render() { return camera.render(scene); }
    void ticks(int n) { preview::ticks(scene, n); }
    void run(double seconds) { preview::run(scene, seconds); }
    template <class Done>
    bool runUntil(Done done, double seconds) {
        return preview::runUntil(scene, std::move(done), seconds);
    }
    void untilPlaying() { preview::untilPlaying(scene); }
    bool tap(const char* name, bool includeInactive = false) {
        return preview::tap(scene, name, includeInactive);
    }
    const std::string& prefix() const { return camera.prefix; }
};

}  // namespace preview
