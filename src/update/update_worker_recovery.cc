// The start after an interrupted update: the journal it left is undone, or completed when the
// update had come as far as its version numbers.
#include "base/paths.h"
#include "update/update_journal.h"
#include "update/update_texts.h"
#include "update/update_worker.h"

bool UpdateWorker::RecoverInterruptedUpdate() {
  UpdateJournal journal(toolFolder_);
  if (!journal.Exists()) return true;
  // The game root changes again: the close guard waits, as during the update itself.
  busy_ = true;
  const bool recovered = FinishJournal(&journal);
  busy_ = false;
  return recovered;
}

bool UpdateWorker::FinishJournal(UpdateJournal* journal) {
  // The journal names game files relative to the game root, the current directory here.
  ChangeRootPath(".");
  ChangeWorkFolder("\\");
  // A journal without its header was not written by an update (the header comes first, whole):
  // left alone, as is everything it names.
  if (!journal->Load()) return false;
  if (journal->committed()) {
    const UpdateJournal::Versions& v = journal->versions();
    if (!WriteNewVersions(v.version, v.appeVer, v.toolVer, v.rootVer)) return false;
    journal->Finish();
    Report(true, update_text::kRecoveredCompleted, v.version);
    return true;
  }
  if (!journal->RollBack()) return false;
  journal->Finish();
  Report(true, "%s", update_text::kRecoveredRolledBack);
  return true;
}
