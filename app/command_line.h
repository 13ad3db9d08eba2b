#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace app {

// What the `stepstone` command line asks for.
struct AppOptions {
    bool headless = false;
    // Absent: until the window closes, or kDefaultHeadlessFrames headless.
    std::optional<long> frames;
    std::filesystem::path screenshot;
    int width = 540;
    int height = 960;
    std::optional<uint64_t> seed;  // absent: a fresh seed for play, 1 when headless
    std::filesystem::path save;    // empty: the default location
    // Play on a fresh progress kept in memory and leave the saved one alone.
    // Implied by --autoplay without --save.
    bool inMemory = false;
    // Stop at the first exception a component throws. The command line asks
    // for it with --strict; a released game reports the component and goes
    // on without it. Options built in code (tests) stay strict.
    bool strict = true;
    bool reset = false;
    bool mute = false;
    int autoplay = 0;                // turns the built-in player plays (headless); 0: none
    bool guided = false;             // the built-in player follows the objectives
    bool pace = false;               // the guided player reports the pace of the chain
    std::filesystem::path dumpState; // JSON of the board's state written at exit
    std::filesystem::path island;    // island data; empty: the one built in
    bool testScene = false;          // the small engine test scene instead of the island
    std::string probeAddress;        // the internet check's address; empty: no check is sent
    bool frameStats = false;         // frame and render costs printed at exit
    std::filesystem::path record;    // the session's seed, island and taps written here
    std::filesystem::path replay;    // a recorded session played back instead of the player
    std::filesystem::path checkIsland;  // only check this island file and describe it
};

inline constexpr long kDefaultHeadlessFrames = 300;
// About nineteen days of frames at 60 a second: a run asked for can end.
inline constexpr long kMaxFrames = 100'000'000;
inline constexpr const char* kUsage =
    "usage: stepstone [--headless] [--frames N] [--screenshot FILE.png] [--size WxH] [--seed S]\n"
    "                 [--save FILE | --in-memory] [--reset] [--mute]\n"
    "                 [--autoplay N [--guided [--pace]]] [--dump-state FILE.json]\n"
    "                 [--island FILE.json] [--test-scene]\n"
    "                 [--probe-address URL] [--frame-stats] [--record FILE | --replay FILE]\n"
    "                 [--check-island FILE.json] [--strict] [--version] [--help]";

struct ParseResult {
    AppOptions options;
    // Set when the program should stop at once: 0 after --help or --version,
    // 2 after a wrong flag or value (the message and the usage went to `err`).
    std::optional<int> exitCode;
};

ParseResult parseCommandLine(const std::vector<std::string>& args, std::ostream& out,
                             std::ostream& err);

// "540x960" to a width and a height, each 16 to 8192 pixels; nothing otherwise.
std::optional<std::pair<int, int>> parseSize(const std::string& text);

// Where progress is saved when --save is not given: $XDG_DATA_HOME/stepstone/
// progress.db, or ~/.local/share/stepstone/progress.db when XDG_DATA_HOME is
// unset, empty or not absolute. Empty when neither variable helps.
std::filesystem::path defaultSavePath(const char* xdgDataHome, const char* home);

}  // namespace app
