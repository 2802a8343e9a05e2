#pragma once
#include <string>
#include <vector>

#include "game_tree.h"
#include "game_versions.h"
#include "root_file_diff.h"

// The list of root files a package installs: every new or changed file of NEW, and where NEW's
// "Server.Ini" raises a secondary version key that no such file raises, one unchanged file that
// makes the update job raise it ("Run.dad" for AppeVer, the updater for ToolVer, any other file
// for RootVer).
struct RootListPlan {
  std::vector<std::string> names;     // in the order they are listed
  std::vector<std::string> carriers;  // the unchanged ones among them, with the key they raise

  // False with one text per problem the package cannot express: a version key it cannot bring to
  // NEW's value, or a file the update job could not install.
  bool Make(const RootFileDiff& diff, const GameTree& oldTree, const GameTree& newTree,
            const InstalledVersions& oldVersions, const InstalledVersions& newVersions,
            std::vector<std::string>* problems);
};

// The longest name and the most names the update job reads from a root list.
constexpr size_t kRootNameMaxChars = 1022;
constexpr size_t kRootListMaxNames = 10000;
