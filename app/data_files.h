#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace app {

// Folders the game's data (the island) is looked for in, in order: beside
// the binary (`<bin>/../share/stepstone`, which also serves a relocated
// install and the build folder), the install prefix's share folder, and the
// source tree for developers when the build keeps it.
std::vector<std::filesystem::path> dataFolders(const std::filesystem::path& executable);

// The first folder of `folders` holding `name`; throws, naming every folder
// tried, when none does.
std::filesystem::path findDataFile(const std::string& name,
                                   const std::vector<std::filesystem::path>& folders);

// The running binary, from /proc; empty when that cannot be read.
std::filesystem::path runningExecutable();

}  // namespace app
