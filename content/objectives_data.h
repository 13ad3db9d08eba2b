#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "content/island_data.h"

namespace content {

// Reads the objective chain of an island whose board, stock, areas, buildings
// and weapons are read already: every objective must be one that something on
// this island reaches, or the chain would stop there for good. Throws
// ContentError with the JSON path (`path` is the list's own).
std::vector<ObjectiveData> parseObjectives(const nlohmann::json& list, const IslandData& island,
                                           const std::string& path);

// The objectives that the game's own rules reach by name, whatever the island.
bool isSaleObjective(const std::string& step);
bool isFixedObjective(const std::string& step);

}  // namespace content
