#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace eng {

// One saved value: a 32-bit integer, a float or a string.
using StoreValue = std::variant<int32_t, float, std::string>;

// One change the game made to its saved progress.
struct StoreChange {
    enum class Kind : uint8_t { Set, Erase, EraseAll };
    Kind kind = Kind::Set;
    std::string key;   // empty for EraseAll
    StoreValue value;  // meaningful for Set only
};
using StoreBatch = std::vector<StoreChange>;

// Where the key-value store keeps its values between runs. The store itself
// holds every value in memory and answers all reads; a back end only receives
// the changes, one batch per frame, in the order they were made.
//
// This is the whole contract a platform has to fill (SQLite on the desktop,
// the browser's storage on the web), so it stays this small on purpose.
class StoreBackend {
  public:
    struct Report {
        std::string line;     // for the log, naming the file and what went wrong
        bool detach = false;  // the back end gave up: the store goes on in memory
    };

    virtual ~StoreBackend() = default;
    // One frame's changes. Must return without waiting for the disk unless
    // the back end was asked to write synchronously.
    virtual void commit(StoreBatch batch) = 0;
    // Returns once everything committed so far is as durable as the back end
    // can make it (an orderly quit).
    virtual void flush() = 0;
    // Problems met since the last call.
    virtual std::vector<Report> takeReports() = 0;
};

}  // namespace eng
