// The start after an interrupted update: the journal it left is undone, or finished when the
// update had come as far as its commit.
#include "base/paths.h"
#include "update/update_journal.h"
#include "update/update_texts.h"
#include "update/update_worker.h"

UpdateResult UpdateWorker::RecoverInterruptedUpdate() {
  UpdateJournal journal(folders_);
  if (!journal.Exists()) return kUpdateOk;
  // The game root changes again: the close guard waits, as during the update itself.
  busy_ = true;
  const UpdateResult recovered = FinishJournal(&journal);
  busy_ = false;
  return recovered;
}

UpdateResult UpdateWorker::FinishJournal(UpdateJournal* journal) {
  ChangeRootPath(".");
  ChangeWorkFolder("\\");
  switch (journal->Load()) {
    case UpdateJournal::LoadResult::kLoaded:
      break;
    case UpdateJournal::LoadResult::kForeign:
      // Left alone, as is everything it names: the player learns which file it is.
      ShowMessage(update_text::kForeignJournal, journal->path().c_str());
      ShowStatus(update_text::kForeignJournal, journal->path().c_str());
      return kVersionCheckFailed;
    case UpdateJournal::LoadResult::kUnreadable:
      ShowStatus("%s", update_text::kRecoveryFailed);
      return kVersionCheckFailed;
  }
  if (journal->committed()) {
    const UpdateJournal::Versions& v = journal->versions();
    // A journal of an earlier version of the tool was committed before its versions were written.
    if (journal->versionsPending() &&
        WriteNewVersions(v.version, v.appeVer, v.toolVer, v.rootVer) != kUpdateOk) {
      ShowStatus("%s", update_text::kRecoveryFailed);
      return kVersionCheckFailed;
    }
    journal->Finish();
    ShowStatus(update_text::kRecoveredCompleted, v.version);
    return kUpdateOk;
  }
  if (!journal->RollBack()) {
    ShowMessage(update_text::kRestoreFailed, journal->failedName().c_str());
    ShowStatus("%s", update_text::kRecoveryFailed);
    return kVersionCheckFailed;
  }
  journal->Finish();
  ShowStatus("%s", update_text::kRecoveredRolledBack);
  return kUpdateOk;
}
