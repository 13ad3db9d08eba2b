#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "engine/core/scene.h"

namespace eng {

namespace detail {
struct StoreDatabase;
}

// The saved progress: one flat namespace of string keys, each holding a 32-bit
// integer, a float or a string.
//
// Until `open` is called the store lives in memory only, which is what tests
// want. Once opened on a file, every set is written through to SQLite (WAL
// journal, synchronous=FULL) before it returns, so a process killed right after
// a set loses nothing. Reads come from a copy held in memory, so a value written
// is visible to every later read of the run even if the disk refuses the write.
//
// Anything at the path that is not a valid store is moved aside under a
// timestamped name next to it, one line on the scene's log says so, and play
// starts from a fresh store. Nothing is ever overwritten or deleted silently.
class KeyValueStore : public SceneSystem {
  public:
    enum class OpenResult {
        Opened,       // the file is in use (an existing store or a new one)
        MovedAside,   // the old file was not a store; a fresh one is in use
        Unavailable,  // no file could be used; values live in memory only
    };

    explicit KeyValueStore(Scene& scene);
    ~KeyValueStore() override;
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Replaces what the store holds by the file's contents, creating the file
    // (and its folder) when absent. Values set before the call are dropped.
    OpenResult open(const std::filesystem::path& path);
    // Detaches the file; the values stay readable in memory.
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
    void deleteKey(std::string_view key);
    bool hasKey(std::string_view key) const;
    // Removes every key (the app's reset).
    void clear();

    using Value = std::variant<int32_t, float, std::string>;

  private:
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Values = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

    void set(std::string_view key, Value value);
    const Value* find(std::string_view key) const;
    void writeFailed(std::string_view what, std::string_view key);

    Scene& scene_;
    Values values_;
    std::unique_ptr<detail::StoreDatabase> db_;
    std::filesystem::path path_;
    bool writeFailing_ = false;  // one log line per run of failed writes
};

}  // namespace eng
