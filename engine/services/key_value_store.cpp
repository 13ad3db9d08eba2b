/*
 * Keeps keyed values in a map and mirrors each change into a one-table SQLite file. Opening runs
 * tryOpen, whose Attempt carries a verdict: a good file is adopted, a busy one is left alone, and
 * a bad one is renamed aside before a second try on the same path. Getters read only the map.
 * Setters and deletions change the map first and then run a prepared statement if a database is
 * attached, so a failed write costs persistence but not the value in this run.
 */
#include "engine/services/key_value_store.h"

#include <sqlite3.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <system_error>
#include <vector>

namespace eng {

namespace fs = std::filesystem;

namespace {

// Marks the file as ours in the SQLite header, so that another program's
// database is never mistaken for saved progress.
constexpr int kApplicationId = 0x53545053;  // "STPS"
// Stored in the file's user_version. tryOpen refuses a file with a higher number than this, while
// an equal or lower one goes on to be read as it is.
constexpr int kSchemaVersion = 1;

// The value column has no declared type on purpose: a column without one keeps
// each value exactly as bound (TEXT "12" stays text), whereas any declared type
// would give it an affinity that converts between numbers and text.
constexpr const char* kCreateSchema =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Keeps a message to a single log line. A trailing newline first turns into a space and is then
// trimmed, so "bad page\n" becomes "bad page".
std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The text call has to come before the byte count, because it may convert the value and so change
// its length. Using the count keeps embedded NUL characters; SQL NULL gives an empty string.
std::string columnText(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    if (!text) return {};
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, column)));
}

// Extended result codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and
// 517 & 0xff is 5, which is SQLITE_BUSY.
bool isBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// A name next to `path` that nothing uses yet: progress.db.unreadable-20250104-153012.
fs::path asideName(const fs::path& path) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path.string() + ".unreadable-" + stamp;
    fs::path candidate = base;
    std::error_code ec;
    // The first choice has no number, and a second file in the same second gets "-2".
    // symlink_status does not follow links, so a dangling link also counts as a name in use.
    for (int n = 2; fs::exists(fs::symlink_status(candidate, ec)); ++n) {
        candidate = base + "-" + std::to_string(n);
    }
    return candidate;
}

}  // namespace

namespace detail {

// Owns the connection and the three write statements that live as long as it does.
struct StoreDatabase {
    sqlite3* db = nullptr;
    Statement upsert;
    Statement remove;
    Statement removeAll;

    StoreDatabase() = default;
    StoreDatabase(const StoreDatabase&) = delete;
    StoreDatabase& operator=(const StoreDatabase&) = delete;
    // Members are destroyed only after this body has run, so the statements are finalised by hand
    // before the connection closes. The v2 close also accepts a statement that is still open, as
    // when tryOpen fails in the middle of its SELECT, and finishes once that one is finalised.
    ~StoreDatabase() {
        upsert.reset();
        remove.reset();
        removeAll.reset();
        if (db) sqlite3_close_v2(db);
    }

    std::string error() const { return oneLine(sqlite3_errmsg(db)); }

    // Returns null on failure; the cause can then be read through error(), as long as no other
    // SQLite call comes in between.
    Statement prepare(const char* sql) const {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
            sqlite3_finalize(s);
            return nullptr;
        }
        return Statement(s);
    }

    // Runs a statement that yields at most one interesting row; returns the
    // step result and the first column of the first row as text.
    int single(const char* sql, std::string* firstColumn = nullptr) const {
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(s);
            return rc;
        }
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW && firstColumn) *firstColumn = columnText(s, 0);
        // Steps through the remaining rows so that success always ends in SQLITE_DONE, which is
        // what callers test for. A damaged file can give quick_check many rows, of which only the
        // first is kept.
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
            while (rc == SQLITE_ROW) rc = sqlite3_step(s);
        }
        sqlite3_finalize(s);
        return rc;
    }
};

}  // namespace detail

namespace {

// Busy is kept apart from Bad because open renames a bad file, which must not happen to one that
// another process is using.
enum class Verdict { Good, Busy, Bad };

struct Attempt {
    Verdict verdict = Verdict::Bad;
    std::string reason;
    std::unique_ptr<detail::StoreDatabase> db;
    std::vector<std::pair<std::string, KeyValueStore::Value>> rows;
    std::vector<std::string> skipped;  // keys whose stored value is not one of ours
    std::string journal;
};

// The reason is taken by value, so a message read from the connection is already copied when the
// reset closes it. Closing here also means that open never renames a file this attempt still
// holds.
Attempt fail(Attempt& a, int rc, std::string reason) {
    a.verdict = isBusy(rc) ? Verdict::Busy : Verdict::Bad;
    a.reason = std::move(reason);
    a.db.reset();
    return std::move(a);
}

Attempt tryOpen(const fs::path& path) {
    Attempt a;
    a.db = std::make_unique<detail::StoreDatabase>();
    auto& d = *a.db;
    int rc =
        sqlite3_open_v2(path.c_str(), &d.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite normally hands back a handle even when opening fails, and the handle has the
        // fuller message. Without one, only the generic text for the code is left.
        return fail(a, rc, d.db ? d.error() : std::string(sqlite3_errstr(rc)));
    }
    sqlite3_extended_result_codes(d.db, 1);
    // Waits up to a second for another connection's lock before a call reports busy.
    sqlite3_busy_timeout(d.db, 1000);

    // The first read of the file: a file that is not SQLite at all fails here.
    std::string check;
    rc = d.single("PRAGMA quick_check", &check);
    if (rc != SQLITE_DONE) return fail(a, rc, d.error());
    // quick_check reports damage as ordinary rows with a successful result code, so the text has
    // to be compared too.
    if (check != "ok") return fail(a, SQLITE_CORRUPT, "damaged: " + oneLine(check));

    std::string text;
    if ((rc = d.single("PRAGMA application_id", &text)) != SQLITE_DONE) {
        return fail(a, rc, d.error());
    }
    const long applicationId = std::strtol(text.c_str(), nullptr, 10);
    if ((rc = d.single("SELECT count(*) FROM sqlite_schema", &text)) != SQLITE_DONE) {
        return fail(a, rc, d.error());
    }
    const bool empty = text == "0";

    // Zero is the application id of a database that never set one. An empty database with any
    // other id takes the other branch, where a foreign id is refused.
    if (empty && applicationId == 0) {
        // A new file, or one left behind before its first table was made.
        if ((rc = d.single("PRAGMA journal_mode=WAL", &a.journal)) != SQLITE_DONE) {
            return fail(a, rc, d.error());
        }
        if ((rc = d.single("PRAGMA synchronous=FULL")) != SQLITE_DONE) {
            return fail(a, rc, d.error());
        }
        // The table, id and version are committed together. A process killed halfway leaves an
        // empty database with id 0, which takes this same branch at the next start.
        const std::string setup = "BEGIN IMMEDIATE; " + std::string(kCreateSchema) +
                                  "; PRAGMA application_id=" + std::to_string(kApplicationId) +
                                  "; PRAGMA user_version=" + std::to_string(kSchemaVersion) +
                                  "; COMMIT;";
        rc = sqlite3_exec(d.db, setup.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(a, rc, d.error());
    } else {
        // Identity and version are checked before the switch to WAL, since that switch writes to
        // the file; a refused file keeps its own journal mode.
        if (applicationId != kApplicationId) {
            return fail(a, SQLITE_NOTADB, "a database of another program");
        }
        if ((rc = d.single("PRAGMA user_version", &text)) != SQLITE_DONE) {
            return fail(a, rc, d.error());
        }
        const long version = std::strtol(text.c_str(), nullptr, 10);
        if (version > kSchemaVersion) {
            return fail(a, SQLITE_NOTADB, "written by a newer version (" + text + ")");
        }
        if ((rc = d.single("PRAGMA journal_mode=WAL", &a.journal)) != SQLITE_DONE) {
            return fail(a, rc, d.error());
        }
        if ((rc = d.single("PRAGMA synchronous=FULL")) != SQLITE_DONE) {
            return fail(a, rc, d.error());
        }
    }

    Statement all = d.prepare("SELECT key, value FROM kv");
    if (!all) return fail(a, SQLITE_NOTADB, "no progress table: " + d.error());
    while ((rc = sqlite3_step(all.get())) == SQLITE_ROW) {
        std::string key = columnText(all.get(), 0);
        switch (sqlite3_column_type(all.get(), 1)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 v = sqlite3_column_int64(all.get(), 1);
                // An out-of-range integer is skipped, not wrapped: 3000000000 is above the int32_t
                // maximum of 2147483647, so its key reads as absent while the row stays in the
                // table.
                if (v < std::numeric_limits<int32_t>::min() ||
                    v > std::numeric_limits<int32_t>::max()) {
                    a.skipped.push_back(std::move(key));
                } else {
                    a.rows.emplace_back(std::move(key), static_cast<int32_t>(v));
                }
                break;
            }
            case SQLITE_FLOAT:
                a.rows.emplace_back(std::move(key),
                                    static_cast<float>(sqlite3_column_double(all.get(), 1)));
                break;
            case SQLITE_TEXT:
                a.rows.emplace_back(std::move(key), columnText(all.get(), 1));
                break;
            case SQLITE_NULL:
                // SQLite stores a NaN double as NULL; we write NULL for nothing else.
                a.rows.emplace_back(std::move(key), std::numeric_limits<float>::quiet_NaN());
                break;
            default:
                a.skipped.push_back(std::move(key));
                break;
        }
    }
    // The loop ends on anything but a row. Only SQLITE_DONE means the whole table was read; after
    // an error the rows so far are dropped with the attempt.
    if (rc != SQLITE_DONE) return fail(a, rc, d.error());
    all.reset();

    d.upsert = d.prepare(
        "INSERT INTO kv(key, value) VALUES(?1, ?2) "
        "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    d.remove = d.prepare("DELETE FROM kv WHERE key = ?1");
    d.removeAll = d.prepare("DELETE FROM kv");
    // Preparing checks the table's shape as well: without a unique key column the ON CONFLICT
    // clause does not compile, so such a table is refused here and not at the first save.
    if (!d.upsert || !d.remove || !d.removeAll) {
        return fail(a, SQLITE_NOTADB, "unexpected progress table: " + d.error());
    }
    a.verdict = Verdict::Good;
    return a;
}

// Expects its parameters to be bound already. Outside an explicit transaction, SQLITE_DONE means
// the change is committed. The bindings are cleared because they point into the caller's memory,
// which may be gone by the next use.
bool runWrite(sqlite3_stmt* s) {
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc == SQLITE_DONE;
}

}  // namespace

KeyValueStore::KeyValueStore(Scene& scene) : scene_(scene) {}

// Defined here because destroying db_ needs the complete StoreDatabase type, which the header only
// declares.
KeyValueStore::~KeyValueStore() = default;

bool KeyValueStore::persistent() const {
    return db_ != nullptr;
}

KeyValueStore::OpenResult KeyValueStore::open(const fs::path& path) {
    // Releases any earlier connection first, so reopening the same path does not compete with our
    // own handle.
    close();
    values_.clear();
    writeFailing_ = false;

    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);

    auto adopt = [this, &path](Attempt& a) {
        for (auto& [key, value] : a.rows)
            values_.insert_or_assign(std::move(key), std::move(value));
        for (const std::string& key : a.skipped) {
            scene_.log().write("saved progress: key '" + key + "' in " + path.string() +
                               " holds a value of an unknown type; it reads as absent");
        }
        if (a.journal != "wal") {
            scene_.log().write("saved progress: " + path.string() +
                               " cannot use a write-ahead journal; journal mode is '" + a.journal +
                               "'");
        }
        db_ = std::move(a.db);
        path_ = path;
    };
    const std::string memoryOnly = "; progress of this run is kept in memory only";

    Attempt first = tryOpen(path);
    if (first.verdict == Verdict::Good) {
        adopt(first);
        return OpenResult::Opened;
    }
    if (first.verdict == Verdict::Busy) {
        scene_.log().write("saved progress: " + path.string() + " is in use by another program (" +
                           first.reason + ")" + memoryOnly);
        return OpenResult::Unavailable;
    }
    // tryOpen creates a missing file, so nothing at the path after a failure means it could not be
    // created, and there is nothing to move aside.
    if (!fs::exists(fs::symlink_status(path, ec))) {
        scene_.log().write("saved progress: cannot create " + path.string() + " (" + first.reason +
                           ")" + memoryOnly);
        return OpenResult::Unavailable;
    }

    const fs::path aside = asideName(path);
    fs::rename(path, aside, ec);
    if (ec) {
        scene_.log().write("saved progress: " + path.string() + " is not a valid store (" +
                           first.reason + ") and could not be moved aside (" + ec.message() + ")" +
                           memoryOnly);
        return OpenResult::Unavailable;
    }
    // The journal files belong to the old file; a fresh store must not replay them.
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path side = path.string() + suffix;
        if (fs::exists(fs::symlink_status(side, ec))) {
            fs::rename(side, aside.string() + suffix, ec);
        }
    }

    Attempt fresh = tryOpen(path);
    if (fresh.verdict != Verdict::Good) {
        scene_.log().write("saved progress: " + path.string() + " is not a valid store (" +
                           first.reason + "), moved it to " + aside.string() +
                           ", and a fresh store could not be made (" + fresh.reason + ")" +
                           memoryOnly);
        return OpenResult::Unavailable;
    }
    adopt(fresh);
    scene_.log().write("saved progress: " + path.string() + " is not a valid store (" +
                       first.reason + "); moved it to " + aside.string() + " and started fresh");
    return OpenResult::MovedAside;
}

void KeyValueStore::close() {
    db_.reset();
    path_.clear();
}

const KeyValueStore::Value* KeyValueStore::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

// Types are not converted: a 3 stored by setInt gives getFloat its fallback.
int32_t KeyValueStore::getInt(std::string_view key, int32_t fallback) const {
    const Value* v = find(key);
    const auto* i = v ? std::get_if<int32_t>(v) : nullptr;
    return i ? *i : fallback;
}

float KeyValueStore::getFloat(std::string_view key, float fallback) const {
    const Value* v = find(key);
    const auto* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : fallback;
}

std::string KeyValueStore::getString(std::string_view key, std::string_view fallback) const {
    const Value* v = find(key);
    const auto* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string(fallback);
}

bool KeyValueStore::hasKey(std::string_view key) const {
    return find(key) != nullptr;
}

void KeyValueStore::setInt(std::string_view key, int32_t value) {
    set(key, value);
}
void KeyValueStore::setFloat(std::string_view key, float value) {
    set(key, value);
}
void KeyValueStore::setString(std::string_view key, std::string_view value) {
    set(key, std::string(value));
}

void KeyValueStore::set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        it = values_.emplace(std::string(key), std::move(value)).first;
    } else {
        it->second = std::move(value);
    }
    if (!db_) return;

    sqlite3_stmt* s = db_->upsert.get();
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    // Binds from the map's copy, since the parameter has been moved from. That copy outlives the
    // step, which is what SQLITE_STATIC requires.
    const Value& v = it->second;
    if (const auto* i = std::get_if<int32_t>(&v)) {
        sqlite3_bind_int(s, 2, *i);
    } else if (const auto* f = std::get_if<float>(&v)) {
        sqlite3_bind_double(s, 2, static_cast<double>(*f));
    } else {
        const auto& str = std::get<std::string>(v);
        sqlite3_bind_text(s, 2, str.data(), static_cast<int>(str.size()), SQLITE_STATIC);
    }
    if (runWrite(s)) {
        writeFailing_ = false;
    } else {
        writeFailed("save", key);
    }
}

void KeyValueStore::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    // The row is deleted even if the map had no such key, because a key skipped at loading exists
    // only in the file.
    if (!db_) return;
    sqlite3_stmt* s = db_->remove.get();
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (runWrite(s)) {
        writeFailing_ = false;
    } else {
        writeFailed("delete", key);
    }
}

void KeyValueStore::clear() {
    values_.clear();
    if (!db_) return;
    if (runWrite(db_->removeAll.get())) {
        writeFailing_ = false;
    } else {
        writeFailed("clear", "");
    }
}

// Needs an attached database for its error text; callers return earlier without one. Two failures,
// a success and another failure give two log lines, as the success clears the flag.
void KeyValueStore::writeFailed(std::string_view what, std::string_view key) {
    if (writeFailing_) return;
    writeFailing_ = true;
    std::string line = "saved progress: could not " + std::string(what);
    if (!key.empty()) line += " '" + std::string(key) + "'";
    line += " in " + path_.string() + " (" + db_->error() +
            "); values are kept for this run, and further failures are not logged until a "
            "write succeeds";
    scene_.log().write(line);
}

}  // namespace eng
