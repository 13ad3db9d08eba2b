/*
 * Writes a played session to a file of JSON lines, reads it back with strict checks, and feeds it
 * into a scene again. Recorder observes the scene's input and appends each event as it comes, and
 * finish() seals the file with the frame count. readRecording refuses a file without that last
 * line, and hands a Recording to Replayer, which pushes the events of each frame just before its
 * tick. Both sides number frames from 1, and the replay relies on events being stored in frame
 * order.
 */
#include "app/recording.h"

#include <cinttypes>
#include <cstdio>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/scene.h"

namespace app {

using nlohmann::json;

namespace {

// readRecording compares against these same words, so a change here needs one there too.
const char* kindName(eng::Input::Taken::Kind k) {
    switch (k) {
        case eng::Input::Taken::Kind::PointerDown:
            return "down";
        case eng::Input::Taken::Kind::PointerMove:
            return "move";
        case eng::Input::Taken::Kind::PointerUp:
            return "up";
        case eng::Input::Taken::Kind::Touch:
            return "touch";
    }
    return "?";
}

// The type name is stored beside the value because a bare JSON number would not tell an int 3 from
// a float 3, and the store keeps the two apart.
json valueJson(const eng::KeyValueStore::Value& v) {
    if (const auto* i = std::get_if<int32_t>(&v)) return {{"int", *i}};
    if (const auto* f = std::get_if<float>(&v)) return {{"float", *f}};
    return {{"string", std::get<std::string>(v)}};
}

}  // namespace

std::string islandChecksum(const std::filesystem::path& islandFile, bool testScene) {
    // Returns before the path is touched, so callers may pass an empty path for the test scene.
    if (testScene) return "test-scene";
    std::ifstream in(islandFile, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the island file " + islandFile.string());
    // FNV-1a: any changed byte of the island changes it.
    uint64_t h = 1469598103934665603ULL;
    char c;
    while (in.get(c)) {
        // Where char is signed, a byte of 0x80 or more would be sign-extended and flip the high
        // bits of h as well. The cast keeps the checksum the same on every platform.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    // Sixteen hex digits, zero-padded, and the closing null.
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, h);
    return text;
}

Recorder::Recorder(const std::filesystem::path& file, const Recording& header)
    : path_(file), out_(file, std::ios::trunc) {
    if (!out_) throw std::runtime_error("cannot write the recording " + file.string());
    json save = json::object();
    for (const auto& [key, value] : header.save) save[key] = valueJson(value);
    json h = {{"recording", Recording::kFormat},
              {"seed", header.seed},
              {"island", header.island},
              {"size", {header.width, header.height}},
              {"save", save}};
    // A null frameTime tells the reader that each frame must bring its own "dt" line.
    h["frameTime"] = header.frameTime ? json(*header.frameTime) : json(nullptr);
    out_ << h.dump() << "\n";
}

// The observer holds this object's address, so it must be removed before the recorder goes. The
// scene therefore has to outlive the recorder unless finish() has already let go of it.
Recorder::~Recorder() {
    if (scene_) scene_->input().setObserver(nullptr);
}

void Recorder::attach(eng::Scene& scene) {
    scene_ = &scene;
    scene.input().setObserver([this](const eng::Input::Taken& e) {
        // This must be the number of the frame taking the event in: Replayer pushes an event
        // stored under frame 5 before the tick that starts with the count at 4.
        const long frame = scene_->time().frameCount;
        json line = {frame, kindName(e.kind)};
        if (e.kind == eng::Input::Taken::Kind::Touch) {
            line.push_back(e.fingerId);
            line.push_back(static_cast<int>(e.phase));
        }
        line.push_back(e.position.x);
        line.push_back(e.position.y);
        out_ << line.dump() << "\n";
    });
}

void Recorder::windowFrame(long frame, float dt, int width, int height) {
    out_ << json{frame, "dt", dt}.dump() << "\n";
    // lastSize_ starts at -1 x -1, so the first window frame writes its size and later ones do so
    // only on a change.
    if (lastSize_ != std::make_pair(width, height)) {
        lastSize_ = {width, height};
        out_ << json{frame, "size", width, height}.dump() << "\n";
    }
}

void Recorder::finish(long frames) {
    if (finished_) return;
    // Set before writing, so a second call does nothing even when the first one threw.
    finished_ = true;
    // Stops listening before the count is written, since the reader rejects any line after it.
    if (scene_) scene_->input().setObserver(nullptr);
    scene_ = nullptr;
    out_ << json{{"frames", frames}}.dump() << "\n";
    out_.close();
    // Closing flushes the buffer, so testing the stream afterwards also catches a write that
    // failed late, such as on a full disk.
    if (!out_) throw std::runtime_error("cannot write the recording " + path_.string());
}

Recording readRecording(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read the recording " + file.string());
    Recording r;
    std::string text;
    long lineNo = 0;
    bool ended = false;
    long lastFrame = 0;
    // Builds the exception and leaves the throw to the caller. lineNo is captured by reference, so
    // the message names the line being read.
    const auto bad = [&](const std::string& why) {
        return std::runtime_error("recording " + file.string() + " line " + std::to_string(lineNo) +
                                  ": " + why);
    };
    while (std::getline(in, text)) {
        ++lineNo;
        if (text.empty()) continue;
        if (ended) throw bad("nothing may follow the frame count");
        json j;
        try {
            j = json::parse(text);
        } catch (const json::exception&) {  // out_of_range too: a number like 1E999
            throw bad("not JSON");
        }
        // The handler below turns missing keys and wrong types into a message with the line
        // number. Errors made by bad() are not JSON exceptions and pass through it unchanged.
        try {
            if (lineNo == 1) {
                if (!j.is_object() || j.value("recording", 0) != Recording::kFormat)
                    throw bad("not a stepstone recording (format " +
                              std::to_string(Recording::kFormat) + ")");
                r.seed = j.at("seed").get<uint64_t>();
                r.island = j.at("island").get<std::string>();
                r.width = j.at("size").at(0).get<int>();
                r.height = j.at("size").at(1).get<int>();
                if (r.width < 16 || r.height < 16) throw bad("size: expected at least 16x16");
                if (!j.at("frameTime").is_null()) {
                    r.frameTime = j.at("frameTime").get<float>();
                    if (!(*r.frameTime > 0.0f && *r.frameTime <= 1.0f))
                        throw bad("frameTime: expected more than 0 and at most 1 s");
                }
                for (const auto& [key, v] : j.at("save").items()) {
                    if (v.contains("int")) {
                        r.save.emplace_back(key, v.at("int").get<int32_t>());
                    } else if (v.contains("float")) {
                        r.save.emplace_back(key, v.at("float").get<float>());
                    } else if (v.contains("string")) {
                        r.save.emplace_back(key, v.at("string").get<std::string>());
                    } else {
                        throw bad("save." + key + ": expected an int, float or string value");
                    }
                }
                continue;
            }
            if (j.is_object()) {
                r.frames = j.at("frames").get<long>();
                // With a last event at frame 90, a count of 89 is refused, as the replay would
                // stop before reaching it.
                if (r.frames < lastFrame) throw bad("frames: fewer than the events need");
                ended = true;
                continue;
            }
            if (!j.is_array() || j.size() < 3) throw bad("expected [frame, kind, ...]");
            const long frame = j.at(0).get<long>();
            // Equal frame numbers are allowed because one frame can take in several events. Going
            // back is not, because Replayer scans the events once, forwards.
            if (frame < 1 || frame < lastFrame)
                throw bad("frames must start at 1 and never go back");
            lastFrame = frame;
            const std::string kind = j.at(1).get<std::string>();
            if (kind == "dt") {
                const float dt = j.at(2).get<float>();
                if (!(dt >= 0.0f && dt <= 10.0f)) throw bad("dt: expected 0 to 10 s");
                r.frameTimes[frame] = dt;
                continue;
            }
            if (kind == "size") {
                r.screenSizes[frame] = {j.at(2).get<int>(), j.at(3).get<int>()};
                continue;
            }
            Recording::Event e;
            e.frame = frame;
            using K = eng::Input::Taken::Kind;
            // Index of the x coordinate: 2 for pointer events, 4 for touches, whose finger and
            // phase come first.
            size_t at = 2;
            if (kind == "down") {
                e.taken.kind = K::PointerDown;
            } else if (kind == "move") {
                e.taken.kind = K::PointerMove;
            } else if (kind == "up") {
                e.taken.kind = K::PointerUp;
            } else if (kind == "touch") {
                e.taken.kind = K::Touch;
                e.taken.fingerId = j.at(2).get<int>();
                const int phase = j.at(3).get<int>();
                if (phase < 0 || phase > static_cast<int>(eng::TouchPhase::Canceled))
                    throw bad("touch phase: expected 0 to 4");
                e.taken.phase = static_cast<eng::TouchPhase>(phase);
                at = 4;
            } else {
                throw bad("unknown kind '" + kind + "'");
            }
            e.taken.position = {j.at(at).get<float>(), j.at(at + 1).get<float>()};
            r.events.push_back(e);
        } catch (const json::exception& e) {
            throw bad(std::string("missing or wrong value (") + e.what() + ")");
        }
    }
    if (lineNo == 0) throw std::runtime_error("recording " + file.string() + " is empty");
    if (!ended) {
        throw std::runtime_error("recording " + file.string() +
                                 " ends without its frame count: the session that made it did "
                                 "not end normally");
    }
    // The keys of frameTimes lie between 1 and frames, as the checks above ensure, so having as
    // many entries as frames means that none is missing.
    if (!r.frameTime && r.frameTimes.size() < static_cast<size_t>(r.frames)) {
        throw std::runtime_error("recording " + file.string() +
                                 " lacks the duration of some window frames");
    }
    return r;
}

float Replayer::beforeTick(eng::Scene& scene, float fallback) {
    // The tick about to run is one past the count so far, matching the numbers windowFrame was
    // given.
    const long frame = scene.time().frameCount + 1;
    // The recording is the player's only input: whatever else the player did
    // is dropped. Auto play's presses stay; the game makes them as it did.
    scene.input().dropPlayerEvents();
    // next_ only moves forward, so one Replayer serves a single pass from the start of a run.
    while (next_ < rec_.events.size() && rec_.events[next_].frame <= frame) {
        scene.input().push(rec_.events[next_].taken);
        ++next_;
    }
    // Sizes were stored only on change, so size_ carries the last one forward, beginning with the
    // header's.
    if (const auto it = rec_.screenSizes.find(frame); it != rec_.screenSizes.end())
        size_ = it->second;
    // The recorded size, whatever the window is now: taps land where they did.
    scene.input().setScreenSize(eng::vec2(size_.first, size_.second));
    if (rec_.frameTime) return *rec_.frameTime;
    const auto it = rec_.frameTimes.find(frame);
    return it == rec_.frameTimes.end() ? fallback : it->second;
}

}  // namespace app
