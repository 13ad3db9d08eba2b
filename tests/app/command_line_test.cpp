// The flag parser in-process: what each flag sets, and what is refused.

#include <gtest/gtest.h>

#include <sstream>

#include "app/command_line.h"

using app::parseCommandLine;

namespace {

// Everything one parse yields, with the two streams kept apart so that a test can tell requested
// text from a complaint.
struct Parsed {
    app::ParseResult result;
    std::string out;
    std::string err;
};

// Each call has its own streams, whose text is copied out once parsing is done, so nothing carries
// over between cases.
Parsed parse(std::vector<std::string> args) {
    std::ostringstream out, err;
    Parsed p{parseCommandLine(args, out, err), {}, {}};
    p.out = out.str();
    p.err = err.str();
    return p;
}

}  // namespace

TEST(CommandLine, NoFlagsPlaysInAPortraitWindow) {
    const Parsed p = parse({});
    // `exitCode` is tested for presence, not for its value: it is unset when the program should go
    // on, and help sets it to 0.
    ASSERT_FALSE(p.result.exitCode);
    const app::AppOptions& o = p.result.options;
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.frames);
    EXPECT_FALSE(o.seed);
    EXPECT_EQ(o.width, 540);
    EXPECT_EQ(o.height, 960);
    EXPECT_TRUE(o.screenshot.empty());
    EXPECT_TRUE(o.save.empty());
    EXPECT_FALSE(o.reset);
    EXPECT_FALSE(o.mute);
    EXPECT_FALSE(o.strict) << "a released game plays on past a failing part";
    // The long command line in the next test leaves out --strict, so its effect is checked here.
    EXPECT_TRUE(parse({"--strict"}).result.options.strict);
}

TEST(CommandLine, EveryFlagReachesItsOption) {
    // The flags must be allowed together: --guided is refused without --autoplay, and --pace is
    // refused for a headless --autoplay run that lacks --guided. The upper-case .PNG shows that
    // the ending is matched in either case and the path is kept as typed.
    const Parsed p =
        parse({"--headless", "--frames", "12", "--screenshot", "out/shot.PNG", "--size", "720x1280",
               "--seed", "18446744073709551615", "--save", "/tmp/p.db", "--reset", "--mute",
               "--autoplay", "3", "--guided", "--pace"});
    ASSERT_FALSE(p.result.exitCode) << p.err;
    const app::AppOptions& o = p.result.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 12);
    EXPECT_EQ(o.screenshot, "out/shot.PNG");
    EXPECT_EQ(o.width, 720);
    EXPECT_EQ(o.height, 1280);
    // The largest 64-bit unsigned number, which a parser going through a signed type or a double
    // would not return exactly.
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_EQ(o.save, "/tmp/p.db");
    EXPECT_TRUE(o.reset);
    EXPECT_TRUE(o.mute);
    EXPECT_EQ(o.autoplay, 3);
    EXPECT_TRUE(o.guided);
    EXPECT_TRUE(o.pace);
}

TEST(CommandLine, NumbersAtTheEndsOfTheirRangesAreTaken) {
    struct Case {
        std::vector<std::string> args;
        long frames;
        uint64_t seed;
    };
    // Both numbers accept decimal and hexadecimal, with the prefix in either case: 0x10 is 16 and
    // 0X2a is 2 * 16 + 10 = 42. The seed in the second row is all 64 bits set, the same as ~0ull.
    const Case cases[] = {
        {{"--frames", "0", "--seed", "0"}, 0, 0},
        {{"--frames", "100000000", "--seed", "0xffffffffffffffff"}, 100000000, ~0ull},
        {{"--frames", "0x10", "--seed", "0X2a"}, 16, 42},
    };
    for (const Case& c : cases) {
        // Rows keep the frame count at index 1 and the seed at index 3, so a new row needs at
        // least these four arguments in this order.
        SCOPED_TRACE(c.args[1] + " " + c.args[3]);
        const Parsed p = parse(c.args);
        ASSERT_FALSE(p.result.exitCode) << p.err;
        EXPECT_EQ(p.result.options.frames, c.frames);
        EXPECT_EQ(p.result.options.seed, c.seed);
    }
}

TEST(CommandLine, WrongFlagsAndValuesAreUsageErrors) {
    struct Case {
        std::vector<std::string> args;
        const char* named;  // what the message must mention
    };
    // The first rows cover unknown flags, missing values and malformed numbers. Several values sit
    // one step past a limit: 18446744073709551616 is 2^64, 100000001 is one above the largest
    // frame count taken, and 9223372036854775808 is 2^63, too big for a signed 64-bit number.
    // "0x960" must fail as a size of width 0. The later rows are flags that are valid alone and
    // refused in combination, where the text names the flag at fault or the pair.
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--frames"}, "--frames"},
        {{"--frames", "many"}, "--frames"},
        {{"--frames", "-3"}, "--frames"},
        {{"--size", "540"}, "--size"},
        {{"--size", "0x960"}, "--size"},
        {{"--size", "540x96000"}, "--size"},
        {{"--size", "wide"}, "wide"},
        {{"--seed", "abc"}, "--seed"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "18446744073709551616"}, "--seed"},
        {{"--seed", "99999999999999999999999"}, "--seed"},
        {{"--seed", "0x1ffffffffffffffff"}, "--seed"},
        {{"--seed", "12abc"}, "--seed"},
        {{"--seed", "+5"}, "--seed"},
        {{"--frames", "100000001"}, "--frames"},
        {{"--frames", "9223372036854775808"}, "--frames"},
        {{"--frames", "5.5"}, "--frames"},
        {{"--autoplay", "99999999999"}, "--autoplay"},
        {{"--screenshot", "shot.jpg"}, "shot.jpg"},
        {{"stray"}, "stray"},
        {{"--headless", "--guided"}, "--guided"},
        {{"--in-memory", "--save", "p.db"}, "--in-memory"},
        {{"--headless", "--autoplay", "5", "--pace"}, "--pace"},
        {{"--record", "a.jsonl", "--replay", "b.jsonl"}, "--record and --replay"},
        {{"--replay", "r.jsonl", "--seed", "3"}, "--seed cannot go with --replay"},
        {{"--replay", "r.jsonl", "--save", "p.db"}, "--save cannot go with --replay"},
        {{"--headless", "--replay", "r.jsonl", "--autoplay", "3"}, "--autoplay cannot go"},
        {{"--replay", "r.jsonl", "--frames", "9"}, "--frames cannot go"},
        {{"--record", "r.jsonl", "--probe-address", "http://a.example"}, "--probe-address"},
    };
    for (const Case& c : cases) {
        const Parsed p = parse(c.args);
        // A row may hold a single argument, so the second is read only if there is one.
        SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
        // Must be an ASSERT: the next line dereferences the value.
        ASSERT_TRUE(p.result.exitCode);
        EXPECT_EQ(*p.result.exitCode, 2);
        // The message has to name the culprit and also carry the usage text, all of it on the
        // error stream.
        EXPECT_NE(p.err.find(c.named), std::string::npos) << p.err;
        EXPECT_NE(p.err.find(app::kUsage), std::string::npos) << p.err;
        EXPECT_TRUE(p.out.empty());
    }
}

TEST(CommandLine, TheBuiltInPlayerPlaysInMemoryUnlessASaveIsNamed) {
    struct Case {
        std::vector<std::string> args;
        bool inMemory;
    };
    // Autoplay is what turns memory-only progress on: headless with --frames alone leaves it off.
    // Naming a save file wins over autoplay's default, and --in-memory asks for it outright.
    const Case cases[] = {
        {{"--headless", "--autoplay", "5"}, true},
        {{"--headless", "--autoplay", "5", "--guided"}, true},
        {{"--headless", "--autoplay", "5", "--save", "p.db"}, false},
        {{"--headless", "--frames", "5"}, false},
        {{"--headless", "--frames", "5", "--in-memory"}, true},
    };
    for (const Case& c : cases) {
        const Parsed p = parse(c.args);
        ASSERT_FALSE(p.result.exitCode) << p.err;
        // The failure text reads the second argument, so each row needs at least two.
        EXPECT_EQ(p.result.options.inMemory, c.inMemory) << c.args[1] << " " << c.args.back();
    }
}

TEST(CommandLine, HelpAndVersionPrintAndStop) {
    const Parsed help = parse({"--help"});
    ASSERT_TRUE(help.result.exitCode);
    EXPECT_EQ(*help.result.exitCode, 0);
    // Help is searched for flag names only, so its wording can change freely; the version line
    // below is compared whole.
    for (const char* flag : {"--headless", "--frames", "--screenshot", "--size", "--seed", "--save",
                             "--reset", "--mute", "--version"}) {
        EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
    }
    const Parsed version = parse({"--version"});
    ASSERT_TRUE(version.result.exitCode);
    EXPECT_EQ(*version.result.exitCode, 0);
    // Adjacent string literals are joined by the compiler, so the version macro must expand to a
    // quoted string.
    EXPECT_EQ(version.out, "stepstone " STEPSTONE_TEST_VERSION "\n");
}

TEST(CommandLine, SizesAreWidthByHeightWithinLimits) {
    // With the refused sizes below, these rows fix the limits: a width of 16 is taken and 15 is
    // not, a height of 8192 is taken and 8193 is not. A capital X separates as well.
    EXPECT_EQ(app::parseSize("540x960"), std::make_pair(540, 960));
    EXPECT_EQ(app::parseSize("16X8192"), std::make_pair(16, 8192));
    // Apart from the limits, these are a missing side, a space inside a number, a sign, a third
    // dimension and an exponent; a parser that stopped at the first odd character would let some
    // of them through.
    for (const char* bad : {"", "x", "540x", "x960", "15x960", "540x8193", "5 40x960", "-540x960",
                            "540x960x2", "1e3x960"}) {
        EXPECT_FALSE(app::parseSize(bad)) << bad;
    }
}

TEST(CommandLine, SavedProgressDefaultsToTheUsersDataFolder) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // A usable XDG_DATA_HOME wins, and an empty one counts as unset, which leads to .local/share
    // under the home folder. With no usable value in either variable the result is an empty path.
    const Case cases[] = {
        {"/data", "/home/ann", "/data/stepstone/progress.db"},
        {nullptr, "/home/ann", "/home/ann/.local/share/stepstone/progress.db"},
        {"", "/home/ann", "/home/ann/.local/share/stepstone/progress.db"},
        // A relative XDG_DATA_HOME is invalid and ignored.
        {"data", "/home/ann", "/home/ann/.local/share/stepstone/progress.db"},
        {nullptr, nullptr, ""},
        {"relative", "", ""},
    };
    for (const Case& c : cases) {
        // A null pointer must not be written to a stream as text, so unset variables are printed
        // as a word.
        EXPECT_EQ(app::defaultSavePath(c.xdg, c.home), std::filesystem::path(c.expected))
            << (c.xdg ? c.xdg : "(unset)") << " / " << (c.home ? c.home : "(unset)");
    }
}
