#pragma once

// Seeded mutational fuzzing of the two files a player's machine feeds the
// game: the island file and the saved progress. Each run says what it tried
// and what it found; a finding is anything but the sound behaviour (a crash
// is found by the process dying, so the runs are also worth making under the
// sanitizers).

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace fuzz {

struct Report {
    std::string what;
    int tried = 0;     // inputs made and fed to the game
    int accepted = 0;  // inputs the game took as they were
    int refused = 0;   // inputs refused with a clear complaint
    int played = 0;    // accepted inputs also built into a scene and played for a while
    std::vector<std::string> findings;  // what went wrong, one line each
};
std::ostream& operator<<(std::ostream& out, const Report& r);

// Mutates the island file `text` (values swapped for extremes and wrong
// types, fields dropped or duplicated, bytes flipped and cut). Each input
// must parse or be refused with a content error; one in `playEvery` of the
// accepted ones is built and played for `frames` headless frames.
Report fuzzIsland(const std::string& text, uint64_t seed, int inputs, int playEvery = 10,
                  int frames = 240);

// Saved progress: random sets of the island's saved keys holding extreme,
// negative, non-finite and wrongly typed values are loaded into the shipped
// island, which plays for `frames` frames; every stock count must come up at 0
// or more and the player on an open land tile. One input in four is also a
// store file with flipped or cut bytes, opened from `folder`.
Report fuzzSave(const std::string& islandText, uint64_t seed, int inputs,
                const std::filesystem::path& folder, int frames = 240);

}  // namespace fuzz
