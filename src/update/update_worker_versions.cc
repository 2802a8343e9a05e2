// The installed versions: read from "Server.Ini" and "Update.Ini", written back into "Server.Ini".
#include "base/file_source.h"
#include "base/ini_file.h"
#include "base/paths.h"
#include "platform/env.h"
#include "update/update_journal.h"
#include "update/update_texts.h"
#include "update/update_worker.h"

namespace {

constexpr char kServerIni[] = "Server.Ini";
constexpr char kUpdateIni[] = "Update.Ini";
constexpr char kEnvironment[] = "Environment";

const char* VersionKey(VersionKind kind) {
  switch (kind) {
    case VersionKind::kVersion:
      return "Update Version";
    case VersionKind::kRootVer:
      return "Update RootVer";
    case VersionKind::kToolVer:
      return "Update ToolVer";
    case VersionKind::kAppeVer:
      return "Update AppeVer";
  }
  return nullptr;
}

}  // namespace

UpdateResult UpdateWorker::ReadVersions() {
  IniFile server;
  if (!server.Load(GameFile(kServerIni).c_str())) {
    ShowMessage(update_text::kCannotOpenFile, kServerIni);
    return kVersionCheckFailed;
  }
  server.GetInt(kEnvironment, VersionKey(VersionKind::kVersion), -1, &currentVersion_);
  server.GetInt(kEnvironment, VersionKey(VersionKind::kRootVer), -1, &currentRootVer_);
  server.GetInt(kEnvironment, VersionKey(VersionKind::kToolVer), -1, &currentToolVer_);
  server.GetInt(kEnvironment, VersionKey(VersionKind::kAppeVer), -1, &currentAppeVer_);
  if (currentVersion_ == -1 || currentRootVer_ == -1 || currentToolVer_ == -1 ||
      currentAppeVer_ == -1) {
    ShowMessage(update_text::kVersionReadFailed, kServerIni);
    return kVersionCheckFailed;
  }
  IniFile update;
  if (!update.Load(GameFile(kUpdateIni).c_str())) {
    ShowMessage(update_text::kCannotOpenFile, kUpdateIni);
    return kVersionCheckFailed;
  }
  updateAppName_[0] = '\0';
  update.GetTextOr("Config", "UpdateApp", "", updateAppName_, kNameSize - 1);
  if (updateAppName_[0] == '\0') {
    ShowMessage(update_text::kReadFailed, kUpdateIni);
    return kVersionCheckFailed;
  }
  return kUpdateOk;
}

bool UpdateWorker::ReadInstalledVersion(int32_t* version) {
  IniFile server;
  *version = -1;
  SelectFileSource(kDiskOnly);
  if (!server.Load(GameFile(kServerIni).c_str())) return false;
  server.GetInt(kEnvironment, VersionKey(VersionKind::kVersion), -1, version);
  return *version != -1;
}

UpdateResult UpdateWorker::StoreVersions(const VersionWrite* writes, int count) {
  ChangeRootPath(".");
  ChangeWorkFolder("\\");
  // The game's own file, even while a stage still reads from the package's packs.
  SelectFileSource(kDiskOnly);
  const std::string path = GameFile(kServerIni);
  IniFile server;
  if (!server.Load(path.c_str())) {
    if (CurrentEnv()->OpenAlways(path.c_str()) == nullptr) {
      ShowBox(update_text::kCannotOpenForWrite, "", UpdateUi::BoxIcon::kNone);
      return kVersionsNotWritten;
    }
    if (!server.Load(path.c_str())) {
      ShowBox(update_text::kStillNotFound, "", UpdateUi::BoxIcon::kNone);
      return kVersionsNotWritten;
    }
  }
  for (int i = 0; i < count; ++i) {
    const char* key = VersionKey(writes[i].kind);
    if (key != nullptr) server.SetInt(kEnvironment, key, writes[i].value);
  }
  // The file is replaced whole, or stays as it was.
  return server.Save(path.c_str()) != 0 ? kUpdateOk : kVersionsNotWritten;
}

UpdateResult UpdateWorker::WriteNewVersions(int32_t version, int32_t appeVer, int32_t toolVer,
                                            int32_t rootVer) {
  // The success path's order; only values above 0 are written, all in one replacement of the
  // file, so that it never holds some of them.
  const VersionWrite all[4] = {{VersionKind::kVersion, version},
                               {VersionKind::kAppeVer, appeVer},
                               {VersionKind::kToolVer, toolVer},
                               {VersionKind::kRootVer, rootVer}};
  VersionWrite writes[4];
  int count = 0;
  for (const VersionWrite& write : all) {
    if (write.value > 0) writes[count++] = write;
  }
  return StoreVersions(writes, count);
}

UpdateResult UpdateWorker::WriteVersionsFile() {
  // "Server.Ini" is one more game file of the update: kept before it changes, put back with the
  // rest when it cannot be written.
  const bool existed = CurrentEnv()->NameExists(GameFile(kServerIni).c_str());
  if (journal_ != nullptr && !journal_->KeepFile(kServerIni)) {
    ShowMessage(update_text::kLocalPackNotWritten, kServerIni);
    return kVersionsNotWritten;
  }
  if (WriteNewVersions(newVersion_, newAppeVer_, newToolVer_, newRootVer_) != kUpdateOk) {
    // A file that is replaced in one step stayed as it was; a missing one may have been created
    // on the way, and goes with the rest.
    if (journal_ != nullptr && !existed) journal_->MarkDone();
    ShowMessage(update_text::kLocalPackNotWritten, kServerIni);
    return kVersionsNotWritten;
  }
  if (journal_ != nullptr && !journal_->MarkDone()) {
    ShowMessage(update_text::kJournalNotWritten, UpdateJournal::kFileName);
    return kVersionsNotWritten;
  }
  return kUpdateOk;
}
