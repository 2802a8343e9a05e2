#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "update/package_folder.h"
#include "update/update_folders.h"
#include "update/update_reporter.h"
#include "update/update_result.h"

// The packages of a tool folder and the order a run applies them in. A package is the version
// file, the member list and the package pack of one update, lying either directly in the tool
// folder (the one-package layout) or each in a folder of its own directly below it (any name;
// a folder counts as a package when it holds a version file). With folders of packages, the loose
// package of the tool folder, when there is one, is one more package of the run.
class PackagePlan {
 public:
  struct Package {
    PackageFolder folder;
    int32_t target = -1;
    // The package as the player's messages name it: its folder, or for the loose package the
    // tool folder's name for its pack.
    std::string label;
    // False for a name of the tool folder that could not be examined: the plan refuses it.
    bool examined = true;
  };

  // Finds the packages of the folders' tool folder; the folders must outlive the plan.
  explicit PackagePlan(const UpdateFolders& folders);

  // True when packages lie in folders of their own: the run follows the plan. Otherwise the tool
  // folder's own package is installed as it always was (single()).
  bool IsChain() const { return !found_.empty(); }
  // The package of the one-package layout: the tool folder itself.
  PackageFolder single() const { return PackageFolder(folders_); }

  // Orders the packages by target and plans the run from the game at `installed`: those at or
  // below it are skipped (the status line says so), the others must lead up one version at a
  // time. Before anything changes: kUpdateOk, or kNoTargetVersion, kPackageGap or
  // kPackageDuplicate after reporting.
  UpdateResult Plan(int32_t installed, UpdateReporter* reporter);
  // After Plan: the packages to apply, in order, and those skipped.
  const std::vector<Package>& toApply() const { return toApply_; }
  const std::vector<Package>& skipped() const { return skipped_; }

 private:
  const UpdateFolders& folders_;
  std::vector<Package> found_;  // in folders of their own, and the loose one with them
  std::vector<Package> toApply_;
  std::vector<Package> skipped_;
};
