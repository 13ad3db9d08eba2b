#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/services/store_backend.h"

namespace eng {

// The saved progress in the browser's IndexedDB (database "stepstone", object
// store "progress", one record a key).
//
// The page's start-up code (web/stepstone_pre.js) reads every record before
// main runs, since IndexedDB answers only asynchronously. Each frame's changes
// then go to IndexedDB as one transaction, asked for strict durability: the
// browser reports it complete once the records are flushed to the device's
// storage (where the browser supports it; otherwise once it has them). The web
// loop runs no further frame until that report, so whatever a frame set is in
// the browser's storage before the next frame begins. A tab killed while a
// transaction is open loses that frame's changes and nothing before them.
class BrowserStore : public StoreBackend {
  public:
    // The values read at start-up, or nothing when the browser's storage could
    // not be opened (`problem` then says why). Records of a type the game does
    // not know are left out and their keys put in `skipped`.
    static std::optional<std::vector<std::pair<std::string, StoreValue>>> loaded(
        std::string* problem, std::vector<std::string>* skipped);

    void commit(StoreBatch batch) override;
    // The browser cannot be waited on: a commit's durability comes from the
    // frame gate (see WebLoop), not from here.
    void flush() override {}
    std::vector<Report> takeReports() override;

    // The batch as the page's commit call reads it (a JSON array of changes).
    static std::string encode(const StoreBatch& batch);
    // The records as the start-up code hands them over; throws
    // std::runtime_error on text that is not such a list. Records of an
    // unknown type are skipped and named in `skipped`.
    static std::vector<std::pair<std::string, StoreValue>> decode(
        const std::string& text, std::vector<std::string>* skipped = nullptr);
};

}  // namespace eng
