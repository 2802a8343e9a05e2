#pragma once
#include <cstdint>
#include <functional>

#include "update/update_folders.h"
#include "update/update_journal.h"
#include "update/update_reporter.h"
#include "update/update_result.h"

// The first thing a start does under the game's lock: an update that did not finish left its
// record, and the record is undone, or finished when the update had come as far as its commit.
// The game's record comes first, then one an earlier version of the tool left in this tool folder.
// A record is replayed only over the game it left.
class UpdateRecovery {
 public:
  // Reads the game's "Update Version" as it is now: false when it cannot be read.
  using ReadInstalledFn = std::function<bool(int32_t* version)>;
  // Writes versions an earlier version's record committed before it wrote them: kUpdateOk, or
  // the code after reporting.
  using WriteVersionsFn = std::function<UpdateResult(const UpdateJournal::Versions& versions)>;

  // The folders, the reporter and the functions must outlive the recovery.
  UpdateRecovery(const UpdateFolders& folders, UpdateReporter* reporter,
                 ReadInstalledFn readInstalled, WriteVersionsFn writeVersions);

  // True when a record lies in either place. Without the game's record, what a start of one may
  // have left in its folder is removed first.
  bool Pending();
  // Finishes every record: kUpdateOk when there was none or each is dealt with,
  // kVersionCheckFailed after saying why not.
  UpdateResult Run();

  // Tells the player which game file a roll-back could not put back, and what to do about it.
  static void ReportRestoreFailure(UpdateReporter* reporter, const UpdateJournal& journal);

 private:
  UpdateResult Finish(UpdateJournal* journal);

  const UpdateFolders& folders_;
  UpdateReporter* reporter_;
  ReadInstalledFn readInstalled_;
  WriteVersionsFn writeVersions_;
};
