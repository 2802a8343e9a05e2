// The start after an interrupted update: the record it left is undone, or finished when the
// update had come as far as its commit. The game's record comes first, then one an earlier version
// of the tool left in this tool folder.
#include <cstring>
#include <string>

#include "update/gbk_text.h"
#include "update/update_journal.h"
#include "update/update_texts.h"
#include "update/update_worker.h"

namespace {

constexpr char kServerIni[] = "Server.Ini";

// A name, its control bytes escaped, cut so that the rest of the message stays whole: a name too
// long keeps its end, where the file's own name is.
std::string FitName(const std::string& name, const char* format) {
  std::string escaped(name.size() * 4 + 1, '\0');
  EscapeControlBytes(name.c_str(), escaped.data(), escaped.size());
  escaped.resize(std::strlen(escaped.c_str()));
  const size_t room = UpdateWorker::kReportSize - 1 - (std::strlen(format) - 2);
  return KeepGbkTail(escaped, room);
}

}  // namespace

UpdateResult UpdateWorker::RecoverInterruptedUpdate() {
  for (UpdateJournal::Place place :
       {UpdateJournal::Place::kGame, UpdateJournal::Place::kLegacyTool}) {
    UpdateJournal journal(folders_, place);
    if (!journal.Exists()) {
      if (place == UpdateJournal::Place::kGame) journal.ClearLeftovers();
      continue;
    }
    // The game root changes again: the close guard waits, as during the update itself.
    busy_ = true;
    const UpdateResult recovered = FinishJournal(&journal);
    busy_ = false;
    if (recovered != kUpdateOk) return recovered;
  }
  return kUpdateOk;
}

UpdateResult UpdateWorker::FinishJournal(UpdateJournal* journal) {
  switch (journal->Load()) {
    case UpdateJournal::LoadResult::kLoaded:
      break;
    case UpdateJournal::LoadResult::kForeign: {
      // Left alone, as is everything it names: the player learns which file it is.
      const std::string name = FitName(journal->shownName(), update_text::kForeignJournal);
      ShowMessage(update_text::kForeignJournal, name.c_str());
      ShowStatus(update_text::kForeignJournal, name.c_str());
      return kVersionCheckFailed;
    }
    case UpdateJournal::LoadResult::kDamaged: {
      const std::string name = FitName(journal->shownName(), update_text::kDamagedJournal);
      ShowMessage(update_text::kDamagedJournal, name.c_str());
      ShowStatus("%s", update_text::kRecoveryFailed);
      return kVersionCheckFailed;
    }
    case UpdateJournal::LoadResult::kUnreadable:
      ShowStatus("%s", update_text::kRecoveryFailed);
      return kVersionCheckFailed;
  }
  // Replayed over a game that has moved on since (another program updated it), a record would
  // put old files under the new versions: it must find the game as its update left it, at the
  // version it started from, or with "Server.Ini" changed by one of its own steps.
  // A "Server.Ini" that cannot be read tells nothing of another program's update (which would
  // have written it): the record is taken at its word, as it always was.
  int32_t installed = -1;
  const bool gameAsLeft = !ReadInstalledVersion(&installed) ||
                          installed == journal->installedBefore() ||
                          journal->MayHaveChanged(kServerIni);
  if (journal->committed()) {
    const UpdateJournal::Versions v = journal->versions();
    const bool versionsPending = journal->versionsPending();
    // A journal of an earlier version of the tool was committed before its versions were written.
    if (versionsPending && gameAsLeft &&
        WriteNewVersions(v.version, v.appeVer, v.toolVer, v.rootVer) != kUpdateOk) {
      ShowStatus("%s", update_text::kRecoveryFailed);
      return kVersionCheckFailed;
    }
    journal->Finish();
    if (versionsPending && !gameAsLeft) {
      ShowStatus("%s", update_text::kStaleRecord);
    } else {
      ShowStatus(update_text::kRecoveredCompleted, v.version);
    }
    return kUpdateOk;
  }
  if (!gameAsLeft) {
    journal->Finish();
    ShowStatus("%s", update_text::kStaleRecord);
    return kUpdateOk;
  }
  ShowStatus("%s", update_text::kRecovering);
  const bool restored = journal->RollBack([this](size_t done, size_t total) {
    SetProgress(static_cast<int>(done * 100 / (total == 0 ? 1 : total)));
  });
  if (!restored) {
    ReportRestoreFailure(*journal);
    ShowStatus("%s", update_text::kRecoveryFailed);
    return kVersionCheckFailed;
  }
  journal->Finish();
  SetProgress(0);
  ShowStatus("%s", update_text::kRecoveredRolledBack);
  return kUpdateOk;
}

void UpdateWorker::ReportRestoreFailure(const UpdateJournal& journal) {
  const bool rights = journal.failure() == UpdateJournal::Failure::kNoRights;
  const char* format = rights ? update_text::kRestoreNoRights : update_text::kRestoreFailed;
  ShowMessage(format, FitName(journal.failedName(), format).c_str());
}
