#pragma once
#include <string>
#include <vector>

#include "game_tree.h"
#include "update/game_versions.h"

// The version keys of a game's "Server.Ini" and the updater's name from its "Update.Ini", as the
// update job reads them.
struct InstalledVersions : GameVersions {
  std::string updateApp;

  // False with the cause when a file or a key is missing, as the update job would refuse it.
  bool Load(const GameTree& tree, std::string* error);
};

// The keys and their values as "Update Version=125, ...", for messages.
std::string VersionsText(const GameVersions& versions);

// What differs between two "Server.Ini" files apart from the version keys, and between two
// "Update.Ini" files: one "[section] key" text per difference.
std::vector<std::string> OtherIniDifferences(const GameTree& oldTree, const GameTree& newTree,
                                             const char* fileName, bool skipVersionKeys);
