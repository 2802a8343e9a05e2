// The installed versions: read from "Server.Ini" and "Update.Ini", written back into "Server.Ini".
#include <cstdio>

#include "base/ini_file.h"
#include "platform/env.h"
#include "update/game_versions.h"
#include "update/package_layout.h"
#include "update/update_journal.h"
#include "update/update_texts.h"
#include "update/update_worker.h"

namespace {

constexpr const char* kServerIni = PackageLayout::kServerIni;
constexpr const char* kUpdateIni = PackageLayout::kUpdateIni;

}  // namespace

UpdateResult UpdateWorker::ReadVersions() {
  IniFile server;
  if (!server.LoadDiskFile(GameFile(kServerIni).c_str())) {
    ShowMessage(update_text::kCannotOpenFile, kServerIni);
    return kVersionCheckFailed;
  }
  GameVersions installed;
  const bool complete = installed.Read(server);
  currentVersion_ = installed.version;
  currentRootVer_ = installed.rootVer;
  currentToolVer_ = installed.toolVer;
  currentAppeVer_ = installed.appeVer;
  if (!complete) {
    ShowMessage(update_text::kVersionReadFailed, kServerIni);
    return kVersionCheckFailed;
  }
  IniFile update;
  if (!update.LoadDiskFile(GameFile(kUpdateIni).c_str())) {
    ShowMessage(update_text::kCannotOpenFile, kUpdateIni);
    return kVersionCheckFailed;
  }
  static_assert(GameVersions::kUpdaterNameSize <= kNameSize);
  std::snprintf(updateAppName_, kNameSize, "%s", GameVersions::ReadUpdaterName(update).c_str());
  if (updateAppName_[0] == '\0') {
    ShowMessage(update_text::kReadFailed, kUpdateIni);
    return kVersionCheckFailed;
  }
  return kUpdateOk;
}

bool UpdateWorker::ReadInstalledVersion(int32_t* version) {
  IniFile server;
  *version = -1;
  if (!server.LoadDiskFile(GameFile(kServerIni).c_str())) return false;
  server.GetInt(GameVersions::kSection, GameVersions::KeyOf(VersionKind::kVersion).name, -1,
                version);
  return *version != -1;
}

UpdateResult UpdateWorker::StoreVersions(const GameVersions& versions) {
  const std::string path = GameFile(kServerIni);
  IniFile server;
  if (!server.LoadDiskFile(path.c_str())) {
    if (CurrentEnv()->OpenAlways(path.c_str()) == nullptr) {
      ShowBox(update_text::kCannotOpenForWrite, "", UpdateUi::BoxIcon::kNone);
      return kVersionsNotWritten;
    }
    if (!server.LoadDiskFile(path.c_str())) {
      ShowBox(update_text::kStillNotFound, "", UpdateUi::BoxIcon::kNone);
      return kVersionsNotWritten;
    }
  }
  versions.WriteRaised(&server);
  // The file is replaced whole, or stays as it was.
  return server.Save(path.c_str()) != 0 ? kUpdateOk : kVersionsNotWritten;
}

UpdateResult UpdateWorker::WriteNewVersions(int32_t version, int32_t appeVer, int32_t toolVer,
                                            int32_t rootVer) {
  // Only values above 0 are written, all in one replacement of the file, so that it never holds
  // some of them.
  return StoreVersions(GameVersions{version, appeVer, toolVer, rootVer});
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
