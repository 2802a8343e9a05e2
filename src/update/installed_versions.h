#pragma once
#include <cstdint>
#include <string>

#include "update/game_versions.h"
#include "update/update_folders.h"
#include "update/update_reporter.h"
#include "update/update_result.h"

class UpdateJournal;

// The game's versions on disk: read from "Server.Ini" (and the updater's name from "Update.Ini"),
// written back into "Server.Ini" in one replacement of the file.
class InstalledVersions {
 public:
  // The folders and the reporter must outlive it.
  InstalledVersions(const UpdateFolders& folders, UpdateReporter* reporter)
      : folders_(folders), reporter_(*reporter) {}

  // The four versions and the updater's name: kUpdateOk, or kVersionCheckFailed after saying
  // which file could not be read. *installed holds what was read even then.
  UpdateResult Read(GameVersions* installed, std::string* updaterName);
  // The "Update Version" as it is now, reporting nothing: false when the file or the key cannot
  // be read.
  bool ReadVersion(int32_t* version);
  // Sets the numbers above 0 and saves the file in one replacement: kUpdateOk, or
  // kVersionsNotWritten. Only a missing file it cannot make or then read is reported here, with
  // the boxes the user knows; the caller tells of a failed save.
  UpdateResult Store(const GameVersions& versions);
  // Store as one step of `journal` (none: without a record): "Server.Ini" is kept before it
  // changes and put back with the rest when it cannot be written. kUpdateOk, or
  // kVersionsNotWritten after reporting.
  UpdateResult StoreStep(UpdateJournal* journal, const GameVersions& versions);

 private:
  const UpdateFolders& folders_;
  UpdateReporter& reporter_;
};
