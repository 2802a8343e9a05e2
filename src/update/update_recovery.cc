#include "update/update_recovery.h"

#include <cstring>
#include <string>
#include <utility>

#include "update/gbk_text.h"
#include "update/package_layout.h"
#include "update/update_texts.h"

namespace {

// A name, its control bytes escaped, cut so that the rest of the message stays whole: a name too
// long keeps its end, where the file's own name is.
std::string FitName(const std::string& name, const char* format) {
  std::string escaped(name.size() * 4 + 1, '\0');
  EscapeControlBytes(name.c_str(), escaped.data(), escaped.size());
  escaped.resize(std::strlen(escaped.c_str()));
  const size_t room = UpdateReporter::kReportSize - 1 - (std::strlen(format) - 2);
  return KeepGbkTail(escaped, room);
}

constexpr UpdateJournal::Place kPlaces[] = {UpdateJournal::Place::kGame,
                                            UpdateJournal::Place::kLegacyTool};

}  // namespace

UpdateRecovery::UpdateRecovery(const UpdateFolders& folders, UpdateReporter* reporter,
                               ReadInstalledFn readInstalled, WriteVersionsFn writeVersions)
    : folders_(folders),
      reporter_(reporter),
      readInstalled_(std::move(readInstalled)),
      writeVersions_(std::move(writeVersions)) {}

bool UpdateRecovery::Pending() {
  bool pending = false;
  for (UpdateJournal::Place place : kPlaces) {
    UpdateJournal journal(folders_, place);
    if (journal.Exists()) {
      pending = true;
    } else if (place == UpdateJournal::Place::kGame) {
      journal.ClearLeftovers();
    }
  }
  return pending;
}

UpdateResult UpdateRecovery::Run() {
  for (UpdateJournal::Place place : kPlaces) {
    UpdateJournal journal(folders_, place);
    if (!journal.Exists()) continue;
    if (const UpdateResult code = Finish(&journal); code != kUpdateOk) return code;
  }
  return kUpdateOk;
}

UpdateResult UpdateRecovery::Finish(UpdateJournal* journal) {
  switch (journal->Load()) {
    case UpdateJournal::LoadResult::kLoaded:
      break;
    case UpdateJournal::LoadResult::kForeign: {
      // Left alone, as is everything it names: the player learns which file it is.
      const std::string name = FitName(journal->shownName(), update_text::kForeignJournal);
      reporter_->ShowMessage(update_text::kForeignJournal, name.c_str());
      reporter_->ShowStatus(update_text::kForeignJournal, name.c_str());
      return kVersionCheckFailed;
    }
    case UpdateJournal::LoadResult::kDamaged: {
      const std::string name = FitName(journal->shownName(), update_text::kDamagedJournal);
      reporter_->ShowMessage(update_text::kDamagedJournal, name.c_str());
      reporter_->ShowStatus("%s", update_text::kRecoveryFailed);
      return kVersionCheckFailed;
    }
    case UpdateJournal::LoadResult::kUnreadable:
      reporter_->ShowStatus("%s", update_text::kRecoveryFailed);
      return kVersionCheckFailed;
  }
  // Replayed over a game that has moved on since (another program updated it), a record would
  // put old files under the new versions: it must find the game as its update left it, at the
  // version it started from, or with "Server.Ini" changed by one of its own steps.
  // A "Server.Ini" that cannot be read tells nothing of another program's update (which would
  // have written it): the record is taken at its word, as it always was.
  int32_t installed = -1;
  const bool gameAsLeft = !readInstalled_(&installed) || installed == journal->installedBefore() ||
                          journal->MayHaveChanged(PackageLayout::kServerIni);
  if (journal->committed()) {
    const UpdateJournal::Versions v = journal->versions();
    const bool versionsPending = journal->versionsPending();
    // A journal of an earlier version of the tool was committed before its versions were written.
    if (versionsPending && gameAsLeft && writeVersions_(v) != kUpdateOk) {
      reporter_->ShowStatus("%s", update_text::kRecoveryFailed);
      return kVersionCheckFailed;
    }
    journal->Finish();
    if (versionsPending && !gameAsLeft) {
      reporter_->ShowStatus("%s", update_text::kStaleRecord);
    } else {
      reporter_->ShowStatus(update_text::kRecoveredCompleted, v.version);
    }
    return kUpdateOk;
  }
  if (!gameAsLeft) {
    journal->Finish();
    reporter_->ShowStatus("%s", update_text::kStaleRecord);
    return kUpdateOk;
  }
  reporter_->ShowStatus("%s", update_text::kRecovering);
  const bool restored = journal->RollBack([this](size_t done, size_t total) {
    reporter_->SetProgress(static_cast<int>(done * 100 / (total == 0 ? 1 : total)));
  });
  if (!restored) {
    ReportRestoreFailure(reporter_, *journal);
    reporter_->ShowStatus("%s", update_text::kRecoveryFailed);
    return kVersionCheckFailed;
  }
  journal->Finish();
  reporter_->SetProgress(0);
  reporter_->ShowStatus("%s", update_text::kRecoveredRolledBack);
  return kUpdateOk;
}

void UpdateRecovery::ReportRestoreFailure(UpdateReporter* reporter, const UpdateJournal& journal) {
  const bool rights = journal.failure() == UpdateJournal::Failure::kNoRights;
  const char* format = rights ? update_text::kRestoreNoRights : update_text::kRestoreFailed;
  reporter->ShowMessage(format, FitName(journal.failedName(), format).c_str());
}
