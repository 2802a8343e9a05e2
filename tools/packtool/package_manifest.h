#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game_tree.h"

// The manifest text of a package for `version`: the root files it installs with their size and
// SHA-256 as NEW holds them, then the entries its update pack brings, by ascending key, decoded
// from NEW's "Patch.dat", each with its name where `names` holds one. False with the cause.
bool BuildPackageManifest(const GameTree& newTree, int32_t version,
                          const std::vector<std::string>& rootNames, std::vector<uint32_t> keys,
                          const std::map<uint32_t, std::string>& names, std::string* text,
                          std::string* error);
