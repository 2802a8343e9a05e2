#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "update/game_versions.h"
#include "update/package_plan.h"
#include "update/update_folders.h"
#include "update/update_reporter.h"
#include "update/update_result.h"

// A run over the packages of a plan: each is its own all-or-nothing update (PackageInstallation),
// committed before the next begins, so that a failure leaves the game at the version of the last
// package that was applied. The bar runs from 0 to 100 once per package.
class PackageRun {
 public:
  // The folders and the reporter must outlive the run.
  PackageRun(const UpdateFolders& folders, UpdateReporter* reporter)
      : folders_(folders), reporter_(*reporter) {}

  // Applies the plan's packages in order to the game found at `installed`: kUpdateOk when every
  // one was applied, otherwise the failed package's code after its report.
  UpdateResult Run(const PackagePlan& plan, const GameVersions& installed,
                   const std::string& updaterName);

  // The version the game is at after the run.
  int32_t reached() const { return reached_; }
  // The package that failed (null after a success).
  const PackagePlan::Package* failed() const { return failed_; }
  // What the clean-up removes, by names in the tool folder: every file of the packages applied
  // or skipped, and the members taken out of one that failed; and the packages' folders, to be
  // removed once they are empty.
  const std::vector<std::string>& cleanupNames() const { return cleanupNames_; }
  const std::vector<std::string>& cleanupFolders() const { return cleanupFolders_; }

 private:
  // Names the files of a package applied by an earlier run for the clean-up.
  void AddSkipped(const PackagePlan::Package& package);
  void AddFolder(const PackagePlan::Package& package);

  const UpdateFolders& folders_;
  UpdateReporter& reporter_;
  int32_t reached_ = -1;
  const PackagePlan::Package* failed_ = nullptr;
  std::vector<std::string> cleanupNames_;
  std::vector<std::string> cleanupFolders_;
};
