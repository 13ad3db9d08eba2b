// Short seeded fuzzing runs of the island file and the saved progress; the
// long ones are scripts/fuzz.sh.

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include <unistd.h>

#include "tests/fuzz/fuzz_runs.h"

namespace {

// A file that cannot be opened gives an empty text, which fuzzIsland's JSON parse rejects by
// throwing, so the test fails.
std::string shippedIsland() {
    std::ifstream in(std::string(STEPSTONE_CONTENT_DIR) + "/island.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(Fuzz, IslandFileMutationsAreTakenOrRefusedWithAComplaint) {
    // The fixed seed repeats the same 400 mutations in each run. Every eighth accepted island
    // plays for 120 frames, two seconds.
    const fuzz::Report r = fuzz::fuzzIsland(shippedIsland(), 20270103, 400, 8, 120);
    std::cout << r;
    EXPECT_EQ(r.tried, 400);
    EXPECT_GT(r.refused, 0) << "the mutations reach the checks";
    EXPECT_GT(r.played, 0) << "and some islands are played";
    EXPECT_TRUE(r.findings.empty()) << r;
}

TEST(Fuzz, SavedProgressOfAnyShapeComesUpPlayable) {
    const auto folder =
        std::filesystem::temp_directory_path() /
        ("stepstone-fuzz-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + std::to_string(getpid()));
    const fuzz::Report r = fuzz::fuzzSave(shippedIsland(), 20270103, 24, folder, 120);
    std::filesystem::remove_all(folder);
    std::cout << r;
    // play counts an input only after its last frame, and damaged files are played too, so all 24
    // must get through.
    EXPECT_EQ(r.played, 24);
    EXPECT_TRUE(r.findings.empty()) << r;
}
