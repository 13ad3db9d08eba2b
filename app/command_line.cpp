/*
 * Turns the program's arguments into AppOptions, or into an exit code when the program should stop
 * at once. CLI11 does the splitting and the help text. Numbers and sizes with strict rules are
 * taken as plain text first and converted here, so that a bad value gets its own message. After
 * that come the checks on flags that need or exclude each other, and the remaining texts are
 * copied into the options. Each error path goes through one helper that prints the message with
 * the usage and sets exit code 2.
 */
#include "app/command_line.h"

#include <cctype>
#include <charconv>
#include <limits>
#include <ostream>

#include <CLI/CLI.hpp>

namespace app {

namespace {

// The version number is fixed when the program is built; without the macro, just the program's
// name is printed.
std::string version() {
#ifdef STEPSTONE_VERSION
    return std::string("stepstone ") + STEPSTONE_VERSION;
#else
    return "stepstone";
#endif
}

// Compares in lower case, so "shot.PNG" passes. The cast to unsigned char is required: tolower is
// undefined for negative char values other than EOF.
bool endsWithPng(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".png";
}

// A whole number in [0, max] written in decimal, or in hexadecimal after
// "0x"; nothing for a sign, a fraction, stray characters or a value out of
// range, so that no number is quietly wrapped or clamped.
std::optional<uint64_t> parseCount(const std::string& text, uint64_t max) {
    int base = 10;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // More than two characters are needed, so a bare "0x" stays in base 10 and is refused for its
    // leftover "x". "0x1F" skips the prefix and reads "1F" as 31.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        first += 2;
    }
    // Turns away an empty text, a sign or a leading blank before any conversion. A hex letter in a
    // decimal text, such as "f", gets past this line and is refused by from_chars.
    if (first == last || !std::isxdigit(static_cast<unsigned char>(*first))) return std::nullopt;
    uint64_t value = 0;
    const auto [end, ec] = std::from_chars(first, last, value, base);
    // Each test catches a different fault: ec reports no digits or a value beyond 64 bits, end
    // short of last means stray characters as in "12.5", and max is the caller's own limit.
    if (ec != std::errc() || end != last || value > max) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::pair<int, int>> parseSize(const std::string& text) {
    // Splits at the first x, so "540x960" gives "540" and "960". A second x lands in the height
    // and is refused there as a non-digit.
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return std::nullopt;
    const auto number = [](const std::string& s) -> std::optional<int> {
        // Five digits at most keep v at or below 99999, so the multiplication cannot overflow an
        // int. Leading zeros count too: "000540" is refused.
        if (s.empty() || s.size() > 5) return std::nullopt;
        int v = 0;
        for (const char c : s) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
            v = v * 10 + (c - '0');
        }
        return v;
    };
    const auto w = number(text.substr(0, x));
    const auto h = number(text.substr(x + 1));
    if (!w || !h || *w < 16 || *h < 16 || *w > 8192 || *h > 8192) return std::nullopt;
    return std::make_pair(*w, *h);
}

std::filesystem::path defaultSavePath(const char* xdgDataHome, const char* home) {
    std::filesystem::path base;
    // Null and empty are both tested before a path is built. A relative value is passed over in
    // favour of home, so the save file does not depend on the folder the program was started from.
    if (xdgDataHome && *xdgDataHome && std::filesystem::path(xdgDataHome).is_absolute()) {
        base = xdgDataHome;
    } else if (home && *home) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        return {};
    }
    return base / "stepstone" / "progress.db";
}

ParseResult parseCommandLine(const std::vector<std::string>& args, std::ostream& out,
                             std::ostream& err) {
    // CLI11 writes into the variables bound below while it parses, so result and the local strings
    // must stay alive until parse has returned.
    ParseResult result;
    AppOptions& o = result.options;
    CLI::App cli("Stepstone: a casual board game on small islands.", "stepstone");
    cli.set_version_flag("--version", version(), "Print the version and exit");

    cli.add_flag("--headless", o.headless, "Run without a display: no window and no sound");
    // Kept as text rather than bound to a number, so that parseCount decides what is valid and the
    // error can quote what was typed.
    std::string frames;
    const auto* framesOption =
        cli.add_option("--frames", frames,
                       "Stop after N frames (0 to " + std::to_string(kMaxFrames) + ")")
            ->type_name("N");
    std::string screenshot;
    cli.add_option("--screenshot", screenshot,
                   "After the frames, render offscreen and write the picture to FILE.png")
        ->type_name("FILE.png");
    std::string size;
    cli.add_option("--size", size, "Window or picture size in pixels (default 540x960)")
        ->type_name("WxH");
    std::string seed;
    const auto* seedOption =
        cli.add_option("--seed", seed, "Seed of the game's random numbers (0 to 2^64-1)")
            ->type_name("S");
    std::string save;
    cli.add_option("--save", save,
                   "Saved progress file (default $XDG_DATA_HOME/stepstone/progress.db)")
        ->type_name("FILE");
    cli.add_flag("--in-memory", o.inMemory,
                 "Play on a fresh progress kept in memory; the saved progress is left alone");
    cli.add_flag("--reset", o.reset, "Clear the saved progress before playing");
    // AppOptions starts with strict on, so a separate variable starting at false is what makes a
    // command-line run lenient unless the flag is given.
    bool strict = false;
    cli.add_flag("--strict", strict,
                 "Stop at the first exception a part of the game throws, instead of reporting "
                 "it and playing on without that part");
    cli.add_flag("--mute", o.mute, "Play without sound");
    // A negative count fails the check during parsing and comes out as a ParseError, so later code
    // can take 0 as "no built-in player".
    cli.add_option("--autoplay", o.autoplay,
                   "Headless: the built-in player plays N turns through the pointer, then exits")
        ->check(CLI::NonNegativeNumber)
        ->type_name("N");
    cli.add_flag("--guided", o.guided,
                 "With --autoplay: the built-in player follows the objectives instead of wandering");
    cli.add_flag("--pace", o.pace,
                 "With --guided: at the end, print when each objective began and ended, in turns, "
                 "and the parts of the island used");
    std::string dump;
    cli.add_option("--dump-state", dump, "At exit, write the board's state as JSON to FILE.json")
        ->type_name("FILE.json");
    std::string island;
    cli.add_option("--island", island, "Island data to play (default: the built-in island)")
        ->type_name("FILE.json");
    cli.add_flag("--test-scene", o.testScene, "Show the small engine test scene instead");
    std::string probe;
    cli.add_option("--probe-address", probe,
                   "http(s) address the internet check asks at start (default: none, no check)")
        ->type_name("URL");

    cli.add_flag(
        "--frame-stats", o.frameStats,
        "At exit, print the median, 99th percentile and worst cost of a frame, and of a draw");

    std::string record, replay;
    cli.add_option("--record", record,
                   "Write the seed, the island's checksum and every tap with its frame to FILE")
        ->type_name("FILE");
    cli.add_option("--replay", replay,
                   "Play a recorded session back (headless or in the window); the saved "
                   "progress is left alone")
        ->type_name("FILE");

    std::string check;
    cli.add_option("--check-island", check,
                   "Check an island file as loading does and print what is wrong, or a map of "
                   "the board and the counts of everything on it; nothing is played")
        ->type_name("FILE.json");

    // Returns a copy of result with whatever options were filled in so far; callers should look at
    // exitCode before using them.
    const auto usageError = [&](const std::string& message) {
        err << "stepstone: " << message << "\n" << kUsage << "\n";
        result.exitCode = 2;
        return result;
    };

    // CLI11 wants argv order with the program name first and parses from the back.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // Help and version requests arrive as exceptions derived from ParseError, so they have to be
    // caught first; otherwise asking for help would end as a usage error with code 2.
    try {
        cli.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        out << cli.help();
        result.exitCode = 0;
        return result;
    } catch (const CLI::CallForVersion&) {
        out << version() << "\n";
        result.exitCode = 0;
        return result;
    } catch (const CLI::ParseError& e) {
        return usageError(e.what());
    }

    o.strict = strict;
    // Tests whether the option was given, not its value, so "--frames 0" is stored as 0 and stays
    // distinct from no --frames at all.
    if (*framesOption) {
        const auto n = parseCount(frames, static_cast<uint64_t>(kMaxFrames));
        if (!n) {
            return usageError("--frames: expected a whole number from 0 to " +
                              std::to_string(kMaxFrames) + ", not '" + frames + "'");
        }
        o.frames = static_cast<long>(*n);
    }
    if (*seedOption) {
        const auto n = parseCount(seed, std::numeric_limits<uint64_t>::max());
        if (!n) {
            return usageError(
                "--seed: expected a whole number from 0 to 18446744073709551615, not '" + seed +
                "'");
        }
        o.seed = *n;
    }
    // Without --size the width and height keep their AppOptions defaults.
    if (!size.empty()) {
        const auto wh = parseSize(size);
        if (!wh) {
            return usageError(
                "--size: expected WIDTHxHEIGHT between 16 and 8192 pixels, such as 540x960, not '" +
                size + "'");
        }
        o.width = wh->first;
        o.height = wh->second;
    }
    if (!screenshot.empty()) {
        o.screenshot = screenshot;
        if (!endsWithPng(o.screenshot)) {
            return usageError(
                "--screenshot: the picture is written as PNG; name a .png file, not '" +
                screenshot + "'");
        }
    }
    // The autoplay checks form a chain: --pace needs --guided, which needs --autoplay, which needs
    // --headless. The first broken link is the one reported.
    if (o.autoplay > 0 && !o.headless)
        return usageError("--autoplay plays headless: add --headless");
    if (o.guided && o.autoplay <= 0) {
        return usageError("--guided is a way of playing --autoplay: add --autoplay N");
    }
    if (o.pace && !o.guided) return usageError("--pace reports on --guided play: add --guided");
    if (o.inMemory && !save.empty()) {
        return usageError("--in-memory plays without a file: drop --save or --in-memory");
    }
    if (!record.empty() && !replay.empty())
        return usageError("--record and --replay cannot go together: a replay makes no new taps");
    // Seed and frames must already be converted, because the table asks whether their optionals
    // hold a value. A given "--seed 0" therefore still clashes. When several flags clash, the
    // first in table order is named.
    if (!replay.empty()) {
        // A replay starts from what the recording says, not from these.
        const std::pair<bool, const char*> clashes[] = {
            {o.autoplay > 0, "--autoplay"}, {static_cast<bool>(o.seed), "--seed"},
            {!save.empty(), "--save"},      {o.inMemory, "--in-memory"},
            {o.reset, "--reset"},           {static_cast<bool>(o.frames), "--frames"},
            {!size.empty(), "--size"}};
        for (const auto& [given, flag] : clashes) {
            if (given) {
                return usageError(std::string(flag) +
                                  " cannot go with --replay: the recording sets where it starts");
            }
        }
    }
    if ((!record.empty() || !replay.empty()) && !probe.empty()) {
        return usageError(
            "--probe-address cannot go with --record or --replay: the internet's answer is not "
            "recorded, and it changes what the player can tap");
    }
    o.record = record;
    o.replay = replay;
    o.checkIsland = check;
    // Has to be set before the next test reads it: "--autoplay 5" alone ends up in memory, while
    // "--autoplay 5 --save a.db" keeps using the file.
    o.save = save;
    // A built-in player's run is a test of the game, not the player's own game.
    if (o.autoplay > 0 && o.save.empty()) o.inMemory = true;
    o.dumpState = dump;
    o.island = island;
    if (!probe.empty()) {
        const bool web = probe.rfind("http://", 0) == 0 || probe.rfind("https://", 0) == 0;
        if (!web || probe.find_first_of(" \t\r\n") != std::string::npos) {
            return usageError("--probe-address: expected an http:// or https:// address, not '" +
                              probe + "'");
        }
        o.probeAddress = probe;
    }
    return result;
}

}  // namespace app
