#include "update/installed_versions.h"

#include "base/ini_file.h"
#include "platform/env.h"
#include "update/package_layout.h"
#include "update/update_journal.h"
#include "update/update_texts.h"

namespace {

constexpr const char* kServerIni = PackageLayout::kServerIni;
constexpr const char* kUpdateIni = PackageLayout::kUpdateIni;

}  // namespace

UpdateResult InstalledVersions::Read(GameVersions* installed, std::string* updaterName) {
  IniFile server;
  if (!server.LoadDiskFile(folders_.GameFile(kServerIni).c_str())) {
    reporter_.ShowMessage(update_text::kCannotOpenFile, kServerIni);
    return kVersionCheckFailed;
  }
  if (!installed->Read(server)) {
    reporter_.ShowMessage(update_text::kVersionReadFailed, kServerIni);
    return kVersionCheckFailed;
  }
  IniFile update;
  if (!update.LoadDiskFile(folders_.GameFile(kUpdateIni).c_str())) {
    reporter_.ShowMessage(update_text::kCannotOpenFile, kUpdateIni);
    return kVersionCheckFailed;
  }
  *updaterName = GameVersions::ReadUpdaterName(update);
  if (updaterName->empty()) {
    reporter_.ShowMessage(update_text::kReadFailed, kUpdateIni);
    return kVersionCheckFailed;
  }
  return kUpdateOk;
}

bool InstalledVersions::ReadVersion(int32_t* version) {
  IniFile server;
  *version = -1;
  if (!server.LoadDiskFile(folders_.GameFile(kServerIni).c_str())) return false;
  server.GetInt(GameVersions::kSection, GameVersions::KeyOf(VersionKind::kVersion).name, -1,
                version);
  return *version != -1;
}

UpdateResult InstalledVersions::Store(const GameVersions& versions) {
  const std::string path = folders_.GameFile(kServerIni);
  IniFile server;
  if (!server.LoadDiskFile(path.c_str())) {
    if (CurrentEnv()->OpenAlways(path.c_str()) == nullptr) {
      reporter_.ShowBox(update_text::kCannotOpenForWrite, "", UpdateUi::BoxIcon::kNone);
      return kVersionsNotWritten;
    }
    if (!server.LoadDiskFile(path.c_str())) {
      reporter_.ShowBox(update_text::kStillNotFound, "", UpdateUi::BoxIcon::kNone);
      return kVersionsNotWritten;
    }
  }
  // Only values above 0 are written, all in one replacement of the file, so that it never holds
  // some of them.
  versions.WriteRaised(&server);
  return server.Save(path.c_str()) != 0 ? kUpdateOk : kVersionsNotWritten;
}

UpdateResult InstalledVersions::StoreStep(UpdateJournal* journal, const GameVersions& versions) {
  const bool existed = CurrentEnv()->NameExists(folders_.GameFile(kServerIni).c_str());
  if (journal != nullptr && !journal->KeepFile(kServerIni)) {
    reporter_.ShowMessage(update_text::kLocalPackNotWritten, kServerIni);
    return kVersionsNotWritten;
  }
  if (Store(versions) != kUpdateOk) {
    // A file that is replaced in one step stayed as it was; a missing one may have been created
    // on the way, and goes with the rest.
    if (journal != nullptr && !existed) journal->MarkDone();
    reporter_.ShowMessage(update_text::kLocalPackNotWritten, kServerIni);
    return kVersionsNotWritten;
  }
  if (journal != nullptr && !journal->MarkDone()) {
    reporter_.ShowMessage(update_text::kJournalNotWritten, UpdateJournal::kFileName);
    return kVersionsNotWritten;
  }
  return kUpdateOk;
}
