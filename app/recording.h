#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/input.h"
#include "engine/services/key_value_store.h"

namespace eng {
class Scene;
}

namespace app {

// A played session as the game needs it to play it again: what it started
// from (the seed, the island, the screen size, the saved progress) and every
// pointer and touch event the player made, each with the frame that took it
// in. Headless runs have one frame time; a window's frames each keep their own.
//
// The file is JSON lines: a header object, then one array per event
// ([frame, "down", x, y], [frame, "move", x, y], [frame, "up", x, y],
// [frame, "touch", finger, phase, x, y]), per window frame ([frame, "dt", s],
// [frame, "size", w, h]), and a closing {"frames": N}.
struct Recording {
    static constexpr int kFormat = 1;

    uint64_t seed = 0;
    std::string island;  // islandChecksum() of the island played
    int width = 0, height = 0;
    std::optional<float> frameTime;  // every frame's, headless; absent: per frame
    std::vector<std::pair<std::string, eng::KeyValueStore::Value>> save;
    long frames = 0;

    struct Event {
        long frame = 0;
        eng::Input::Taken taken;
    };
    std::vector<Event> events;
    std::map<long, float> frameTimes;                 // window frames
    std::map<long, std::pair<int, int>> screenSizes;  // window frames whose size changed
};

// Reads a recording; throws std::runtime_error naming the file, the line and
// what is wrong with it.
Recording readRecording(const std::filesystem::path& file);

// A checksum of the island the game plays: of the island file's bytes, or
// "test-scene" for the engine's test scene. Throws when the file cannot be read.
std::string islandChecksum(const std::filesystem::path& islandFile, bool testScene);

// Writes a recording as the session goes: the header at once, each event as
// the input takes it in, and the frame count at the end.
class Recorder {
  public:
    // Throws std::runtime_error when the file cannot be written.
    Recorder(const std::filesystem::path& file, const Recording& header);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Starts listening to the scene's input.
    void attach(eng::Scene& scene);
    // A window frame about to be ticked with this duration and screen size.
    void windowFrame(long frame, float dt, int width, int height);
    // Writes the frame count and closes the file; throws when it cannot.
    void finish(long frames);

  private:
    const std::filesystem::path path_;
    std::ofstream out_;
    eng::Scene* scene_ = nullptr;
    std::pair<int, int> lastSize_{-1, -1};
    bool finished_ = false;
};

// Feeds a recording back into a scene, frame by frame.
class Replayer {
  public:
    explicit Replayer(const Recording& recording)
        : rec_(recording), size_(recording.width, recording.height) {}
    // Pushes the events of the frame about to be ticked and gives its duration
    // (`fallback` for a window frame the recording has none for).
    float beforeTick(eng::Scene& scene, float fallback);

  private:
    const Recording& rec_;
    size_t next_ = 0;
    std::pair<int, int> size_;
};

}  // namespace app
