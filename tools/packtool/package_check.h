#pragma once
#include <string>

#include "commands.h"
#include "game_tree.h"
#include "game_versions.h"

// Applies the package just written into the output folder to a temporary copy of
// OLD with the update job itself, then compares the result with NEW file by file and entry by
// entry: the exit code, kExitFailure naming every difference.
int CheckPackage(const PackageOptions& options, const GameTree& newTree,
                 const GameVersions& newVersions);
