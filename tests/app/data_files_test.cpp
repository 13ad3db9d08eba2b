/*
 * Pins down how the program finds its data files. One function turns the path of the executable
 * into an ordered list of folders, and another walks such a list and returns the first one that
 * holds the wanted file. The first test compares paths alone, while the second builds real folders
 * in a temporary directory to vary order and content.
 */
#include "app/data_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "tests/services/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(DataFiles, BesideTheBinaryComesFirstThenThePrefixThenTheSource) {
    const std::vector<fs::path> folders = app::dataFolders("/opt/stepstone/bin/stepstone");
    const std::vector<fs::path> expected = {
        "/opt/stepstone/share/stepstone",
        fs::path(STEPSTONE_TEST_INSTALL_DATADIR),
        fs::path(STEPSTONE_TEST_SOURCE_DIR) / "content",
    };
    EXPECT_EQ(folders, expected);
    // Installed in the prefix itself, the first two are one folder, asked once.
    const fs::path inPrefix =
        fs::path(STEPSTONE_TEST_INSTALL_DATADIR) / ".." / ".." / "bin" / "stepstone";
    // This path climbs out of the data folder with two ".." steps, so the duplicate shows only
    // once the derived folder has the same form as the configured one.
    const std::vector<fs::path> once = app::dataFolders(inPrefix);
    ASSERT_EQ(once.size(), 2u);
    EXPECT_EQ(once[0], fs::path(STEPSTONE_TEST_INSTALL_DATADIR));
}

TEST(DataFiles, TheFirstFolderHoldingTheFileWins) {
    testing_support::TempDir dir;
    const fs::path a = dir.path() / "a", b = dir.path() / "b", c = dir.path() / "c";
    fs::create_directories(a / "island.json");  // a folder of that name does not count
    fs::create_directories(b);
    fs::create_directories(c);
    std::ofstream(b / "island.json") << "{}";
    std::ofstream(c / "island.json") << "{}";
    EXPECT_EQ(app::findDataFile("island.json", {a, b, c}), b / "island.json");
    // The same two files with the list turned round: position in the list decides.
    EXPECT_EQ(app::findDataFile("island.json", {c, b}), c / "island.json");

    try {
        app::findDataFile("island.json", {a, dir.path() / "missing"});
        FAIL() << "no folder holds the file";
    } catch (const std::runtime_error& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("island.json"), std::string::npos) << what;
        // The message names the folders tried, in order and joined by ", ".
        EXPECT_NE(what.find(a.string() + ", " + (dir.path() / "missing").string()),
                  std::string::npos)
            << what;
    }
}

}  // namespace
