/*
 * Sends a line to the sink if one is set, otherwise to stderr unless quiet.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace eng {

void Log::write(std::string_view line) const {
    if (sink_) {
        sink_(line);
        return;
    }
    if (quiet_) return;
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace eng
