#pragma once
#include <cstdint>
#include <string>

#include "update/game_versions.h"
#include "update/package_folder.h"
#include "update/update_folders.h"
#include "update/update_reporter.h"

class UpdateJournal;
class UpdateManifest;

// What the stages of one package's installation share: the folders, the player's reporter, the
// game as it was found, the versions the package leads to and, once they exist, its manifest and
// the journal of its changes. The installation owns it and the stages hold it by reference.
struct InstallContext {
  InstallContext(const UpdateFolders& gameFolders, PackageFolder packageFolder,
                 UpdateReporter* updateReporter)
      : folders(gameFolders), package(std::move(packageFolder)), reporter(*updateReporter) {}

  std::string GameFile(const std::string& name) const { return folders.GameFile(name); }
  std::string PackageFile(const std::string& name) const { return package.File(name); }

  const UpdateFolders& folders;
  const PackageFolder package;
  UpdateReporter& reporter;
  // "Server.Ini"'s versions before the update, and the updater "Update.Ini" names.
  GameVersions installed;
  std::string updaterName;
  // `version` is the package's target; the other numbers are raised to it by the root files that
  // bring them (-1: left as they are).
  GameVersions target;
  const UpdateManifest* manifest = nullptr;  // null when the package brings none
  UpdateJournal* journal = nullptr;          // null until the journal is begun, or without one
};
