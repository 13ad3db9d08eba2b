// stepstone_fuzz island|save [inputs] [seed]: a long seeded fuzzing run of the
// island file or the saved progress; prints what it tried and what it found,
// and exits 1 when it found anything.

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "tests/fuzz/fuzz_runs.h"

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    if (what != "island" && what != "save") {
        std::cerr << "usage: stepstone_fuzz island|save [inputs] [seed]\n";
        return 2;
    }
    const int inputs = argc > 2 ? std::atoi(argv[2]) : 2000;
    const uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
    std::ifstream in(std::string(STEPSTONE_CONTENT_DIR) + "/island.json");
    std::stringstream text;
    text << in.rdbuf();
    fuzz::Report r;
    if (what == "island") {
        r = fuzz::fuzzIsland(text.str(), seed, inputs);
    } else {
        const auto folder =
            std::filesystem::temp_directory_path() / ("stepstone-fuzz-" + std::to_string(getpid()));
        r = fuzz::fuzzSave(text.str(), seed, inputs, folder);
        std::filesystem::remove_all(folder);
    }
    std::cout << r;
    return r.findings.empty() ? 0 : 1;
}
