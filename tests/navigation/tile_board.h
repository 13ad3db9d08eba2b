#pragma once

// Small boards for navigation tests: one character per tile, '#' for a tile top
// and anything else for water. Row r, column c is the 2 x 2 square from
// (2c, 2r) to (2c + 2, 2r + 2), its top at height 0.

#include <string>
#include <vector>

#include "engine/services/navigation_mesh_system.h"

namespace nav_test {

inline constexpr float kTile = 2.0f;

inline std::vector<eng::NavBox> tiles(const std::vector<std::string>& rows) {
    std::vector<eng::NavBox> boxes;
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            if (rows[r][c] != '#') continue;
            const float x = kTile * static_cast<float>(c);
            const float z = kTile * static_cast<float>(r);
            boxes.push_back({{x, -0.5f, z}, {x + kTile, 0.0f, z + kTile}});
        }
    }
    return boxes;
}

inline eng::vec3 tileCenter(int row, int col) {
    return {kTile * static_cast<float>(col) + 1.0f, 0.0f, kTile * static_cast<float>(row) + 1.0f};
}

}  // namespace nav_test
