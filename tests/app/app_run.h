/*
 * Gives each test a scratch folder, wiped before it starts and removed when it ends. run() builds
 * one shell command, waits for it and collects the exit status and both output streams through
 * files in that folder. Data the program saves there stays for later runs in the same test, while
 * each run overwrites the captured output.
 */
#pragma once

// Runs the `stepstone` executable as a user would, with a home and data folder
// of its own and no display.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/platform/offscreen_context.h"

namespace fs = std::filesystem;

namespace app_test {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// A file that can't be opened reads as an empty string, with no error.
inline std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Counts newlines, so a last line without one is left out: "a\nb" gives 1.
inline int lineCount(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

class Stepstone : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and test name keep tests running side by side out of each other's
        // folders.
        dir = fs::temp_directory_path() /
              ("stepstone-cli-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "home");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the program with a home and data folder of its own and no display.
    Outcome run(const std::string& args, const std::string& env = "") const {
        const fs::path out = dir / "stdout.txt";
        const fs::path err = dir / "stderr.txt";
        // Paths are quoted here, but `args` and `env` go in raw, so callers quote their own
        // values. `env` follows the defaults and can therefore override them.
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER HOME='" +
                                    (dir / "home").string() + "' XDG_DATA_HOME='" +
                                    (dir / "data").string() + "' " + env + " '" + STEPSTONE_BINARY +
                                    "' " + args + " >'" + out.string() + "' 2>'" + err.string() +
                                    "'";
        const int raw = std::system(command.c_str());
        Outcome r;
        // system() returns a wait status, not the exit code itself, hence the unpacking; anything
        // but a normal exit gives -1.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = readFile(out);
        r.err = readFile(err);
        return r;
    }

    // GTEST_SKIP returns from this helper only; a test body calling it runs on unless it returns
    // itself.
    static void skipWithoutOffscreenGl() {
        const std::string reason = eng::OffscreenContext::unavailableReason();
        if (!reason.empty()) GTEST_SKIP() << "no offscreen OpenGL on this machine: " << reason;
    }

    fs::path dir;
};

}  // namespace app_test

using app_test::Outcome;
using app_test::Stepstone;
using app_test::lineCount;
using app_test::readFile;
