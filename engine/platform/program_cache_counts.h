#pragma once

namespace eng {

// Where a renderer's shader programs came from.
struct ProgramCacheCounts {
    bool enabled = false;  // binaries can be kept: a folder was given and the GL has formats
    int loaded = 0;        // programs taken from a kept binary
    int compiled = 0;      // programs compiled from source
    int written = 0;       // binaries written
    int refused = 0;       // kept files ignored: damaged, or refused by the driver
};

}  // namespace eng
