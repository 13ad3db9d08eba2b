#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/services/key_value_store.h"
#include "engine/services/store_backend.h"

namespace eng {

// The desktop's saved progress: one SQLite file, plus a journal of the frames
// not yet applied to it (see docs/design/services.md).
struct SqliteOpening {
    KeyValueStore::OpenResult result = KeyValueStore::OpenResult::Unavailable;
    std::vector<std::string> lines;  // for the log
    std::vector<std::pair<std::string, StoreValue>> values;
    std::unique_ptr<StoreBackend> backend;  // null when Unavailable
};

SqliteOpening openSqliteStore(const std::filesystem::path& path, StoreWriteMode mode);

// The journal files kept beside the store at `path`.
std::vector<std::filesystem::path> storeSideFiles(const std::filesystem::path& path);

}  // namespace eng
