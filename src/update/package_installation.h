#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "update/game_versions.h"
#include "update/install_context.h"
#include "update/manifest_stage.h"
#include "update/package_folder.h"
#include "update/update_folders.h"
#include "update/update_reporter.h"
#include "update/update_result.h"

class UpdateJournal;

// One package's update of the game, as one whole: the package is taken apart, everything the
// installation needs is checked before the game root changes (the member packs decode, the root
// files are in their pack, the update pack fits "Patch.dat", the manifest names what the package
// brings, the disk has room), then each step is recorded in an UpdateJournal before it is taken:
// the root files, the merge into "Patch.dat", the new versions in "Server.Ini", and the commit.
// Close ends the record: a failure puts the game root back as it was.
class PackageInstallation {
 public:
  // The package in `package`, for a game found at `installed` whose "Update.Ini" names the
  // updater `updaterName`. The folders and the reporter must outlive the installation.
  PackageInstallation(const UpdateFolders& folders, PackageFolder package, UpdateReporter* reporter,
                      const GameVersions& installed, std::string updaterName);
  ~PackageInstallation();
  PackageInstallation(const PackageInstallation&) = delete;
  PackageInstallation& operator=(const PackageInstallation&) = delete;

  // The whole installation up to its commit: kUpdateOk, or the code after reporting.
  UpdateResult Run();
  // Ends the journal of the run: finished after a success, rolled back and finished after a
  // failure. A journal whose roll-back did not work stays for the next start, and the user is
  // told which file stood in the way. True when nothing of the journal is left in the game root.
  bool Close(bool succeeded);

  // The package's target version (-1 before its version file is read).
  int32_t targetVersion() const { return context_.target.version; }
  // The files of the package met, by their names in the tool folder, for the clean-up: the
  // package's own (version file, pack, member list) and the members taken out of it.
  const std::vector<std::string>& packageFiles() const { return packageFiles_; }
  const std::vector<std::string>& memberNames() const { return memberNames_; }
  // Both.
  std::vector<std::string> cleanupNames() const;

 private:
  // The installation once the members are out.
  UpdateResult Install();

  InstallContext context_;
  ManifestStage manifest_;
  std::unique_ptr<UpdateJournal> journal_;
  std::vector<std::string> packageFiles_;
  std::vector<std::string> memberNames_;
};
