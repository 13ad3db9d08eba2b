#pragma once

#include <filesystem>
#include <iosfwd>

namespace content {
struct IslandData;
}

namespace app {

// `stepstone --check-island FILE`: loads the island exactly as the game does
// (the file's checks, then building the scene from it). When something is
// wrong, writes the file, the JSON path and the reason to `err` and returns 1;
// when it is sound, writes a text map of the board and the counts of
// everything on it to `out` and returns 0.
int checkIsland(const std::filesystem::path& file, std::ostream& out, std::ostream& err);

// The map and the counts of a sound island.
void describeIsland(const content::IslandData& island, std::ostream& out);

}  // namespace app
