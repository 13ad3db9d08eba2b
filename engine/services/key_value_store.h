#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "engine/core/scene.h"
#include "engine/services/store_backend.h"

namespace eng {

// How an opened store gets its changes to the disk.
enum class StoreWriteMode {
    // Each frame's changes go to a small journal at the frame's end (handed to
    // the operating system, not synced) and a writer thread applies them to
    // the SQLite file, synced, about once a second. No frame waits on the disk.
    Background,
    // Each frame's changes are applied and synced on the calling thread at
    // the frame's end: for platforms without threads.
    Synchronous,
};

// Quotes a key (or any text) for a log line: printable text stays as it is,
// control characters, stray bytes and backslashes become escapes, so nothing
// stored by a key can break the line or reach the terminal as a command.
std::string escapedForLog(std::string_view text);

// The saved progress: one flat namespace of string keys, each holding a 32-bit
// integer, a float or a string.
//
// Reads and sets work on a copy held in memory, so a set costs a hash update
// and its value is visible to every later read at once. What a frame set is
// committed together at the frame's end (`frameEnd`, the last step of a scene
// tick): a process killed at any moment keeps everything set before its last
// completed frame. Until `open` is called the store lives in memory only,
// which is what tests want.
//
// Anything at the path that is not a valid store is moved aside under a
// timestamped name next to it, one line on the scene's log says so, and play
// starts from a fresh store. A valid store that cannot be used (locked by
// another program, a journal file that is a link) is left alone and play goes
// on in memory, with a line saying why. Nothing is ever overwritten or deleted
// silently.
class KeyValueStore : public SceneSystem {
  public:
    enum class OpenResult {
        Opened,       // the file is in use (an existing store or a new one)
        MovedAside,   // the old file was not a store; a fresh one is in use
        Unavailable,  // no file could be used; values live in memory only
    };
    using Value = StoreValue;

    // The main thread's cost of the store, for `--frame-stats` and benchmarks.
    struct Stats {
        uint64_t sets = 0;       // sets, deletes and clears
        double setP99Us = 0;     // 99th percentile of one of those, in microseconds
        uint64_t commits = 0;    // frame ends that had changes to hand over
        double commitP99Us = 0;  // 99th percentile of handing one frame's changes over
    };

    explicit KeyValueStore(Scene& scene);
    ~KeyValueStore() override;
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Replaces what the store holds by the file's contents, creating the file
    // (and its folder) when absent. Values set before the call are dropped.
    OpenResult open(const std::filesystem::path& path,
                    StoreWriteMode mode = StoreWriteMode::Background);
    // Uses another back end (a platform's own storage), starting from `values`.
    void attach(std::unique_ptr<StoreBackend> backend,
                std::vector<std::pair<std::string, Value>> values);
    // Commits what is pending, waits until the file has it, and detaches the
    // file; the values stay readable in memory. The app's quit ends here.
    void close();
    bool persistent() const;
    // The file in use, empty while in memory.
    const std::filesystem::path& path() const { return path_; }

    // A key that is absent, or that holds a value of another type, reads as
    // the caller's default.
    int32_t getInt(std::string_view key, int32_t fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0.0f) const;
    std::string getString(std::string_view key, std::string_view fallback = {}) const;
    void setInt(std::string_view key, int32_t value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    // A value of any kind, as `entries()` gives them (a replay's progress).
    void set(std::string_view key, Value value);
    void deleteKey(std::string_view key);
    bool hasKey(std::string_view key) const;
    // Every key and its value, in key order (a recording starts from these).
    std::vector<std::pair<std::string, Value>> entries() const;
    // Removes every key (the app's reset).
    void clear();

    // Hands this frame's changes to the back end. The scene calls it at the
    // end of every tick; call it directly only outside a frame loop.
    void commitFrame();
    void frameEnd() override { commitFrame(); }

    Stats stats() const;

  private:
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Values = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

    // Counts of durations in 50 ns steps; the last bucket takes everything longer.
    struct Histogram {
        static constexpr int kBuckets = 4096;
        static constexpr double kStepNs = 50.0;
        std::vector<uint32_t> counts = std::vector<uint32_t>(kBuckets, 0);
        uint64_t total = 0;
        double maxNs = 0;
        void add(double ns);
        double p99Us() const;
    };

    const Value* find(std::string_view key) const;
    void logReports();

    Scene& scene_;
    Values values_;
    StoreBatch pending_;
    std::unique_ptr<StoreBackend> backend_;
    std::filesystem::path path_;
    Histogram setCost_;
    Histogram commitCost_;
};

}  // namespace eng
