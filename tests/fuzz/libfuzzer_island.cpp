// libFuzzer entry for the island file's checks (clang builds only, see
// scripts/fuzz.sh): every input must be taken or refused with a complaint;
// anything else escaping is a finding.

#include <cstddef>
#include <cstdint>
#include <string>

#include "content/island_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        content::parseIslandText(std::string(reinterpret_cast<const char*>(data), size),
                                 "fuzz.json");
    } catch (const content::ContentError&) {
    }
    return 0;
}
