/*
 * Runs a scene's key-value store through its public calls and checks the values it returns, the
 * files it leaves and the lines it logs. Values set on a store reach the database through a frame
 * tick, a close or the end of the scene, and a later scene opens the same path to prove that they
 * came from disk. Plain SQLite calls and raw byte writes prepare states such as damage, foreign
 * rows and locks, or inspect the file from outside. A store must be closed or destroyed before
 * another one opens its file, because a live store on the same path makes the second open fail.
 */
#include "engine/services/key_value_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>

#include "temp_dir.h"
#include "tests/testing/headless.h"

namespace {

namespace fs = std::filesystem;
using eng::KeyValueStore;
using OpenResult = eng::KeyValueStore::OpenResult;

// A scene whose log lines are kept for the test to read.
struct LoggedScene {
    // Declared together with the lines its log fills, so that a test can compare the number and
    // the text of messages after each step.
    eng::Scene scene;
    std::vector<std::string> lines;
    LoggedScene() {
        // The sink captures this object's address, so a LoggedScene has to stay where it was
        // built. The view is copied into a string because the text behind it need not outlive the
        // call.
        scene.log().setSink([this](std::string_view l) { lines.emplace_back(l); });
    }
    KeyValueStore& store() { return scene.system<KeyValueStore>(); }
};

// Reads in binary so that the bytes compare exactly. A path that cannot be opened gives an empty
// string, the same result as an empty file.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces whatever the file held. The temporary stream closes at the end of the statement, so the
// bytes have been handed to the system before the function returns and a store may open the path
// at once.
void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// Plain SQL on a file, for setting up what the store itself never writes.
void exec(const fs::path& p, const std::string& sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but goes
    // on.
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    // The message is allocated by SQLite and must go back through its own free, which accepts the
    // null left by a successful run.
    sqlite3_free(error);
    sqlite3_close(db);
}

// Lists files and folders directly inside dir, without going deeper. Directory order is
// unspecified, so the sort is what lets callers compare the result with a fixed list.
std::vector<fs::path> filesIn(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// Works on a store that was not opened on any file, which is why persistent() is false while sets
// and gets still work.
TEST(KeyValueStore, AbsentKeysAndOtherTypesGiveTheCallersDefault) {
    testing_support::Headless h;
    auto& store = h.scene.system<KeyValueStore>();
    EXPECT_FALSE(store.persistent());
    EXPECT_EQ(store.getInt("none"), 0);
    EXPECT_EQ(store.getInt("none", 7), 7);
    EXPECT_EQ(store.getFloat("none", 1.5f), 1.5f);
    EXPECT_EQ(store.getString("none"), "");
    EXPECT_EQ(store.getString("none", "fallback"), "fallback");
    EXPECT_FALSE(store.hasKey("none"));

    store.setInt("n", 3);
    EXPECT_TRUE(store.hasKey("n"));
    // No conversion between types: the stored integer 3 is not read as 3.0 but counts as absent
    // for a float read, so the caller's 2.5 comes back.
    EXPECT_EQ(store.getFloat("n", 2.5f), 2.5f);
    EXPECT_EQ(store.getString("n", "d"), "d");
    store.setString("n", "text");  // a set replaces the type too
    EXPECT_EQ(store.getInt("n", -1), -1);
    EXPECT_EQ(store.getString("n"), "text");
}

TEST(KeyValueStore, ValuesRoundTripInMemoryAndThroughTheFile) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        std::string key;
        KeyValueStore::Value value;
    };
    // Keys must differ, since a repeated one would overwrite the earlier case. The values sit at
    // the edges of each type: "0042" would lose its zeros if it were turned into a number, and the
    // strings with an inner zero byte are given explicit lengths, 10 and 3, because a plain
    // literal would be cut at that byte.
    const std::vector<Case> cases = {
        {"Wood", int32_t{42}},
        {"int_min", std::numeric_limits<int32_t>::min()},
        {"int_max", std::numeric_limits<int32_t>::max()},
        {"PlayerX", -12.375f},
        {"tiny", std::numeric_limits<float>::denorm_min()},
        {"pi", 3.14159274f},
        {"inf", -inf},
        {"nan", nan},
        {"Cut Wood", std::string("isDone")},
        {"empty", std::string()},
        {"digits stay text", std::string("0042")},
        {"unicode", std::string("k\xc3\xa4se \xf0\x9f\x8e\xb2")},
        {std::string("nul\0inside", 10), std::string("a\0b", 3)},
        {"", int32_t{5}},
    };
    // Run once on the store that made the sets and once on a reopened one, so both the copy in
    // memory and the copy on disk answer the same questions.
    auto check = [&](const KeyValueStore& store) {
        for (const Case& c : cases) {
            SCOPED_TRACE("key '" + c.key + "'");
            ASSERT_TRUE(store.hasKey(c.key));
            if (const auto* i = std::get_if<int32_t>(&c.value)) {
                EXPECT_EQ(store.getInt(c.key, -1), *i);
            } else if (const auto* f = std::get_if<float>(&c.value)) {
                const float got = store.getFloat(c.key, 99.0f);
                // NaN compares unequal to itself, so equality would fail even for a correct round
                // trip.
                if (std::isnan(*f)) {
                    EXPECT_TRUE(std::isnan(got));
                } else {
                    EXPECT_EQ(got, *f);
                }
            } else {
                EXPECT_EQ(store.getString(c.key, "default"), std::get<std::string>(c.value));
                // Text made of digits is not parsed on an integer read: "0042" gives the default
                // -1, not 42.
                EXPECT_EQ(store.getInt(c.key, -1), -1);
            }
        }
    };

    testing_support::TempDir dir;
    // The "saves" folder does not exist yet, so open has to create the missing parent as well as
    // the file.
    const fs::path file = dir.path() / "saves" / "progress.db";
    {
        LoggedScene s;
        ASSERT_EQ(s.store().open(file), OpenResult::Opened);
        EXPECT_TRUE(s.store().persistent());
        for (const Case& c : cases) {
            if (const auto* i = std::get_if<int32_t>(&c.value)) s.store().setInt(c.key, *i);
            if (const auto* f = std::get_if<float>(&c.value)) s.store().setFloat(c.key, *f);
            if (const auto* t = std::get_if<std::string>(&c.value)) s.store().setString(c.key, *t);
        }
        // No tick and no close come before the block ends, so the second half of the test also
        // depends on the scene's destruction writing out pending values.
        check(s.store());
        EXPECT_TRUE(s.lines.empty());
    }
    LoggedScene again;
    ASSERT_EQ(again.store().open(file), OpenResult::Opened);
    check(again.store());
    EXPECT_TRUE(again.lines.empty());
}

TEST(KeyValueStore, DeleteAndClearLastAcrossReopen) {
    testing_support::TempDir dir;
    const fs::path file = dir.path() / "progress.db";
    {
        LoggedScene s;
        s.store().open(file);
        s.store().setInt("Tutorial_step_Cut Wood", 3);
        s.store().setInt("Coin", 10);
        s.store().deleteKey("Tutorial_step_Cut Wood");
        // Deleting a key that does not exist must leave the others alone; "Coin" is read back from
        // the file below.
        s.store().deleteKey("never written");
        EXPECT_FALSE(s.store().hasKey("Tutorial_step_Cut Wood"));
        EXPECT_EQ(s.store().getInt("Tutorial_step_Cut Wood", 9), 9);
    }
    {
        LoggedScene s;
        s.store().open(file);
        EXPECT_FALSE(s.store().hasKey("Tutorial_step_Cut Wood"));
        EXPECT_EQ(s.store().getInt("Coin"), 10);
        // The clear and the set after it wait to be written together, so their order matters: a
        // clear applied last would also wipe "Times", and the next open would find nothing.
        s.store().clear();
        EXPECT_FALSE(s.store().hasKey("Coin"));
        s.store().setInt("Times", 1);
    }
    LoggedScene s;
    s.store().open(file);
    EXPECT_FALSE(s.store().hasKey("Coin"));
    EXPECT_EQ(s.store().getInt("Times"), 1);
}

// An orderly quit waits for the writer: the file alone holds every value
// (read here with plain SQLite, no journal replay) and no journal is left.
TEST(KeyValueStore, CloseLeavesEverythingInTheFileAndNoJournal) {
    testing_support::TempDir dir;
    const fs::path file = dir.path() / "progress.db";
    LoggedScene s;
    ASSERT_EQ(s.store().open(file), OpenResult::Opened);
    // "Wood" is overwritten in each frame and ends at 29, while each frame also adds a key of its
    // own, which makes 30 of them. The query below checks both numbers.
    for (int frame = 0; frame < 30; ++frame) {
        s.store().setInt("Wood", frame);
        s.store().setString("frame " + std::to_string(frame), "seen");
        s.scene.tick(1.0f / 60.0f);
    }
    // No tick follows this set, so close itself has to write what is still waiting.
    s.store().setInt("set after the last frame", 1);
    s.store().close();
    // Equality with a one-element list also rules out any -wal, -shm or frame journal left beside
    // the database.
    EXPECT_EQ(filesIn(dir.path()), std::vector<fs::path>{file});

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // The pattern 'frame %' needs the text to start with "frame " and so does not count the key
    // 'set after the last frame', which would make the result 31.
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT (SELECT value FROM kv WHERE key = 'Wood'), "
                                 "(SELECT count(*) FROM kv WHERE key LIKE 'frame %'), "
                                 "(SELECT value FROM kv WHERE key = 'set after the last frame')",
                                 -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 29);
    EXPECT_EQ(sqlite3_column_int(st, 1), 30);
    EXPECT_EQ(sqlite3_column_int(st, 2), 1);
    sqlite3_finalize(st);
    sqlite3_close(db);
    EXPECT_TRUE(s.lines.empty());
}

TEST(KeyValueStore, QuotesAndSqlInKeysAndValuesAreStoredVerbatim) {
    // Each text is used both as a key and as a value. Between them they hold quotes that would end
    // an SQL literal, parameter markers that could be taken for bindings, and LIKE wildcards.
    const std::vector<std::string> texts = {
        "'; DROP TABLE kv; --",
        "Robert'); DELETE FROM kv WHERE ('1'='1",
        "a'b\"c`d",
        "?1 ?2 :name @x $y",
        "%_ \\ LIKE",
    };
    testing_support::TempDir dir;
    const fs::path file = dir.path() / "progress.db";
    {
        LoggedScene s;
        s.store().open(file);
        s.store().setInt("keep", 1);
        for (const std::string& t : texts) {
            s.store().setString(t, t);
            // t refers to an element of the vector, so subtracting the start of its data gives the
            // index that the reading loop uses. Iterating by copy would break this.
            s.store().setString("value of " + std::to_string(&t - texts.data()), t);
        }
        // Must be taken as a literal key that does not exist. Used as a LIKE pattern, "%" would
        // match every row and the reads below would find nothing.
        s.store().deleteKey("%");
    }
    LoggedScene s;
    ASSERT_EQ(s.store().open(file), OpenResult::Opened);
    EXPECT_EQ(s.store().getInt("keep"), 1);
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(s.store().getString(texts[i], "missing"), texts[i]);
        EXPECT_EQ(s.store().getString("value of " + std::to_string(i), "missing"), texts[i]);
    }
}

// Asks through a second connection while the store is still open. SQLite records WAL mode in the
// database file, so the other connection reports the mode the store has set.
TEST(KeyValueStore, FileUsesWriteAheadJournal) {
    testing_support::TempDir dir;
    const fs::path file = dir.path() / "progress.db";
    LoggedScene s;
    s.store().open(file);
    s.store().setInt("a", 1);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // The text belongs to the statement and is valid only until the next step or finalize, so it
    // is compared first.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// A child process sets values, completes a frame and dies without closing
// anything; the parent then finds every value of that frame. What the child
// set after its last frame may be lost, but the store still opens.
TEST(KeyValueStore, ValuesSurviveAnAbruptExitAfterTheirFrame) {
    for (const auto mode : {eng::StoreWriteMode::Background, eng::StoreWriteMode::Synchronous}) {
        for (const bool killed : {false, true}) {
            SCOPED_TRACE(std::string(killed ? "killed by SIGKILL" : "_exit after the frame") +
                         (mode == eng::StoreWriteMode::Background ? ", background writes"
                                                                  : ", synchronous writes"));
            testing_support::TempDir dir;
            const fs::path file = dir.path() / "progress.db";
            // The pipe tells the parent when the child has made its last set, so the kill cannot
            // arrive before the frame under test is complete.
            int ready[2];
            ASSERT_EQ(pipe(ready), 0);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            // The child builds its scene after the fork, because threads started earlier would not
            // exist in it. It must leave through _exit or the signal on each path; returning would
            // run the rest of the test program a second time. The codes 3, 4 and 5 tell which step
            // went wrong.
            if (child == 0) {
                close(ready[0]);
                // _exit and SIGKILL run no destructor: nothing is closed orderly.
                eng::Scene scene;
                auto& store = scene.system<KeyValueStore>();
                if (store.open(file, mode) != OpenResult::Opened) _exit(3);
                scene.tick(1.0f / 60.0f);
                for (int i = 0; i < 50; ++i) store.setInt("count_" + std::to_string(i), i);
                store.setFloat("PlayerX", 4.5f);
                store.setString("Cut Wood", "isDone");
                // Deleted in the same frame that set it, so the parent must find 49 of the 50
                // counters and get the default for count_7.
                store.deleteKey("count_7");
                scene.tick(1.0f / 60.0f);
                store.setString("after the last frame", "may be lost");
                if (!killed) _exit(0);
                const char byte = 1;
                if (write(ready[1], &byte, 1) != 1) _exit(4);
                // Sleeps with the store open until the parent's signal ends the process; the exit
                // below is reached only if pause returns.
                pause();
                _exit(5);
            }
            // With the parent's copy of the write end closed, a child that dies early makes the
            // read below return 0 and fail the test instead of blocking forever.
            close(ready[1]);
            if (killed) {
                char byte = 0;
                ASSERT_EQ(read(ready[0], &byte, 1), 1);
                kill(child, SIGKILL);
            }
            close(ready[0]);
            int status = 0;
            // The child must be gone before the file is opened again, since a living one could
            // still hold it and make that open fail.
            ASSERT_EQ(waitpid(child, &status, 0), child);
            if (killed) {
                ASSERT_TRUE(WIFSIGNALED(status));
            } else {
                ASSERT_TRUE(WIFEXITED(status));
                ASSERT_EQ(WEXITSTATUS(status), 0);
            }

            LoggedScene s;
            ASSERT_EQ(s.store().open(file), OpenResult::Opened);
            for (int i = 0; i < 50; ++i) {
                EXPECT_EQ(s.store().getInt("count_" + std::to_string(i), -1), i == 7 ? -1 : i);
            }
            EXPECT_EQ(s.store().getFloat("PlayerX"), 4.5f);
            EXPECT_EQ(s.store().getString("Cut Wood"), "isDone");
            EXPECT_TRUE(s.lines.empty());
        }
    }
}

TEST(KeyValueStore, FileThatIsNotAStoreIsMovedAsideAndPlayStartsFresh) {
    // Each case makes something at the store's path that exists but cannot serve as a store; the
    // checks after it are the same for all of them.
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"text, not a database",
         [](const fs::path& p) {
             writeFile(p, "this is not a database, just some words\n");
             writeFile(p.string() + "-wal", "stale journal");
         }},
        {"another program's database",
         [](const fs::path& p) { exec(p, "CREATE TABLE scores(name TEXT, points INTEGER);"); }},
        {"a store with a damaged page",
         [](const fs::path& p) {
             {
                 // The scene lives in an inner block so that the store is closed, and its rows are
                 // in the main file, before the bytes are read and damaged.
                 eng::Scene scene;
                 auto& store = scene.system<KeyValueStore>();
                 store.open(p);
                 for (int i = 0; i < 400; ++i) {
                     store.setString("key_" + std::to_string(i), std::string(40, 'v'));
                 }
             }
             std::string bytes = readFile(p);
             // More than 12288 bytes means that the range damaged next lies well inside the file.
             ASSERT_GT(bytes.size(), 3 * 4096u);
             // Overwrites bytes 4196 to 8191. With SQLite's default page size of 4096 this is the
             // second page, so the file header on the first page stays intact and the damage shows
             // only when the content is examined.
             for (size_t i = 4096 + 100; i < 2 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
             writeFile(p, bytes);
         }},
        {"a folder in the way", [](const fs::path& p) { fs::create_directories(p / "inside"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir dir;
        const fs::path file = dir.path() / "progress.db";
        c.make(file);
        // A folder has no bytes to compare, so it leaves this empty and the content check further
        // down is skipped.
        const std::string before = fs::is_regular_file(file) ? readFile(file) : "";

        LoggedScene s;
        ASSERT_EQ(s.store().open(file), OpenResult::MovedAside);
        ASSERT_EQ(s.lines.size(), 1u);
        const std::string& line = s.lines[0];
        EXPECT_NE(line.find(file.string() + " is not a valid store"), std::string::npos) << line;

        // The old file sits next to the new one under the name the line gives.
        fs::path aside;
        for (const fs::path& p : filesIn(dir.path())) {
            // The shortest such name; the journal moved with it has "-wal" added.
            if (p.filename().string().rfind("progress.db.unreadable-", 0) == 0 &&
                (aside.empty() || p.string().size() < aside.string().size())) {
                aside = p;
            }
        }
        ASSERT_FALSE(aside.empty());
        EXPECT_NE(line.find("moved it to " + aside.string()), std::string::npos) << line;
        if (!before.empty()) {
            // Moving aside must not alter the old file: a damaged save is kept byte for byte.
            EXPECT_EQ(readFile(aside), before);
        }
        if (fs::exists(aside.string() + "-wal")) {
            EXPECT_EQ(readFile(aside.string() + "-wal"), "stale journal");
        }

        EXPECT_TRUE(s.store().persistent());
        // In the damaged-page case this key was written before the damage, so the new store does
        // not take over rows from the old file.
        EXPECT_FALSE(s.store().hasKey("key_1"));
        s.store().setInt("Coin", 12);
        // Closes before the next open, because s is still alive and would otherwise hold the file.
        s.store().close();
        LoggedScene again;
        ASSERT_EQ(again.store().open(file), OpenResult::Opened);
        EXPECT_EQ(again.store().getInt("Coin"), 12);
        EXPECT_TRUE(again.lines.empty());
    }
}

// Both rounds run back to back, so a name built from the time in seconds alone would be the same
// twice and the second move would meet the first file.
TEST(KeyValueStore, SecondBreakInOneSecondGetsItsOwnAsideName) {
    testing_support::TempDir dir;
    const fs::path file = dir.path() / "progress.db";
    for (const char* junk : {"first junk", "second junk"}) {
        writeFile(file, junk);
        LoggedScene s;
        ASSERT_EQ(s.store().open(file), OpenResult::MovedAside);
    }
    std::vector<std::string> kept;
    for (const fs::path& p : filesIn(dir.path())) {
        // Keeps only the files that were moved aside, leaving out the live store and any journal
        // or shared-memory file next to either.
        if (p.filename() != "progress.db" && fs::is_regular_file(p) &&
            p.filename().string().find("-wal") == std::string::npos &&
            p.filename().string().find("-shm") == std::string::npos) {
            kept.push_back(readFile(p));
        }
    }
    // Directory order follows the aside names, so the contents are sorted to compare them
    // whichever name came first.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first junk", "second junk"}));
}

// SQLite takes a file of zero bytes as an empty database, so there is nothing to move aside and
// nothing to report.
TEST(KeyValueStore, EmptyFileIsAcceptedAsANewStore) {
    testing_support::TempDir dir;
    const fs::path file = dir.path() / "progress.db";
    writeFile(file, "");
    LoggedScene s;
    EXPECT_EQ(s.store().open(file), OpenResult::Opened);
    EXPECT_TRUE(s.lines.empty());
    // the file, its -wal and -shm, and the first frame journal
    EXPECT_EQ(filesIn(dir.path()).size(), 4u);
}

TEST(KeyValueStore, UnusablePlaceKeepsProgressInMemoryAndSaysWhere) {
    testing_support::TempDir dir;
    // A regular file stands where the path needs a folder, so the parent cannot be created. The
    // last check makes sure that this file was not replaced to make room.
    writeFile(dir.path() / "plain_file", "x");
    const fs::path file = dir.path() / "plain_file" / "progress.db";
    LoggedScene s;
    EXPECT_EQ(s.store().open(file), OpenResult::Unavailable);
    ASSERT_EQ(s.lines.size(), 1u);
    EXPECT_NE(s.lines[0].find("cannot create " + file.string()), std::string::npos) << s.lines[0];
    EXPECT_FALSE(s.store().persistent());
    s.store().setInt("Coin", 3);
    EXPECT_EQ(s.store().getInt("Coin"), 3);
    EXPECT_EQ(readFile(dir.path() / "plain_file"), "x");
}

TEST(KeyValueStore, StoreInUseByAnotherProgramIsNeverMovedAside) {
    testing_support::TempDir dir;
    const fs::path file = dir.path() / "progress.db";
    {
        LoggedScene s;
        s.store().open(file);
        s.store().setInt("Coin", 8);
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // The transaction takes the lock, and the exclusive locking mode keeps it until the connection
    // closes, so the open below meets a busy file however long it waits.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    {
        LoggedScene s;
        EXPECT_EQ(s.store().open(file), OpenResult::Unavailable);
        ASSERT_EQ(s.lines.size(), 1u);
        EXPECT_NE(s.lines[0].find("in use by another program"), std::string::npos) << s.lines[0];
    }
    // In exclusive locking mode the commit alone does not free the file; closing the connection
    // does, and only then can the last open succeed.
    sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // A busy file says nothing about whether its content is valid, so it must still be at its own
    // path.
    for (const fs::path& p : filesIn(dir.path())) {
        EXPECT_EQ(p.filename().string().find("unreadable"), std::string::npos) << p;
    }
    LoggedScene s;
    ASSERT_EQ(s.store().open(file), OpenResult::Opened);
    EXPECT_EQ(s.store().getInt("Coin"), 8);
}

// Another program takes the store after it was opened: the first failed
// commit says so once and the run goes on in memory, without trying (and
// waiting on) the file again. What was committed before stays in the file.
TEST(KeyValueStore, StoreLockedDuringPlayGoesOnInMemoryAfterOneLine) {
    for (const auto mode : {eng::StoreWriteMode::Background, eng::StoreWriteMode::Synchronous}) {
        SCOPED_TRACE(mode == eng::StoreWriteMode::Background ? "background" : "synchronous");
        testing_support::TempDir dir;
        const fs::path file = dir.path() / "progress.db";
        LoggedScene s;
        ASSERT_EQ(s.store().open(file, mode), OpenResult::Opened);
        s.store().setInt("Coin", 8);
        s.scene.tick(1.0f / 60.0f);
        // Closing and reopening puts "Coin" in the database file itself before the other
        // connection takes the write lock, so the final check does not depend on a journal.
        s.store().close();
        ASSERT_EQ(s.store().open(file, mode), OpenResult::Opened);

        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
        // A writer that never finishes, as another program holding the file would be.
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO kv VALUES('other', 1);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // Frames go on; the background writer notices within its first commit.
        for (int frame = 0; frame < 600 && s.store().persistent(); ++frame) {
            s.store().setInt("Wood", frame);
            s.scene.tick(1.0f / 60.0f);
            if (mode == eng::StoreWriteMode::Background) usleep(10000);
        }
        EXPECT_FALSE(s.store().persistent());
        ASSERT_EQ(s.lines.size(), 1u);
        EXPECT_NE(s.lines[0].find(file.string() + " is in use by another program"),
                  std::string::npos)
            << s.lines[0];
        EXPECT_NE(s.lines[0].find("kept in memory only"), std::string::npos) << s.lines[0];
        for (int frame = 0; frame < 20; ++frame) {
            s.store().setInt("Wood", 1000 + frame);
            s.scene.tick(1.0f / 60.0f);
        }
        // The last set was 1000 + 19, so memory kept following the game after the file was given
        // up.
        EXPECT_EQ(s.store().getInt("Wood"), 1019);
        EXPECT_EQ(s.lines.size(), 1u);

        // Drops the uncommitted row 'other' and releases the write lock, so the reopened store
        // finds only what was committed earlier.
        sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        LoggedScene again;
        // s is still alive here, yet the open succeeds: a store that falls back to memory has to
        // let go of the file, not just stop writing to it.
        ASSERT_EQ(again.store().open(file), OpenResult::Opened);
        EXPECT_EQ(again.store().getInt("Coin"), 8);
    }
}

// A second copy of the game on the same save must neither write into the
// first one's journal nor replay it away: it plays in memory and says why.
TEST(KeyValueStore, SecondCopyOnTheSameSavePlaysInMemory) {
    testing_support::TempDir dir;
    const fs::path file = dir.path() / "progress.db";
    LoggedScene first;
    ASSERT_EQ(first.store().open(file), OpenResult::Opened);
    first.store().setInt("Coin", 1);
    first.scene.tick(1.0f / 60.0f);
    {
        LoggedScene second;
        EXPECT_EQ(second.store().open(file), OpenResult::Unavailable);
        ASSERT_EQ(second.lines.size(), 1u);
        EXPECT_NE(second.lines[0].find("another copy of the game"), std::string::npos)
            << second.lines[0];
        // Stays in the second scene's memory. The reopened store must find 1 for "Coin", not 99.
        second.store().setInt("Coin", 99);
        second.scene.tick(1.0f / 60.0f);
    }
    // The first copy has to keep writing normally after the second has come and gone, without a
    // message of its own.
    first.store().setInt("Wood", 2);
    first.scene.tick(1.0f / 60.0f);
    first.store().close();
    EXPECT_TRUE(first.lines.empty());

    LoggedScene again;
    ASSERT_EQ(again.store().open(file), OpenResult::Opened);
    EXPECT_EQ(again.store().getInt("Coin"), 1);
    EXPECT_EQ(again.store().getInt("Wood"), 2);
}

// A valid store that cannot be opened because of what stands beside it is
// never moved aside: the line says what is in the way.
TEST(KeyValueStore, ValidStoreWithALinkOrFolderBesideItIsLeftAlone) {
    struct Case {
        const char* suffix;
        bool folder;
        const char* said;
    };
    // The text in said is appended to the full path, so the line must name the entry in the way,
    // for example "progress.db-wal is a symbolic link", and not just the store.
    const Case cases[] = {
        {"-wal", false, "-wal is a symbolic link"},
        {"-shm", false, "-shm is a symbolic link"},
        {"-frames-1", false, "-frames-1 is a symbolic link"},
        {"-wal", true, "-wal is not a plain file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.suffix) + (c.folder ? " folder" : " link"));
        testing_support::TempDir dir;
        const fs::path file = dir.path() / "progress.db";
        {
            LoggedScene s;
            s.store().open(file);
            s.store().setInt("Coin", 8);
        }
        // Taken after the block has ended, when the store has finished writing, so any later
        // difference would come from the refused open.
        const std::string before = readFile(file);
        const fs::path side = file.string() + c.suffix;
        if (c.folder) {
            fs::create_directories(side);
        } else {
            // The target does not exist. Opening through the link for writing would create it,
            // which the check for "elsewhere" below would notice.
            fs::create_symlink(dir.path() / "elsewhere", side);
        }

        LoggedScene s;
        EXPECT_EQ(s.store().open(file), OpenResult::Unavailable);
        ASSERT_EQ(s.lines.size(), 1u);
        EXPECT_NE(s.lines[0].find(file.string() + c.said), std::string::npos) << s.lines[0];
        EXPECT_FALSE(s.store().persistent());
        for (const fs::path& p : filesIn(dir.path())) {
            EXPECT_EQ(p.filename().string().find("unreadable"), std::string::npos) << p;
        }
        EXPECT_EQ(readFile(file), before);
        EXPECT_FALSE(fs::exists(dir.path() / "elsewhere"));

        // Removes the link itself, not its target, or the folder. The store then opens with its
        // value, which shows that the neighbour was the only obstacle.
        fs::remove_all(side);
        LoggedScene again;
        ASSERT_EQ(again.store().open(file), OpenResult::Opened);
        EXPECT_EQ(again.store().getInt("Coin"), 8);
    }
}

TEST(KeyValueStore, TextInLogLinesIsEscaped) {
    // Valid UTF-8 passes through unchanged, while control characters, quotes, backslashes and
    // broken sequences are escaped. The bytes C2 9B are valid UTF-8 but encode a control
    // character, so both appear as hex. That literal is split in two because a hex escape would
    // otherwise swallow the digits of "31m".
    const std::pair<std::string, std::string> cases[] = {
        {"Coin", "'Coin'"},
        {"", "''"},
        {"line\nbreak\r\ttab", "'line\\nbreak\\r\\ttab'"},
        {"\x1b[2J\x1b]0;title\x07", "'\\x1B[2J\\x1B]0;title\\x07'"},
        {"it's a \\ path", "'it\\'s a \\\\ path'"},
        {"k\xc3\xa4se \xf0\x9f\x8e\xb2", "'k\xc3\xa4se \xf0\x9f\x8e\xb2'"},
        // C1 controls (CSI), stray bytes, overlong and cut sequences
        {"\xc2\x9b"
         "31m",
         "'\\xC2\\x9B31m'"},
        {"\xff\xfe", "'\\xFF\\xFE'"},
        {"\xc0\xaf", "'\\xC0\\xAF'"},
        {"cut \xe2\x82", "'cut \\xE2\\x82'"},
        {std::string("nul\0in", 6), "'nul\\x00in'"},
        {"\x7f", "'\\x7F'"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(eng::escapedForLog(text), expected);
    }
}

TEST(KeyValueStore, ValueOfAForeignTypeReadsAsAbsentWithAMessage) {
    testing_support::TempDir dir;
    const fs::path file = dir.path() / "progress.db";
    {
        LoggedScene s;
        s.store().open(file);
        s.store().setInt("Coin", 5);
    }
    // 'wide' holds 4294967296, which is 2 to the power 32 and does not fit an int32_t; cutting it
    // to 32 bits would give 0 instead of the default. The third key contains a real newline and
    // escape character, to check how keys are printed.
    exec(file,
         "INSERT INTO kv VALUES('blob', x'0102'), ('wide', 4294967296), "
         "('evil' || char(10) || char(27) || '[2J', x'00');");
    LoggedScene s;
    ASSERT_EQ(s.store().open(file), OpenResult::Opened);
    EXPECT_EQ(s.store().getInt("Coin"), 5);
    EXPECT_FALSE(s.store().hasKey("blob"));
    EXPECT_EQ(s.store().getInt("wide", -1), -1);
    // No call in this test asks for the third key, so its message has to come from opening the
    // store and not from a read.
    ASSERT_EQ(s.lines.size(), 3u);
    std::string all;
    for (const std::string& line : s.lines) {
        EXPECT_NE(line.find(file.string()), std::string::npos) << line;
        // Raw control characters from a key would let stored data break or restyle the log, so
        // each message must stay on a single line.
        EXPECT_EQ(line.find_first_of("\n\x1b"), std::string::npos) << line;
        all += line + "\n";
    }
    EXPECT_NE(all.find("key 'blob'"), std::string::npos) << all;
    EXPECT_NE(all.find("key 'wide'"), std::string::npos) << all;
    EXPECT_NE(all.find("key 'evil\\n\\x1B[2J'"), std::string::npos) << all;
}

// An empty component that gives the built scene something to hold; it does not touch the store.
class Saver : public eng::Component {};

TEST(KeyValueStore, ValuesSurviveASceneReload) {
    testing_support::Headless h;
    int builds = 0;
    // The builder runs once for the load and once more for the reload, so a count of 2 proves that
    // the scene was really rebuilt.
    h.load([&](eng::Scene& scene) {
        ++builds;
        scene.createObject("saver").addComponent<Saver>();
    });
    h.frame();
    auto& store = h.scene.system<KeyValueStore>();
    store.setInt("gameCounter", 1);
    h.scene.reload();
    h.frame();
    EXPECT_EQ(builds, 2);
    // The address is compared as well as the value: the reload keeps the same store object, so a
    // reference taken earlier stays usable.
    EXPECT_EQ(&h.scene.system<KeyValueStore>(), &store);
    EXPECT_EQ(store.getInt("gameCounter"), 1);
}

}  // namespace
