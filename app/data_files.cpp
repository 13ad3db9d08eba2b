/*
 * Locates the game's data files: the running binary's path gives the first folder to try, fixed
 * build-time folders follow, and the first folder holding the file wins. An unknown binary path
 * just drops the first candidate.
 */
#include "app/data_files.h"

#include <stdexcept>
#include <system_error>

namespace app {

namespace fs = std::filesystem;

std::vector<fs::path> dataFolders(const fs::path& executable) {
    std::vector<fs::path> out;
    const auto add = [&out](fs::path folder) {
        // Works on the text alone, without touching the disk: "/opt/bin/../share/stepstone"
        // becomes "/opt/share/stepstone", so a folder reached by two spellings is listed once.
        folder = folder.lexically_normal();
        for (const fs::path& known : out) {
            if (known == folder) return;
        }
        out.push_back(std::move(folder));
    };
    if (!executable.empty()) add(executable.parent_path() / ".." / "share" / "stepstone");
    add(fs::path(STEPSTONE_INSTALL_DATADIR));
#ifdef STEPSTONE_SOURCE_CONTENT_DIR
    add(fs::path(STEPSTONE_SOURCE_CONTENT_DIR));
#endif
    return out;
}

fs::path findDataFile(const std::string& name, const std::vector<fs::path>& folders) {
    std::string tried;
    for (const fs::path& folder : folders) {
        const fs::path file = folder / name;
        // With an error code, a folder that cannot be read counts as not holding the file instead
        // of ending the search with an exception.
        std::error_code ec;
        if (fs::is_regular_file(file, ec)) return file;
        tried += (tried.empty() ? "" : ", ") + folder.string();
    }
    throw std::runtime_error("cannot find the game's " + name + " in " +
                             (tried.empty() ? std::string("any folder") : tried) +
                             "; is the game installed completely? (--island FILE names one)");
}

fs::path runningExecutable() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self;
}

}  // namespace app
