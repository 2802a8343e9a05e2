#include "update/update_worker.h"

#include <cstdarg>
#include <cstdio>

#include "base/file_source.h"
#include "base/paths.h"
#include "platform/deferred_cleanup.h"
#include "platform/env.h"
#include "update/gbk_text.h"
#include "update/package_layout.h"
#include "update/update_journal.h"
#include "update/update_manifest.h"
#include "update/update_result.h"
#include "update/update_texts.h"

UpdateWorker::UpdateWorker() : folderCleanup_(&StartFolderCleanup) {
  if (!CurrentEnv()->GetCurrentDir(&toolFolder_)) toolFolder_.clear();
}

// The body uses the fields below, so it must have ended (or be parked) before they go.
UpdateWorker::~UpdateWorker() {
  WaitBeforeDestruction();
  ui_ = nullptr;
}

void UpdateWorker::Run() {
  Sleep(1000);
  SetRange(0, 100);
  SetProgress(0);
  ShowStatus("%s", update_text::kVerifying);
  Sleep(1000);
  ChangeRootPath(".");
  ChangeWorkFolder("\\");
  // Without its own folder the worker would not know where it is; the game root would be a guess.
  // Naming it leaves the current directory at the game root.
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
  SelectFileSource(kDiskOnly);
  const char* finalText = update_text::kUpdateFailed;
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

bool UpdateWorker::FixFolders() {
  if (folders_.fixed()) return true;
  return folders_.Fix(toolFolder_);
}

bool UpdateWorker::LockGameRoot(std::unique_ptr<FolderLock>* lock) {
  // A folder that cannot be locked is refused as well: the lock is what keeps two copies apart.
  return CurrentEnv()->LockFolder(folders_.gameRoot().c_str(), lock) == FolderLockResult::kAcquired;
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
  char text[kReportSize];
  va_list arguments;
  va_start(arguments, format);
  FormatReport(text, format, arguments);
  va_end(arguments);
  SetStatus(text);
}

void UpdateWorker::ShowMessage(const char* format, ...) {
  char text[kReportSize];
  va_list arguments;
  va_start(arguments, format);
  FormatReport(text, format, arguments);
  va_end(arguments);
  ShowBox(text, update_text::kCaption, UpdateUi::BoxIcon::kInformation);
}

void UpdateWorker::FormatReport(char (&shown)[kReportSize], const char* format, va_list arguments) {
  char text[kReportSize];
  std::vsnprintf(text, sizeof text, format, arguments);
  DropBrokenGbkTail(text);
  // Names from a package may hold control bytes; shown raw they would break the line.
  EscapeControlBytes(text, shown, sizeof shown);
}

void UpdateWorker::SetProgress(int position) {
  // The bar shows nothing outside its range; a position it shows already is not sent again.
  position = position < rangeLower_ ? rangeLower_ : position > rangeUpper_ ? rangeUpper_ : position;
  if (position == position_) return;
  position_ = position;
  if (ui_ == nullptr) return;
  UpdateUi* ui = ui_;
  GatePass pass(gate());
  ui->SetProgressPosition(position);
}

void UpdateWorker::ShowBox(const char* text, const char* caption, UpdateUi::BoxIcon icon) {
  if (ui_ == nullptr) return;
  UpdateUi* ui = ui_;
  GatePass pass(gate());
  ui->ShowMessage(text, caption, icon);
}

void UpdateWorker::SetStatus(const char* text) {
  if (ui_ == nullptr) return;
  UpdateUi* ui = ui_;
  GatePass pass(gate());
  ui->SetStatus(text);
}

void UpdateWorker::SetRange(int lower, int upper) {
  rangeLower_ = lower;
  rangeUpper_ = upper;
  // What the bar shows after a new range is its own affair: the next position is sent.
  position_ = kPositionUnknown;
  if (ui_ == nullptr) return;
  UpdateUi* ui = ui_;
  GatePass pass(gate());
  ui->SetProgressRange(lower, upper);
}

int UpdateWorker::Position() const {
  return position_ == kPositionUnknown ? rangeLower_ : position_;
}

void UpdateWorker::Range(int* lower, int* upper) const {
  *lower = rangeLower_;
  *upper = rangeUpper_;
}

void UpdateWorker::RequestClose() {
  if (ui_ == nullptr) return;
  UpdateUi* ui = ui_;
  GatePass pass(gate());
  ui->RequestClose();
}

void UpdateWorker::Sleep(int milliseconds) {
  GatePass pass(gate());
  CurrentEnv()->SleepMs(milliseconds);
}

bool UpdateWorker::ChangeDir(const char* path) { return CurrentEnv()->SetCurrentDir(path); }
