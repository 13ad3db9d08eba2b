/*
 * Keeps a key-value store in an SQLite file, with two journal files beside it for batches the
 * database does not hold yet. Opening checks the file, loads its values, locks the first journal
 * and replays leftover frames; a file with bad contents is renamed aside and a fresh one tried
 * once. In background mode a commit numbers its batch, journals it and queues it for a writer
 * thread, which applies the queue in one transaction about once a second. In synchronous mode the
 * caller runs the transaction itself. The number of the last committed frame ties the parts
 * together: it decides what replay skips and when a journal is emptied.
 */
#include "engine/services/sqlite_store.h"

#include <errno.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace eng {

namespace fs = std::filesystem;
using OpenResult = KeyValueStore::OpenResult;

namespace {

// Marks the file as ours in the SQLite header, so that another program's
// database is never mistaken for saved progress.
constexpr int kApplicationId = 0x53545053;  // "STPS"
// Written to user_version in a new file. tryOpen turns away a file with a higher number and
// accepts an equal or lower one.
constexpr int kSchemaVersion = 1;

// The value column has no declared type on purpose: a column without one keeps
// each value exactly as bound (TEXT "12" stays text), whereas any declared type
// would give it an affinity that converts between numbers and text.
constexpr const char* kCreateSchema =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
// The number of the last journalled frame the file holds. A store made before
// the journal existed gets the table at its next open; older builds ignore it.
constexpr const char* kCreateFrames =
    "CREATE TABLE IF NOT EXISTS frames(applied INTEGER NOT NULL); "
    "INSERT INTO frames SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM frames)";

// Long enough for another copy of the game finishing a commit, short enough
// that a store locked for good is noticed at once.
constexpr int kBusyTimeoutMs = 250;
// A power cut loses at most this much play, plus one commit.
constexpr auto kCommitInterval = std::chrono::milliseconds(1000);
// A journal file is reused once everything in it is in the database; past
// this size the other one is started, so neither grows while the writer lags.
constexpr uint64_t kJournalRotateBytes = 256 * 1024;

// Lets a statement be finalized on whichever return path its owner leaves scope.
struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Fits an SQLite message on one log line: "a\nb\n" becomes "a b", since line breaks turn into
// spaces and trailing spaces are then cut.
std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The length is asked for after the text, because sqlite3_column_text may convert the value and so
// change its byte count. Using that length keeps zero bytes inside the text; a NULL column gives
// an empty string.
std::string columnText(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    if (!text) return {};
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, column)));
}

// tryOpen switches extended result codes on, so the plain code has to be masked out of the low
// byte: SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY.
bool isBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Results that say something about what the file holds, as opposed to what
// stands around it (permissions, links, a full disk, a lock).
bool isAboutContent(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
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
    // Asks about the directory entry itself, so a link that points nowhere still counts as taken.
    // A second file set aside within the same second gets "-2", the next "-3".
    for (int n = 2; fs::exists(fs::symlink_status(candidate, ec)); ++n) {
        candidate = base + "-" + std::to_string(n);
    }
    return candidate;
}

// ---- the frame journal -------------------------------------------------------
//
// A record: "SFR1", payload length (u32), frame number (u64), payload, and a
// 64-bit FNV-1a of number and payload, all little-endian as the machine has
// it (the file never leaves the machine). A record cut short or damaged ends
// the journal there.

constexpr char kRecordMagic[4] = {'S', 'F', 'R', '1'};
// Magic, length and frame number make 16 bytes; with the 8-byte checksum the shortest record, one
// with an empty batch, is 24 bytes.
constexpr size_t kRecordHeader = 4 + 4 + 8;
constexpr size_t kRecordTrailer = 8;

// Each byte is mixed in as unsigned, so bytes from 0x80 up are not sign-extended, and the product
// wraps modulo 2^64. Changing either constant makes readJournal reject the records already on
// disk.
uint64_t fnv1a(const char* data, size_t n, uint64_t h = 1469598103934665603ull) {
    for (size_t i = 0; i < n; ++i) {
        h ^= static_cast<unsigned char>(data[i]);
        h *= 1099511628211ull;
    }
    return h;
}

// Copies the raw bytes of `v`, so T must be trivially copyable and the width must match what
// Reader::get asks for.
template <class T>
void put(std::string& out, T v) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    out.append(bytes, sizeof(T));
}

// A 32-bit length and then the bytes, with no terminator: "ab" takes 6 bytes. Reader::text is the
// counterpart.
void putText(std::string& out, std::string_view s) {
    put<uint32_t>(out, static_cast<uint32_t>(s.size()));
    out.append(s.data(), s.size());
}

// Lays out each change as a kind byte, then the key unless it is EraseAll, then for Set a type
// byte and the value. Setting "hp" to the integer 7 takes 1 + 6 + 1 + 4 = 12 payload bytes, so the
// record is 16 + 12 + 8 = 36 bytes. `out` is cleared rather than replaced, so a buffer passed
// again can reuse its memory.
void encodeRecord(std::string& out, uint64_t seq, const StoreBatch& batch) {
    out.clear();
    out.append(kRecordMagic, 4);
    put<uint32_t>(out, 0);  // patched below
    put<uint64_t>(out, seq);
    for (const StoreChange& c : batch) {
        out.push_back(static_cast<char>(c.kind));
        if (c.kind == StoreChange::Kind::EraseAll) continue;
        putText(out, c.key);
        if (c.kind == StoreChange::Kind::Erase) continue;
        // The position of the alternative in the variant becomes part of the file format.
        // decodePayload reads 0 as an integer, 1 as a float and 2 as text, so reordering the
        // alternatives would misread existing journals.
        out.push_back(static_cast<char>(c.value.index()));
        if (const auto* i = std::get_if<int32_t>(&c.value)) {
            put<int32_t>(out, *i);
        } else if (const auto* f = std::get_if<float>(&c.value)) {
            put<float>(out, *f);
        } else {
            putText(out, std::get<std::string>(c.value));
        }
    }
    // The length is known only once the changes are written, so it goes into the gap left at
    // offset 4. The checksum starts at offset 8, covering number and payload but not the magic or
    // the length.
    const uint32_t payload = static_cast<uint32_t>(out.size() - kRecordHeader);
    std::memcpy(out.data() + 4, &payload, 4);
    put<uint64_t>(out, fnv1a(out.data() + 8, out.size() - 8));
}

// A cursor over a block of bytes it does not own, checking what is left before each read. After a
// false result the caller must give up: `text` may already have consumed the length.
class Reader {
  public:
    Reader(const char* p, size_t n) : p_(p), end_(p + n) {}
    template <class T>
    bool get(T& v) {
        if (static_cast<size_t>(end_ - p_) < sizeof(T)) return false;
        std::memcpy(&v, p_, sizeof(T));
        p_ += sizeof(T);
        return true;
    }
    bool text(std::string& s) {
        uint32_t n = 0;
        // The stored length is compared with the bytes that remain before it is used, so a wrong
        // one cannot make the copy run past the end.
        if (!get(n) || static_cast<size_t>(end_ - p_) < n) return false;
        s.assign(p_, n);
        p_ += n;
        return true;
    }
    bool done() const { return p_ == end_; }

  private:
    const char* p_;
    const char* end_;
};

// Succeeds only if the payload ends exactly at the end of a change. On failure `out` may already
// hold the changes before the bad one, so the caller has to drop it, as readJournal does with the
// whole record. The kind check relies on EraseAll having the highest value of the enum.
bool decodePayload(const char* p, size_t n, StoreBatch& out) {
    Reader r(p, n);
    while (!r.done()) {
        uint8_t kind = 0;
        if (!r.get(kind) || kind > static_cast<uint8_t>(StoreChange::Kind::EraseAll)) return false;
        StoreChange c;
        c.kind = static_cast<StoreChange::Kind>(kind);
        if (c.kind != StoreChange::Kind::EraseAll && !r.text(c.key)) return false;
        if (c.kind == StoreChange::Kind::Set) {
            uint8_t type = 0;
            if (!r.get(type)) return false;
            if (type == 0) {
                int32_t v = 0;
                if (!r.get(v)) return false;
                c.value = v;
            } else if (type == 1) {
                float v = 0;
                if (!r.get(v)) return false;
                c.value = v;
            } else if (type == 2) {
                std::string v;
                if (!r.text(v)) return false;
                c.value = std::move(v);
            } else {
                // The size of an unknown type is unknown too, so nothing after it can be found and
                // the whole payload is refused.
                return false;
            }
        }
        out.push_back(std::move(c));
    }
    return true;
}

// One committed batch and its number. Numbers rise by one per commit, which is what lets replay
// notice a missing frame. The same type serves the writer's queue.
struct JournalRecord {
    uint64_t seq = 0;
    StoreBatch changes;
};

// Every whole record of a journal file; `leftover` gets the bytes after the
// last one that could be read.
std::vector<JournalRecord> readJournal(const fs::path& file, size_t& leftover) {
    // A journal that cannot be opened gives no records and a leftover of 0, so it is treated like
    // an empty one.
    std::vector<JournalRecord> out;
    leftover = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in) return out;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = 0;
    // `at` moves only past whole records, so it never exceeds the size and the subtraction cannot
    // wrap.
    while (bytes.size() - at >= kRecordHeader + kRecordTrailer) {
        const char* p = bytes.data() + at;
        if (std::memcmp(p, kRecordMagic, 4) != 0) break;
        uint32_t payload = 0;
        std::memcpy(&payload, p + 4, 4);
        // Checks that the whole record is present before touching its checksum. With 30 bytes
        // left, 30 - 16 - 8 leaves room for a 6-byte payload, so a stated length of 12 ends the
        // reading here.
        if (bytes.size() - at - kRecordHeader - kRecordTrailer < payload) break;
        uint64_t sum = 0;
        std::memcpy(&sum, p + kRecordHeader + payload, 8);
        if (sum != fnv1a(p + 8, 8 + payload)) break;
        JournalRecord rec;
        std::memcpy(&rec.seq, p + 8, 8);
        if (!decodePayload(p + kRecordHeader, payload, rec.changes)) break;
        out.push_back(std::move(rec));
        at += kRecordHeader + payload + kRecordTrailer;
    }
    // Everything from the first unreadable record on counts as leftover: two 36-byte records
    // followed by 10 bytes of a torn third give 10.
    leftover = bytes.size() - at;
    return out;
}

// ---- the database ------------------------------------------------------------

struct Database {
    // sqlite3_open_v2 can hand back a handle even when opening fails, so it is stored here
    // directly and the destructor closes it in that case too.
    sqlite3* db = nullptr;
    // The four statements stay null until tryOpen has loaded the values and prepared them; apply
    // and applyAll may be called only after that.
    Statement upsert;
    Statement remove;
    Statement removeAll;
    Statement setApplied;

    Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database() {
        // Members are destroyed after the destructor body, so the statements are finalized by hand
        // first. Otherwise sqlite3_close_v2 would have to keep the connection alive until the last
        // of them went.
        upsert.reset();
        remove.reset();
        removeAll.reset();
        setApplied.reset();
        if (db) sqlite3_close_v2(db);
    }

    std::string error() const { return oneLine(sqlite3_errmsg(db)); }

    // Null means the SQL did not compile; the reason can then be read through error().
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
        // Steps through the remaining rows so that success comes back as SQLITE_DONE, which
        // callers compare against instead of SQLITE_OK. An error met on a later row is returned as
        // well.
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
            while (rc == SQLITE_ROW) rc = sqlite3_step(s);
        }
        sqlite3_finalize(s);
        return rc;
    }

    int exec(const std::string& sql) const {
        return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }

    // Resetting makes the statement ready for the next change, and clearing the bindings drops
    // pointers into the caller's strings. SQLITE_DONE is turned into SQLITE_OK so that callers
    // have one success code to test.
    int run(sqlite3_stmt* s) const {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    int apply(const StoreChange& c) const {
        switch (c.kind) {
            case StoreChange::Kind::EraseAll:
                return run(removeAll.get());
            case StoreChange::Kind::Erase: {
                sqlite3_stmt* s = remove.get();
                // SQLITE_STATIC tells SQLite not to copy the key. That holds because the change
                // outlives the call to run, which clears the binding before returning.
                sqlite3_bind_text(s, 1, c.key.data(), static_cast<int>(c.key.size()),
                                  SQLITE_STATIC);
                return run(s);
            }
            case StoreChange::Kind::Set:
                break;
        }
        sqlite3_stmt* s = upsert.get();
        sqlite3_bind_text(s, 1, c.key.data(), static_cast<int>(c.key.size()), SQLITE_STATIC);
        if (const auto* i = std::get_if<int32_t>(&c.value)) {
            sqlite3_bind_int(s, 2, *i);
        } else if (const auto* f = std::get_if<float>(&c.value)) {
            // Each finite float fits a double exactly, so the cast back in tryOpen returns the
            // same float.
            sqlite3_bind_double(s, 2, static_cast<double>(*f));
        } else {
            const auto& str = std::get<std::string>(c.value);
            sqlite3_bind_text(s, 2, str.data(), static_cast<int>(str.size()), SQLITE_STATIC);
        }
        return run(s);
    }

    // One transaction for all of `records`; the result code of the first failure.
    int applyAll(const std::vector<JournalRecord>& records) const {
        // Takes the write lock at the start, so a lock held by another program shows up here,
        // after the busy timeout, and not halfway through the changes.
        int rc = exec("BEGIN IMMEDIATE");
        if (rc != SQLITE_OK) return rc;
        for (const JournalRecord& r : records) {
            for (const StoreChange& c : r.changes) {
                if ((rc = apply(c)) != SQLITE_OK) break;
            }
            if (rc != SQLITE_OK) break;
        }
        if (rc == SQLITE_OK && !records.empty()) {
            // The frame number is saved in the same transaction as the changes, so after a crash
            // the file has both or neither and replay knows exactly where to go on. The records
            // must be in rising order, since the last one supplies the number.
            sqlite3_bind_int64(setApplied.get(), 1, static_cast<sqlite3_int64>(records.back().seq));
            rc = run(setApplied.get());
        }
        if (rc == SQLITE_OK) rc = exec("COMMIT");
        // A failed COMMIT can leave the transaction open, and the next BEGIN would then fail. `rc`
        // keeps the first error; the result of the rollback is not looked at.
        if (rc != SQLITE_OK) exec("ROLLBACK");
        return rc;
    }
};

// The first frame journal, open and locked (flock) for as long as a store
// uses the file: a second copy of the game on the same save would otherwise
// write into, and replay away, the first one's journal.
struct JournalLock {
    int fd = -1;
    JournalLock() = default;
    // The source is left with -1, so a single object closes the descriptor. Assignment swaps
    // instead, and the target's old descriptor is closed when the source is destroyed.
    JournalLock(JournalLock&& o) noexcept : fd(std::exchange(o.fd, -1)) {}
    JournalLock& operator=(JournalLock&& o) noexcept {
        std::swap(fd, o.fd);
        return *this;
    }
    ~JournalLock() {
        // Closing the descriptor also gives up the flock.
        if (fd >= 0) ::close(fd);
    }
};

// The verdict decides the fate of the file: openSqliteStore moves it aside only for Bad, while
// Busy and Unusable leave it where it is.
enum class Verdict {
    Good,
    Busy,      // locked by another program
    Unusable,  // cannot be used, for a reason that is not what the file holds
    Bad,       // what the file holds is not a store of ours
};

// All that one try at opening gathers. After a failure `db` is null and the other fields may be
// half filled, so only `verdict` and `reason` mean anything then.
struct Attempt {
    Verdict verdict = Verdict::Bad;
    std::string reason;
    std::unique_ptr<Database> db;
    std::map<std::string, StoreValue> values;
    std::vector<std::string> skipped;  // keys whose stored value is not one of ours
    std::vector<std::string> notes;    // journal lines for the log
    std::string journal;
    // The last frame contained in both the file and `values`: first read from the frames table,
    // then advanced by replay. The store numbers its next commit one higher.
    uint64_t applied = 0;
    JournalLock lock;
};

// Sorts a failure by its result code and closes the database. `reason` is taken by value, so a
// caller's d.error() is evaluated while the connection is still open. `a` is moved out, so callers
// return at once.
Attempt fail(Attempt& a, int rc, std::string reason) {
    a.verdict = isBusy(rc) ? Verdict::Busy : isAboutContent(rc) ? Verdict::Bad : Verdict::Unusable;
    a.reason = std::move(reason);
    a.db.reset();
    return std::move(a);
}

// For findings that come with no SQLite error, such as another program's application id; the
// verdict is Bad without looking at a code.
Attempt content(Attempt& a, std::string reason) {
    a.verdict = Verdict::Bad;
    a.reason = std::move(reason);
    a.db.reset();
    return std::move(a);
}

// Repeats in memory what Database::apply does to the table, so replayed frames show up in the
// loaded values without a second read of the file.
void applyToValues(std::map<std::string, StoreValue>& values, const StoreChange& c) {
    switch (c.kind) {
        case StoreChange::Kind::Set:
            values.insert_or_assign(c.key, c.value);
            break;
        case StoreChange::Kind::Erase:
            values.erase(c.key);
            break;
        case StoreChange::Kind::EraseAll:
            values.clear();
            break;
    }
}

// Applies the frames a killed run journalled but had not yet put in the file.
int replayJournals(const fs::path& path, Attempt& a) {
    std::vector<JournalRecord> records;
    for (const fs::path& file : storeSideFiles(path)) {
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(file, ec))) continue;
        size_t leftover = 0;
        std::vector<JournalRecord> some = readJournal(file, leftover);
        if (leftover > 0) {
            a.notes.push_back("saved progress: the last " + std::to_string(leftover) +
                              " bytes of " + file.string() +
                              " are not a whole frame (cut short by a crash?); they are ignored");
        }
        std::move(some.begin(), some.end(), std::back_inserter(records));
    }
    // The two files take turns, so file order says nothing about age; only the frame number
    // restores the order of play.
    std::sort(records.begin(), records.end(),
              [](const JournalRecord& x, const JournalRecord& y) { return x.seq < y.seq; });
    std::vector<JournalRecord> fresh;
    // With 7 applied and frames 6, 7, 8, 9 and 11 found, 6 and 7 are skipped, 8 and 9 are taken,
    // and 11 stops the loop because 10 was expected. A second copy of a frame is skipped as well,
    // its number being below `expected` by then.
    uint64_t expected = a.applied + 1;
    for (JournalRecord& r : records) {
        if (r.seq < expected) continue;  // already in the file
        if (r.seq != expected) {
            // Frames after a hole could make a state play never reached.
            a.notes.push_back("saved progress: the journal beside " + path.string() +
                              " misses frame " + std::to_string(expected) +
                              "; the frames after it are ignored");
            break;
        }
        fresh.push_back(std::move(r));
        ++expected;
    }
    if (!fresh.empty()) {
        // The database comes first: if the transaction fails, the values and the journals are left
        // as they were.
        const int rc = a.db->applyAll(fresh);
        if (rc != SQLITE_OK) return rc;
        for (const JournalRecord& r : fresh) {
            for (const StoreChange& c : r.changes) applyToValues(a.values, c);
        }
        a.applied = fresh.back().seq;
    }
    // Emptied only after the commit; a crash in between does no harm, as the next replay skips
    // those frames by number. The first file is truncated through its descriptor and not removed,
    // because another copy could otherwise create and lock a new file of the same name.
    if (::ftruncate(a.lock.fd, 0) != 0) return SQLITE_IOERR;
    std::error_code ec;
    fs::remove(storeSideFiles(path)[1], ec);
    return SQLITE_OK;
}

// The order of steps matters. Integrity, owner and version are checked before a file with contents
// gets a new journal mode or table. Replay comes last because it needs the loaded values, the
// prepared statements and the locked descriptor. The verdict turns Good only at the very end; the
// early returns go through fail or content, which close the database.
Attempt tryOpen(const fs::path& path) {
    Attempt a;
    std::error_code ec;
    // A folder counts as bad content, so openSqliteStore renames it out of the way like a foreign
    // file.
    if (fs::is_directory(fs::symlink_status(path, ec))) {
        return content(a, "a folder, not a file");
    }
    a.db = std::make_unique<Database>();
    auto& d = *a.db;
    int rc =
        sqlite3_open_v2(path.c_str(), &d.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // Without a handle there is no connection to ask for a message, so the text is taken from
        // the code itself.
        return fail(a, rc, d.db ? d.error() : std::string(sqlite3_errstr(rc)));
    }
    sqlite3_extended_result_codes(d.db, 1);
    sqlite3_busy_timeout(d.db, kBusyTimeoutMs);

    // The first read of the file: a file that is not SQLite at all fails here.
    std::string check;
    rc = d.single("PRAGMA quick_check", &check);
    if (rc != SQLITE_DONE) return fail(a, rc, d.error());
    // quick_check reports damage as rows of text while the statement itself succeeds, so the text
    // has to be compared too. Only the first row is kept for the reason.
    if (check != "ok") return content(a, "damaged: " + oneLine(check));

    std::string text;
    if ((rc = d.single("PRAGMA application_id", &text)) != SQLITE_DONE) {
        return fail(a, rc, d.error());
    }
    const long applicationId = std::strtol(text.c_str(), nullptr, 10);
    if ((rc = d.single("SELECT count(*) FROM sqlite_schema", &text)) != SQLITE_DONE) {
        return fail(a, rc, d.error());
    }
    const bool empty = text == "0";

    // Both conditions are needed. A file with id 0 but tables of its own belongs to a program that
    // set no id; it takes the other branch, where the id check rejects it.
    if (empty && applicationId == 0) {
        // A new file, or one left behind before its first table was made.
        if ((rc = d.single("PRAGMA journal_mode=WAL", &a.journal)) != SQLITE_DONE) {
            return fail(a, rc, d.error());
        }
        // This setting belongs to the connection and is not stored in the file, so both branches
        // set it at each open. In WAL mode FULL syncs the log at every commit, which is why a
        // journal may be emptied once its frames are committed.
        if ((rc = d.single("PRAGMA synchronous=FULL")) != SQLITE_DONE) {
            return fail(a, rc, d.error());
        }
        // Tables, id and version arrive in one transaction. A crash during setup leaves either a
        // complete store or a file that is still empty with id 0, which enters this branch again.
        const std::string setup =
            "BEGIN IMMEDIATE; " + std::string(kCreateSchema) + "; " + kCreateFrames +
            "; PRAGMA application_id=" + std::to_string(kApplicationId) +
            "; PRAGMA user_version=" + std::to_string(kSchemaVersion) + "; COMMIT;";
        if ((rc = d.exec(setup)) != SQLITE_OK) {
            // sqlite3_exec stops at the first statement that fails, which may leave the
            // transaction begun above still open.
            d.exec("ROLLBACK");
            return fail(a, rc, d.error());
        }
    } else {
        if (applicationId != kApplicationId) return content(a, "a database of another program");
        if ((rc = d.single("PRAGMA user_version", &text)) != SQLITE_DONE) {
            return fail(a, rc, d.error());
        }
        const long version = std::strtol(text.c_str(), nullptr, 10);
        if (version > kSchemaVersion) {
            return content(a, "written by a newer version (" + text + ")");
        }
        if ((rc = d.single("PRAGMA journal_mode=WAL", &a.journal)) != SQLITE_DONE) {
            return fail(a, rc, d.error());
        }
        if ((rc = d.single("PRAGMA synchronous=FULL")) != SQLITE_DONE) {
            return fail(a, rc, d.error());
        }
        if ((rc = d.exec(kCreateFrames)) != SQLITE_OK) return fail(a, rc, d.error());
    }

    Statement all = d.prepare("SELECT key, value FROM kv");
    // Compiling fails if the table or one of its two columns is missing, so the file is judged by
    // its contents whatever the code.
    if (!all) return content(a, "no progress table: " + d.error());
    while ((rc = sqlite3_step(all.get())) == SQLITE_ROW) {
        std::string key = columnText(all.get(), 0);
        switch (sqlite3_column_type(all.get(), 1)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 v = sqlite3_column_int64(all.get(), 1);
                // SQLite integers have 64 bits, the store's have 32. A value such as 2147483648 is
                // listed as skipped and not cut down; its row stays in the table.
                if (v < std::numeric_limits<int32_t>::min() ||
                    v > std::numeric_limits<int32_t>::max()) {
                    a.skipped.push_back(std::move(key));
                } else {
                    a.values.insert_or_assign(std::move(key), static_cast<int32_t>(v));
                }
                break;
            }
            case SQLITE_FLOAT:
                a.values.insert_or_assign(std::move(key),
                                          static_cast<float>(sqlite3_column_double(all.get(), 1)));
                break;
            case SQLITE_TEXT:
                a.values.insert_or_assign(std::move(key), columnText(all.get(), 1));
                break;
            case SQLITE_NULL:
                // SQLite stores a NaN double as NULL; we write NULL for nothing else.
                a.values.insert_or_assign(std::move(key), std::numeric_limits<float>::quiet_NaN());
                break;
            // Blobs end up here, as the other storage classes are handled above.
            default:
                a.skipped.push_back(std::move(key));
                break;
        }
    }
    if (rc != SQLITE_DONE) return fail(a, rc, d.error());
    all.reset();
    if ((rc = d.single("SELECT max(applied) FROM frames", &text)) != SQLITE_DONE) {
        return fail(a, rc, d.error());
    }
    // kCreateFrames has made sure of at least one row, holding 0 in a new store, so the first
    // frame there is number 1.
    a.applied = std::strtoull(text.c_str(), nullptr, 10);

    d.upsert = d.prepare(
        "INSERT INTO kv(key, value) VALUES(?1, ?2) "
        "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    d.remove = d.prepare("DELETE FROM kv WHERE key = ?1");
    d.removeAll = d.prepare("DELETE FROM kv");
    d.setApplied = d.prepare("UPDATE frames SET applied = ?1");
    // These can fail although the SELECT worked: ON CONFLICT(key), for one, compiles only if `key`
    // is unique.
    if (!d.upsert || !d.remove || !d.removeAll || !d.setApplied) {
        return content(a, "unexpected progress table: " + d.error());
    }
    const fs::path first = storeSideFiles(path)[0];
    // Creates the file if needed, since there must be something to lock even without frames. It is
    // not truncated here, because its contents may belong to a copy that holds the lock.
    // O_NOFOLLOW refuses a link, and O_APPEND makes writes start at the beginning again after a
    // truncation. SqliteStore later writes its frames through this same descriptor.
    a.lock.fd = ::open(first.c_str(), O_RDWR | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (a.lock.fd < 0) return fail(a, SQLITE_CANTOPEN, first.string() + ": " + strerror(errno));
    if (::flock(a.lock.fd, LOCK_EX | LOCK_NB) != 0) {
        // Kept at once, as building the message may change errno. A lock held elsewhere is passed
        // on as SQLITE_BUSY so that the verdict is Busy and the file stays in place; other errors
        // make it Unusable.
        const int error = errno;
        return fail(a, error == EWOULDBLOCK ? SQLITE_BUSY : SQLITE_CANTOPEN,
                    error == EWOULDBLOCK ? "another copy of the game is playing on it"
                                         : first.string() + ": " + strerror(error));
    }
    if ((rc = replayJournals(path, a)) != SQLITE_OK) {
        return fail(a, rc, "cannot empty the frame journal " + first.string());
    }
    a.verdict = Verdict::Good;
    return a;
}

// What stands where the store's own side files go and is not a plain file.
std::string sideFileProblem(const fs::path& path) {
    std::vector<fs::path> sides = storeSideFiles(path);
    sides.insert(sides.begin(), {path.string() + "-wal", path.string() + "-shm"});
    for (const fs::path& side : sides) {
        std::error_code ec;
        // Looks at the entry without following it, so a dangling link is found as well. A side
        // file that does not exist yet is no problem.
        const fs::file_status st = fs::symlink_status(side, ec);
        if (!fs::exists(st)) continue;
        if (fs::is_symlink(st)) return side.string() + " is a symbolic link";
        if (!fs::is_regular_file(st)) return side.string() + " is not a plain file";
    }
    return {};
}

// ---- the back end ------------------------------------------------------------

class SqliteStore final : public StoreBackend {
  public:
    // Takes over an opened store whose journals have been replayed. Numbering goes on after
    // `applied`, which also counts as already committed.
    SqliteStore(fs::path path, std::unique_ptr<Database> db, StoreWriteMode mode, uint64_t applied,
                JournalLock lock)
        : path_(std::move(path)),
          db_(std::move(db)),
          mode_(mode),
          nextSeq_(applied + 1),
          committed_(applied),
          lock_(std::move(lock)) {
        const std::vector<fs::path> files = storeSideFiles(path_);
        for (size_t i = 0; i < 2; ++i) journals_[i].path = files[i];
        journals_[0].fd = lock_.fd;  // owned by lock_
        // Started last because the loop uses the mutex, the queue and the journal state's
        // counterparts at once. In synchronous mode there is no thread, and the caller's thread
        // does the database work.
        if (mode_ == StoreWriteMode::Background) writer_ = std::thread([this] { writerLoop(); });
    }

    ~SqliteStore() override {
        if (writer_.joinable()) {
            {
                // Set under the mutex so that the writer cannot miss it between its check and its
                // wait. It then skips the interval, applies what is queued and returns; if that
                // commit fails it does not try again.
                std::lock_guard lock(mutex_);
                stop_ = true;
            }
            wake_.notify_all();
            writer_.join();
        }
        // After the join no more commits can happen, so the committed number is final.
        tidyJournals(true);
        // Empty journals go; the first one while still locked, so no other
        // copy can have started on it in between.
        for (int i = 1; i >= 0; --i) {
            Journal& j = journals_[i];
            std::error_code ec;
            // A journal that still holds uncommitted frames has a size above 0 and stays for the
            // next open to replay.
            if (j.size == 0) fs::remove(j.path, ec);
            if (i == 1 && j.fd >= 0) ::close(j.fd);
        }
    }

    void commit(StoreBatch batch) override {
        if (dead_.load(std::memory_order_acquire)) return;
        JournalRecord frame{nextSeq_++, std::move(batch)};
        if (mode_ == StoreWriteMode::Synchronous) {
            // Frames from a failed commit go in front of the new one, so changes reach the table
            // in order and no number is missing. finish puts them all back into `carry_` if this
            // try fails too.
            std::vector<JournalRecord> frames = std::move(carry_);
            carry_.clear();
            frames.push_back(std::move(frame));
            const int rc = db_->applyAll(frames);
            finish(std::move(frames), rc);
            return;
        }
        // Done before the writer can see the frame, so a process killed after a successful write
        // leaves it for replay. It also sets the journal's last number before the writer can
        // commit that frame.
        appendToJournal(frame);
        bool wasEmpty = false;
        {
            std::lock_guard lock(mutex_);
            // One wake-up is enough when the queue stops being empty. With frames already waiting,
            // the writer is either busy or sleeping until its next commit is due.
            wasEmpty = queue_.empty();
            queue_.push_back(std::move(frame));
        }
        if (wasEmpty) wake_.notify_one();
        tidyJournals(false);
    }

    // Forces out what is pending. In the background case the waiter count makes the writer skip
    // its interval, and the wait also ends when an attempt fails, so a full disk cannot hang the
    // caller.
    void flush() override {
        if (mode_ == StoreWriteMode::Synchronous) {
            if (!carry_.empty()) {
                std::vector<JournalRecord> frames = std::move(carry_);
                carry_.clear();
                const int rc = db_->applyAll(frames);
                finish(std::move(frames), rc);
            }
            return;
        }
        {
            std::unique_lock lock(mutex_);
            ++flushWaiters_;
            wake_.notify_all();
            // `applying_` is part of the test because the queue is swapped out during a
            // transaction and looks empty before the frames are in the database.
            idle_.wait(lock, [this] {
                return dead_ || (queue_.empty() && !applying_ && (carry_.empty() || lastFailed_));
            });
            --flushWaiters_;
        }
        tidyJournals(false);
    }

    // Emptying the list under the lock hands each report out once, whichever thread added it.
    std::vector<Report> takeReports() override {
        std::lock_guard lock(mutex_);
        std::vector<Report> out = std::move(reports_);
        reports_.clear();
        return out;
    }

  private:
    struct Journal {
        fs::path path;
        int fd = -1;
        uint64_t size = 0;
        // Frames are appended in rising order, so once this one is committed the whole file is.
        uint64_t last = 0;  // number of the last frame in it
    };

    // Main thread: one write(2) per frame puts it in the operating system's
    // hands, which is all a killed process needs.
    void appendToJournal(const JournalRecord& frame) {
        // After one failed write the journal stays off for the rest of the run. Frames written
        // after the hole would be of no use, as replay stops at a missing number.
        if (journalBroken_) return;
        Journal& j = journals_[current_];
        if (j.fd < 0) {
            j.fd = ::open(j.path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC,
                          0644);
            if (j.fd < 0) return journalFailed(j, errno);
            // The second file is opened on first use and may still have old contents, since replay
            // ignores a failure to remove it. Old frames must not stand in front of new ones.
            if (::ftruncate(j.fd, 0) != 0) return journalFailed(j, errno);
        }
        encodeRecord(buffer_, frame.seq, frame.changes);
        size_t done = 0;
        // write may take only part of the record, so the loop goes on from `done`, and a call
        // broken off by a signal is repeated. A record cut short by an error fails its checks in
        // readJournal and ends the journal there.
        while (done < buffer_.size()) {
            const ssize_t n = ::write(j.fd, buffer_.data() + done, buffer_.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return journalFailed(j, n < 0 ? errno : ENOSPC);
            done += static_cast<size_t>(n);
        }
        j.size += buffer_.size();
        j.last = frame.seq;
    }

    // Takes the mutex itself, so it must not be called with the mutex held.
    void journalFailed(Journal& j, int error) {
        journalBroken_ = true;
        std::lock_guard lock(mutex_);
        reports_.push_back({"saved progress: cannot write " + j.path.string() + " (" +
                                std::string(strerror(error)) + "); progress still reaches " +
                                path_.string() +
                                " about once a second, but a crash may lose that second",
                            false});
    }

    // Main thread: empties a journal file whose frames are all in the database.
    void tidyJournals(bool all) {
        // Pairs with the release store in finishLocked, so a frame counted here has been through
        // COMMIT. With 40 committed, a journal ending at frame 38 is emptied, while one ending at
        // 41 is kept whole.
        const uint64_t committed = committed_.load(std::memory_order_acquire);
        for (Journal& j : journals_) {
            if (j.fd < 0 || j.size == 0 || j.last > committed) continue;
            if (::ftruncate(j.fd, 0) == 0) {
                j.size = 0;
                j.last = 0;
            }
        }
        if (all) return;
        Journal& other = journals_[1 - current_];
        // The switch waits until the other file is empty. If the writer lags and both hold
        // uncommitted frames, the current one keeps growing past the limit.
        if (journals_[current_].size > kJournalRotateBytes && other.size == 0) {
            current_ = 1 - current_;
        }
    }

    // Runs on the writer thread and holds the mutex except while waiting and during applyAll. Each
    // turn starts by judging the state afresh, so early or spurious wake-ups do no harm.
    void writerLoop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            // Failed frames alone are no work until the retry pause has cleared `lastFailed_`. A
            // newly queued frame is, and the failed ones then go along with it.
            const bool work = !dead_ && (!queue_.empty() || (!carry_.empty() && !lastFailed_));
            if (!work) {
                // Wakes a waiting flush each time the work runs out, including after a failed
                // commit and before the thread ends.
                idle_.notify_all();
                if (stop_) return;
                if (!carry_.empty() && lastFailed_ && !dead_) {
                    // Retry the failed frames later; a flush does not wait for that.
                    if (wake_.wait_until(lock, nextCommit_) == std::cv_status::timeout) {
                        lastFailed_ = false;
                    }
                } else {
                    wake_.wait(lock);
                }
                continue;
            }
            const bool hurry = stop_ || flushWaiters_ > 0;
            if (!hurry && std::chrono::steady_clock::now() < nextCommit_) {
                // Frames queued during this sleep join the same transaction. Going back to the top
                // lets a flush or a stop cut the wait short.
                wake_.wait_until(lock, nextCommit_);
                continue;
            }
            // Swapped out, not copied: the main thread must never wait on
            // this lock for longer than a push.
            std::vector<JournalRecord> frames;
            frames.swap(queue_);
            std::vector<JournalRecord> retried;
            retried.swap(carry_);
            applying_ = true;
            lock.unlock();
            // Carried frames are older than the queued ones and must go first: 5 and 6 carried
            // with 7 queued gives 5, 6, 7. applyAll takes the last number as the applied one, and
            // later values have to win.
            if (!retried.empty()) {
                std::move(frames.begin(), frames.end(), std::back_inserter(retried));
                frames.swap(retried);
            }
            // Runs without the mutex so that commits on the main thread can go on queueing. In
            // this mode only the writer uses the database once it has started.
            const int rc = db_->applyAll(frames);
            lock.lock();
            applying_ = false;
            // Counted from the end of the commit, and after a failure too, so this also spaces out
            // the retries.
            nextCommit_ = std::chrono::steady_clock::now() + kCommitInterval;
            finishLocked(std::move(frames), rc);
        }
    }

    void finish(std::vector<JournalRecord> frames, int rc) {
        std::lock_guard lock(mutex_);
        finishLocked(std::move(frames), rc);
    }

    // The caller holds the mutex and `frames` must not be empty, since the last one supplies the
    // committed number.
    void finishLocked(std::vector<JournalRecord> frames, int rc) {
        if (rc == SQLITE_OK) {
            committed_.store(frames.back().seq, std::memory_order_release);
            failing_ = false;
            lastFailed_ = false;
            return;
        }
        // Final for this run: `dead_` is not cleared again, so commit returns early and a waiting
        // flush is let go.
        if (isBusy(rc)) {
            // The frames stay in the journal, so the next run still gets them.
            dead_ = true;
            queue_.clear();
            reports_.push_back({"saved progress: " + path_.string() +
                                    " is in use by another program (" + db_->error() +
                                    "); progress from now on is kept in memory only",
                                true});
            return;
        }
        // The frames keep their numbers for the next try. Both callers emptied `carry_`
        // beforehand, so nothing is overwritten.
        carry_ = std::move(frames);
        lastFailed_ = true;
        // `failing_` limits the log to one report per run of failures and falls only on success,
        // whereas `lastFailed_` is cleared before each timed retry.
        if (!failing_) {
            failing_ = true;
            reports_.push_back({"saved progress: could not save to " + path_.string() + " (" +
                                    db_->error() +
                                    "); values are kept for this run and tried again, and "
                                    "further failures are not logged until a write succeeds",
                                false});
        }
    }

    const fs::path path_;
    const std::unique_ptr<Database> db_;
    const StoreWriteMode mode_;

    // Main thread only.
    uint64_t nextSeq_;
    Journal journals_[2];
    // Index of the journal that takes new frames; 1 - current_ is the other one, so there have to
    // be exactly two.
    int current_ = 0;
    bool journalBroken_ = false;
    std::string buffer_;

    // Shared with the writer, under the mutex.
    std::mutex mutex_;
    std::condition_variable wake_;  // work for the writer
    std::condition_variable idle_;  // the writer has nothing left
    std::vector<JournalRecord> queue_;
    std::vector<JournalRecord> carry_;  // frames whose commit failed, tried again
    std::vector<Report> reports_;
    bool stop_ = false;
    bool applying_ = false;
    bool failing_ = false;
    bool lastFailed_ = false;
    int flushWaiters_ = 0;
    // Atomic because commit reads it without taking the mutex.
    std::atomic<bool> dead_{false};
    // Frames up to and including this number are in the database.
    std::atomic<uint64_t> committed_;
    std::chrono::steady_clock::time_point nextCommit_{};
    JournalLock lock_;
    // Destroying a thread that is still joinable ends the program, so the destructor joins it
    // first.
    std::thread writer_;
};

}  // namespace

// The order counts: the first file carries the lock and is only truncated by replay, while the
// second is removed.
std::vector<fs::path> storeSideFiles(const fs::path& path) {
    return {path.string() + "-frames-1", path.string() + "-frames-2"};
}

SqliteOpening openSqliteStore(const fs::path& path, StoreWriteMode mode) {
    SqliteOpening out;
    std::error_code ec;
    // An error here is not checked, because tryOpen then fails as well and its reason reaches the
    // log.
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    const std::string memoryOnly = "; progress of this run is kept in memory only";

    // Turns a good attempt into the result by moving its values, notes, database and lock out, so
    // `a` is spent afterwards. The backend is set nowhere else; on the other paths it stays unset.
    auto adopt = [&](Attempt& a) {
        for (const std::string& key : a.skipped) {
            out.lines.push_back("saved progress: key " + escapedForLog(key) + " in " +
                                path.string() +
                                " holds a value of an unknown type; it reads as absent");
        }
        if (a.journal != "wal") {
            out.lines.push_back("saved progress: " + path.string() +
                                " cannot use a write-ahead journal; journal mode is '" + a.journal +
                                "'");
        }
        std::move(a.notes.begin(), a.notes.end(), std::back_inserter(out.lines));
        out.values.assign(std::make_move_iterator(a.values.begin()),
                          std::make_move_iterator(a.values.end()));
        out.backend = std::make_unique<SqliteStore>(path, std::move(a.db), mode, a.applied,
                                                    std::move(a.lock));
    };

    // A link or a folder where the store's journals go could send the game's
    // writes elsewhere; the store itself may be fine, so it is left alone.
    if (const std::string side = sideFileProblem(path); !side.empty()) {
        out.lines.push_back("saved progress: cannot use " + path.string() + ": " + side +
                            " where the store keeps its journal; remove it" + memoryOnly);
        return out;
    }

    Attempt first = tryOpen(path);
    if (first.verdict == Verdict::Good) {
        adopt(first);
        out.result = OpenResult::Opened;
        return out;
    }
    if (first.verdict == Verdict::Busy) {
        out.lines.push_back("saved progress: " + path.string() + " is in use by another program (" +
                            first.reason + ")" + memoryOnly);
        return out;
    }
    // Opening asks SQLite to create a missing file, so if there is still none, creating it is what
    // failed.
    if (!fs::exists(fs::symlink_status(path, ec))) {
        out.lines.push_back("saved progress: cannot create " + path.string() + " (" + first.reason +
                            ")" + memoryOnly);
        return out;
    }
    if (first.verdict == Verdict::Unusable) {
        out.lines.push_back("saved progress: cannot open " + path.string() + " (" + first.reason +
                            "); it is left as it is" + memoryOnly);
        return out;
    }

    // Only a Bad verdict for something that exists gets this far. The new name is in the same
    // folder, and asideName has checked that it is free, as rename would replace a file already
    // there.
    const fs::path aside = asideName(path);
    fs::rename(path, aside, ec);
    if (ec) {
        out.lines.push_back("saved progress: " + path.string() + " is not a valid store (" +
                            first.reason + ") and could not be moved aside (" + ec.message() + ")" +
                            memoryOnly);
        return out;
    }
    // The journal files belong to the old file; a fresh store must not replay them.
    std::vector<fs::path> sides = storeSideFiles(path);
    sides.insert(sides.begin(), {path.string() + "-wal", path.string() + "-shm"});
    for (const fs::path& side : sides) {
        if (fs::exists(fs::symlink_status(side, ec))) {
            // Keeps the suffix behind the new name, so "progress.db-wal" becomes
            // "progress.db.unreadable-20250104-153012-wal". SQLite can still find the log beside
            // the old database, and the fresh one does not meet it.
            fs::rename(side, aside.string() + side.string().substr(path.string().size()), ec);
        }
    }

    // Tried just once more; a second failure leaves this run without a backend.
    Attempt fresh = tryOpen(path);
    if (fresh.verdict != Verdict::Good) {
        out.lines.push_back("saved progress: " + path.string() + " is not a valid store (" +
                            first.reason + "), moved it to " + aside.string() +
                            ", and a fresh store could not be made (" + fresh.reason + ")" +
                            memoryOnly);
        return out;
    }
    adopt(fresh);
    out.lines.push_back("saved progress: " + path.string() + " is not a valid store (" +
                        first.reason + "); moved it to " + aside.string() + " and started fresh");
    // Tells the caller that the store works but began without the earlier progress.
    out.result = OpenResult::MovedAside;
    return out;
}

}  // namespace eng
