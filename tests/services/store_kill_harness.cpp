// Kills a process that writes saved progress at random moments and checks,
// after each kill, that the store opens and holds exactly what the process
// had acknowledged.
//
// The child plays a deterministic stream of frames: frame f makes a few sets,
// deletes and now and then a clear, all drawn from a generator seeded by
// (seed, f), records f under "frame" and completes the frame with a scene
// tick. Only then does it write f to its stdout: that frame is acknowledged.
// After the kill the parent opens a copy of the files (so the next child still
// finds the journal as the killed one left it, and replays it itself), reads
// "frame" = M, requires last acknowledged <= M <= last acknowledged + 1 (the
// frame after the last acknowledgement may have completed unreported), and
// compares every key with a model that played frames up to M.
//
//   store_kill_harness --kills N [--seed S] [--max-delay-ms D] [--dir FOLDER]
//   store_kill_harness --child FILE SEED     (what the parent runs)
//   store_kill_harness --check FILE [KEY]   (a store some other process left:
//       it must open without a word and pass SQLite's integrity check; prints
//       KEY's integer value, for scripts that watch a counter)

#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/services/key_value_store.h"

namespace {

namespace fs = std::filesystem;
using eng::KeyValueStore;
using eng::StoreValue;

constexpr int kKeys = 300;

std::string keyName(uint64_t n) {
    return "key_" + std::to_string(n);
}

// Plays frame `f` on anything with the store's setters: the store itself in
// the child, the model in the parent.
template <class Target>
void playFrame(Target& t, uint64_t seed, int32_t f) {
    std::mt19937_64 rng(seed * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(f));
    const int changes = 1 + static_cast<int>(rng() % 6);
    for (int i = 0; i < changes; ++i) {
        const uint64_t r = rng() % 1000;
        const std::string key = keyName(rng() % kKeys);
        if (r < 700) {
            t.setInt(key, static_cast<int32_t>(rng()));
        } else if (r < 820) {
            t.setString(key, "text of frame " + std::to_string(f));
        } else if (r < 920) {
            t.setFloat(key, static_cast<float>(f) * 0.5f);
        } else if (r < 998) {
            t.deleteKey(key);
        } else {
            t.clear();
        }
    }
    t.setInt("frame", f);
}

struct Model {
    std::map<std::string, StoreValue> values;
    void setInt(const std::string& k, int32_t v) { values[k] = v; }
    void setFloat(const std::string& k, float v) { values[k] = v; }
    void setString(const std::string& k, const std::string& v) { values[k] = v; }
    void deleteKey(const std::string& k) { values.erase(k); }
    void clear() { values.clear(); }
};

int runChild(const fs::path& file, uint64_t seed) {
    eng::Scene scene;
    scene.log().setQuiet(true);
    auto& store = scene.system<KeyValueStore>();
    if (store.open(file) != KeyValueStore::OpenResult::Opened) return 3;
    for (int32_t f = store.getInt("frame") + 1;; ++f) {
        playFrame(store, seed, f);
        scene.tick(1.0f / 60.0f);
        const int64_t ack = f;
        if (write(STDOUT_FILENO, &ack, sizeof ack) != sizeof ack) return 4;
    }
}

const char* const kStoreSuffixes[] = {"", "-wal", "-shm", "-frames-1", "-frames-2"};

std::string describe(const std::optional<StoreValue>& v) {
    if (!v) return "absent";
    if (const auto* i = std::get_if<int32_t>(&*v)) return "int " + std::to_string(*i);
    if (const auto* f = std::get_if<float>(&*v)) return "float " + std::to_string(*f);
    return "string '" + std::get<std::string>(*v) + "'";
}

std::optional<StoreValue> read(const KeyValueStore& s, const std::string& key) {
    if (!s.hasKey(key)) return std::nullopt;
    // A key of another type gives the fallback, so two fallbacks tell the type.
    if (s.getInt(key, 1) == s.getInt(key, 2)) return StoreValue(s.getInt(key));
    if (s.getFloat(key, 1) == s.getFloat(key, 2)) return StoreValue(s.getFloat(key));
    return StoreValue(s.getString(key));
}

std::string integrity(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
}

struct Options {
    int kills = 10;
    uint64_t seed = 1;
    int maxDelayMs = 1500;
    fs::path dir;
};

int runParent(const Options& o) {
    fs::path dir = o.dir;
    bool removeDir = false;
    if (dir.empty()) {
        std::string pattern = (fs::temp_directory_path() / "stepstone-kill-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "store_kill_harness: cannot make a temporary folder\n");
            return 2;
        }
        dir = pattern;
        removeDir = true;
    }
    fs::create_directories(dir);
    const fs::path file = dir / "progress.db";
    const fs::path checkDir = dir / "check";
    const std::string self = fs::read_symlink("/proc/self/exe").string();

    std::mt19937_64 rng(o.seed);
    Model model;
    int32_t modelFrame = 0;
    int survived = 0;
    int earlyKills = 0;
    for (int kill = 1; kill <= o.kills; ++kill) {
        int fds[2];
        if (pipe(fds) != 0) return 2;
        const pid_t child = fork();
        if (child < 0) return 2;
        if (child == 0) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            const std::string seed = std::to_string(o.seed);
            execl(self.c_str(), self.c_str(), "--child", file.c_str(), seed.c_str(), nullptr);
            _exit(127);
        }
        close(fds[1]);
        // Some kills land while the child opens the store and replays the
        // journal its predecessor left; the rest anywhere in its play.
        const bool early = rng() % 7 == 0;
        const int delayUs = early ? static_cast<int>(rng() % 20000)
                                  : static_cast<int>(rng() % (o.maxDelayMs * 1000 + 1));
        earlyKills += early;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(delayUs);
        int64_t lastAck = 0;
        std::vector<char> bytes;
        auto drain = [&](int timeoutMs) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, timeoutMs) <= 0) return true;
            char buf[4096];
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0) return false;
            bytes.insert(bytes.end(), buf, buf + n);
            const size_t whole = bytes.size() / 8 * 8;
            if (whole >= 8) std::memcpy(&lastAck, bytes.data() + whole - 8, 8);
            bytes.erase(bytes.begin(), bytes.begin() + static_cast<long>(whole));
            return true;
        };
        while (std::chrono::steady_clock::now() < deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (!drain(static_cast<int>(std::max<long>(0, left.count())))) break;
        }
        ::kill(child, SIGKILL);
        while (drain(1000)) {
        }
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFEXITED(status)) {
            std::fprintf(stderr, "kill %d: the child ended on its own with status %d\n", kill,
                         WEXITSTATUS(status));
            continue;
        }

        std::error_code ec;
        fs::remove_all(checkDir, ec);
        fs::create_directories(checkDir);
        for (const std::string suffix : kStoreSuffixes) {
            const fs::path from = file.string() + suffix;
            if (fs::exists(from)) fs::copy_file(from, checkDir / ("progress.db" + suffix));
        }

        std::vector<std::string> problems;
        eng::Scene scene;
        std::vector<std::string> lines;
        scene.log().setSink([&](std::string_view l) { lines.emplace_back(l); });
        auto& store = scene.system<KeyValueStore>();
        const auto opened = store.open(checkDir / "progress.db");
        if (opened != KeyValueStore::OpenResult::Opened) problems.push_back("did not open");
        for (const std::string& l : lines) problems.push_back("said: " + l);
        const int32_t stored = store.getInt("frame");
        const int64_t floor = std::max<int64_t>(lastAck, modelFrame);
        if (stored < floor || stored > floor + 1) {
            problems.push_back("holds frame " + std::to_string(stored) +
                               ", but the child acknowledged frame " + std::to_string(lastAck));
        } else {
            while (modelFrame < stored) playFrame(model, o.seed, ++modelFrame);
            int wrong = 0;
            for (int k = 0; k <= kKeys; ++k) {
                const std::string key = k == kKeys ? "frame" : keyName(static_cast<uint64_t>(k));
                const auto it = model.values.find(key);
                const std::optional<StoreValue> want =
                    it == model.values.end() ? std::nullopt : std::optional<StoreValue>(it->second);
                const std::optional<StoreValue> got = read(store, key);
                if (describe(want) != describe(got) && wrong++ < 5) {
                    problems.push_back(key + " is " + describe(got) + ", expected " +
                                       describe(want));
                }
            }
            if (wrong > 5) problems.push_back(std::to_string(wrong - 5) + " more keys differ");
        }
        store.close();
        if (const std::string check = integrity(checkDir / "progress.db"); check != "ok") {
            problems.push_back("integrity check: " + check);
        }
        if (problems.empty()) {
            ++survived;
        } else {
            std::fprintf(stderr, "kill %d after %d us (acknowledged frame %lld):\n", kill, delayUs,
                         static_cast<long long>(lastAck));
            for (const std::string& p : problems) std::fprintf(stderr, "  %s\n", p.c_str());
            break;  // the model no longer matches the file, so later checks would mislead
        }
    }
    std::printf(
        "store kill test: survived %d of %d kills (%d while opening, %d frames "
        "played in all, seed %llu)\n",
        survived, o.kills, earlyKills, modelFrame, static_cast<unsigned long long>(o.seed));
    if (removeDir) {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    return survived == o.kills ? 0 : 1;
}

int runCheck(const fs::path& file, const char* key) {
    int problems = 0;
    {
        eng::Scene scene;
        std::vector<std::string> lines;
        scene.log().setSink([&](std::string_view l) { lines.emplace_back(l); });
        auto& store = scene.system<KeyValueStore>();
        if (store.open(file) != KeyValueStore::OpenResult::Opened) {
            std::fprintf(stderr, "%s did not open\n", file.c_str());
            ++problems;
        }
        for (const std::string& l : lines) {
            std::fprintf(stderr, "said: %s\n", l.c_str());
            ++problems;
        }
        if (key) std::printf("%d\n", store.getInt(key));
    }
    if (const std::string check = integrity(file); check != "ok") {
        std::fprintf(stderr, "integrity check of %s: %s\n", file.c_str(), check.c_str());
        ++problems;
    }
    return problems == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) {
        return runChild(argv[2], std::strtoull(argv[3], nullptr, 10));
    }
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--check") == 0) {
        return runCheck(argv[2], argc == 4 ? argv[3] : nullptr);
    }
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const char* value = argv[i + 1];
        if (flag == "--kills") {
            o.kills = std::atoi(value);
        } else if (flag == "--seed") {
            o.seed = std::strtoull(value, nullptr, 10);
        } else if (flag == "--max-delay-ms") {
            o.maxDelayMs = std::atoi(value);
        } else if (flag == "--dir") {
            o.dir = value;
        } else {
            std::fprintf(stderr,
                         "usage: store_kill_harness --kills N [--seed S] "
                         "[--max-delay-ms D] [--dir FOLDER]\n");
            return 2;
        }
    }
    if (argc % 2 == 0 || o.kills < 1 || o.maxDelayMs < 0) {
        std::fprintf(stderr,
                     "usage: store_kill_harness --kills N [--seed S] "
                     "[--max-delay-ms D] [--dir FOLDER]\n");
        return 2;
    }
    return runParent(o);
}
