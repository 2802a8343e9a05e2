#include "update/update_worker.h"

#include <cstdarg>
#include <cstdio>

#include "platform/deferred_cleanup.h"
#include "platform/env.h"
#include "update/gbk_text.h"
#include "update/package_layout.h"
#include "update/update_journal.h"
#include "update/update_manifest.h"
#include "update/update_recovery.h"
#include "update/update_result.h"
#include "update/update_texts.h"

UpdateWorker::UpdateWorker(std::string toolFolder)
    : toolFolder_(std::move(toolFolder)), reporter_(gate()), folderCleanup_(&StartFolderCleanup) {}

// The body uses the fields below, so it must have ended (or be parked) before they go.
UpdateWorker::~UpdateWorker() {
  WaitBeforeDestruction();
  reporter_.SetUi(nullptr);
}

void UpdateWorker::Run() {
  Sleep(1000);
  SetRange(0, 100);
  SetProgress(0);
  ShowStatus("%s", update_text::kVerifying);
  Sleep(1000);
  // Without its own folder the worker would not know where it is; the game root would be a guess.
  if (!FixFolders()) {
    ShowStatus("%s", update_text::kCannotVerify);
    outcome_ = Outcome::kVersionCheckFailed;
    return;
  }
  // One update per game: a second copy, in any tool folder, session or account, finds the lock
  // and ends as it would beside a copy of its own session.
  std::unique_ptr<FolderLock> gameRootLock;
  if (!LockGameRoot(&gameRootLock)) {
    ShowBox(update_text::kAnotherCopyRuns, update_text::kGuardCaption, UpdateUi::BoxIcon::kNone);
    outcome_ = Outcome::kRefused;
    RequestClose();
    return;
  }
  // An update a previous run left half done is dealt with before anything is read (it says why
  // when it cannot be).
  if (RecoverInterruptedUpdate() != kUpdateOk) {
    outcome_ = Outcome::kVersionCheckFailed;
    return;
  }
  if (ReadVersions() != kUpdateOk) {
    ShowStatus("%s", update_text::kCannotVerify);
    outcome_ = Outcome::kVersionCheckFailed;
    return;
  }
  busy_ = true;
  const UpdateResult code = UnpackPackage();
  const char* finalText = update_text::kUpdateFailed;
  if (code == kRestartedElevated) {
    // The elevated copy waits for this one to end; only what was unpacked goes before then.
    resultCode_ = code;
    outcome_ = Outcome::kHandedOver;
    WriteClearUpScript();
    gameRootLock.reset();
    busy_ = false;
    RequestClose();
    return;
  }
  if (code != kUpdateOk) {
    // The game root goes back to what it was before the stage's failure is told as done.
    CloseJournal(false);
    ShowStatus(update_text::kUpdateFailedCode, code);
  } else {
    // The versions are in "Server.Ini" already: they were the update's last step.
    CloseJournal(true);
    int lower = 0;
    int upper = 100;
    Range(&lower, &upper);
    SetProgress(upper);
    ShowStatus(update_text::kUpdateSucceededVersion, newVersion_);
    finalText = update_text::kUpdateSucceeded;
  }
  resultCode_ = code;
  outcome_ = code == kUpdateOk ? Outcome::kSucceeded : Outcome::kFailed;
  ShowMessage("%s", finalText);
  WriteClearUpScript();
  gameRootLock.reset();
  busy_ = false;
  // The last act: the close guard may end this thread while it waits here.
  RequestClose();
}

UpdateResult UpdateWorker::RecoverInterruptedUpdate() {
  UpdateRecovery recovery(
      folders_, &reporter_, [this](int32_t* version) { return ReadInstalledVersion(version); },
      [this](const UpdateJournal::Versions& v) { return StoreVersions(v); });
  if (!recovery.Pending()) return kUpdateOk;
  // The game root changes again: the close guard waits, as during the update itself.
  busy_ = true;
  const UpdateResult recovered = recovery.Run();
  busy_ = false;
  return recovered;
}

bool UpdateWorker::FixFolders() {
  if (folders_.fixed()) return true;
  return folders_.Fix(toolFolder_);
}

bool UpdateWorker::LockGameRoot(std::unique_ptr<FolderLock>* lock) {
  return CurrentEnv()->LockFolder(folders_.gameRoot().c_str(), lock) !=
         FolderLockResult::kHeldElsewhere;
}

bool UpdateWorker::FileExists(const char* path) {
  return path != nullptr && path[0] != '\0' && CurrentEnv()->OpenRead(path) != nullptr;
}

UpdateResult UpdateWorker::FindMemberPair(const char* prefix, char* listName, char* dataName,
                                          UpdateResult missingCode, const char* missingText,
                                          bool* found) {
  std::snprintf(listName, kNameSize, "%s", PackageLayout::ListMember(prefix, newVersion_).c_str());
  std::snprintf(dataName, kNameSize, "%s", PackageLayout::DataMember(prefix, newVersion_).c_str());
  const bool hasList = FileExists(ToolFile(listName).c_str());
  const bool hasData = FileExists(ToolFile(dataName).c_str());
  if (hasList != hasData) {
    ShowMessage("%s", missingText);
    return missingCode;
  }
  *found = hasList;
  return kUpdateOk;
}

void UpdateWorker::ShowStatus(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  reporter_.ShowStatusV(format, arguments);
  va_end(arguments);
}

void UpdateWorker::ShowMessage(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  reporter_.ShowMessageV(format, arguments);
  va_end(arguments);
}

void UpdateWorker::SetProgress(int position) { reporter_.SetProgress(position); }
