// The `stepstone` executable run as a user would: exit statuses, messages,
// pictures and the saved-progress file.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "engine/core/scene.h"
#include "engine/platform/offscreen_context.h"
#include "engine/services/key_value_store.h"

#include "tests/app/app_run.h"


// Runs the built program through the fixture's `run` and judges it from outside, by its exit
// status, its text on each stream and the files it leaves. Bad arguments end with 2, failures
// while running with 1 and success with 0. Picture tests go through the offscreen GL check first,
// then read the screenshot with stb_image. The progress test also opens the saved file in this
// process, so it can plant a value between two runs and read back what the program kept.
TEST_F(Stepstone, UsageErrorsExitWithStatusTwoAndTheUsageLine) {
    for (const char* args : {"--bogus", "--size 3x3", "--frames soon", "--headless extra"}) {
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find("usage: stepstone"), std::string::npos) << args << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << args;
    }
}

TEST_F(Stepstone, VersionAndHelpExitZero) {
    const Outcome version = run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "stepstone " STEPSTONE_TEST_VERSION "\n");
    const Outcome help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--screenshot"), std::string::npos);
}

TEST_F(Stepstone, AHeadlessScreenshotIsAPictureOfTheAskedSize) {
    skipWithoutOffscreenGl();
    const fs::path shot = dir / "shot.png";
    const Outcome r =
        run("--headless --frames 10 --size 120x200 --screenshot '" + shot.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    int w = 0, h = 0, channels = 0;
    // The last argument asks for three bytes a pixel whatever the file holds. `channels` still
    // receives the file's own count, so the loop must step by 3 and not by `channels`.
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &channels, 3);
    ASSERT_NE(pixels, nullptr) << "not a readable PNG: " << shot;
    EXPECT_EQ(w, 120);
    EXPECT_EQ(h, 200);
    std::set<uint32_t> colours;
    for (int i = 0; i < w * h; ++i) {
        const unsigned char* p = pixels + i * 3;
        // Packs a pixel into one number so that the set counts distinct colours: bytes 1, 2, 3
        // become 0x010203.
        colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
    }
    stbi_image_free(pixels);
    // Sky, sea, tiles, props and the interface: far more than a cleared screen.
    EXPECT_GT(colours.size(), 50u);
}

TEST_F(Stepstone, ShadersAreKeptBesideTheSavedProgressAndADamagedOneIsMadeAgain) {
    skipWithoutOffscreenGl();
    const fs::path shot = dir / "shot.png";
    const std::string args =
        "--headless --frames 1 --size 60x100 --screenshot '" + shot.string() + "'";
    const Outcome first = run(args);
    ASSERT_EQ(first.status, 0) << first.err;
    const fs::path shaders = dir / "data" / "stepstone" / "shaders";
    std::vector<fs::path> kept;
    // With an error code, a missing folder gives an empty walk instead of an exception, and the
    // test then skips.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(shaders, ec)) kept.push_back(e.path());
    if (kept.empty()) GTEST_SKIP() << "this GL keeps no program binaries";
    // Each temporary stream closes at the end of its statement, so the seven bytes are on disk
    // before the second run starts.
    for (const fs::path& p : kept) std::ofstream(p, std::ios::trunc) << "garbage";
    const Outcome again = run(args);
    ASSERT_EQ(again.status, 0) << again.err;
    // The damaged file held 7 bytes, so a size over 100 under the same name means it was written
    // again.
    for (const fs::path& p : kept) EXPECT_GT(fs::file_size(p), 100u) << p;
}

TEST_F(Stepstone, TheWindowedLoopRunsAndCapturesWhereSdlHasAnOffscreenDriver) {
    skipWithoutOffscreenGl();
    const fs::path shot = dir / "window.png";
    const Outcome r = run("--frames 5 --mute --size 90x160 --screenshot '" + shot.string() + "'",
                          "SDL_VIDEODRIVER=offscreen");
    // Only this status together with this message counts as a missing driver; any other failure
    // falls through to the assertion below.
    if (r.status == 1 && r.err.find("cannot open a window") != std::string::npos) {
        GTEST_SKIP() << "SDL has no offscreen video driver here: " << r.err;
    }
    ASSERT_EQ(r.status, 0) << r.err;
    int w = 0, h = 0, channels = 0;
    ASSERT_TRUE(stbi_info(shot.c_str(), &w, &h, &channels)) << shot;
    EXPECT_EQ(w, 90);
    EXPECT_EQ(h, 160);
}

TEST_F(Stepstone, PlayingWithoutADisplayNeedsHeadlessAndSaysSo) {
    const Outcome r = run("--frames 1 --mute");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
    EXPECT_EQ(lineCount(r.err), 1) << r.err;
}

TEST_F(Stepstone, RuntimeFailuresExitOneWithOneLineNamingWhat) {
    // A save file below something that is not a folder.
    std::ofstream(dir / "plain-file") << "x";
    const fs::path save = dir / "plain-file" / "progress.db";
    const Outcome r = run("--headless --frames 1 --save '" + save.string() + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(lineCount(r.err), 1) << r.err;
    EXPECT_NE(r.err.find((dir / "plain-file").string()), std::string::npos) << r.err;
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(r.err.rfind("stepstone: ", 0), 0u) << r.err;
}

TEST_F(Stepstone, SavedProgressGoesToTheDataFolderAndResetClearsIt) {
    const Outcome first = run("--headless --frames 1");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(fs::exists(dir / "data" / "stepstone" / "progress.db"));

    // Folders that do not exist yet are made.
    const fs::path save = dir / "deep" / "er" / "progress.db";
    const Outcome made = run("--headless --frames 1 --save '" + save.string() + "'");
    ASSERT_EQ(made.status, 0) << made.err;
    ASSERT_TRUE(fs::exists(save));

    // Opens a fresh scene and store at each call, so the answer comes from the file as the last
    // run left it. An absent key gives nullopt, which stays distinct from a stored 0.
    auto coins = [&]() -> std::optional<int> {
        eng::Scene scene;
        scene.log().setQuiet(true);
        auto& store = scene.system<eng::KeyValueStore>();
        store.open(save);
        if (!store.hasKey("Coins")) return std::nullopt;
        return store.getInt("Coins");
    };
    {
        // The inner block ends this scene before the program opens the same file.
        eng::Scene scene;
        scene.log().setQuiet(true);
        auto& store = scene.system<eng::KeyValueStore>();
        store.open(save);
        store.setInt("Coins", 1250);
    }
    const Outcome kept = run("--headless --frames 1 --save '" + save.string() + "'");
    ASSERT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(coins(), 1250);

    const Outcome reset = run("--headless --frames 1 --reset --save '" + save.string() + "'");
    ASSERT_EQ(reset.status, 0) << reset.err;
    EXPECT_EQ(coins(), std::nullopt);
}
