// The installed versions: read from "Server.Ini" and "Update.Ini", written back into "Server.Ini".
#include "base/ini_file.h"
#include "base/paths.h"
#include "platform/env.h"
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

bool UpdateWorker::ReadVersions() {
  IniFile server;
  if (!server.Load(kServerIni)) {
    Report(false, update_text::kCannotOpenFile, kServerIni);
    return false;
  }
  server.GetInt(kEnvironment, VersionKey(VersionKind::kVersion), -1, &currentVersion_);
  server.GetInt(kEnvironment, VersionKey(VersionKind::kRootVer), -1, &currentRootVer_);
  server.GetInt(kEnvironment, VersionKey(VersionKind::kToolVer), -1, &currentToolVer_);
  server.GetInt(kEnvironment, VersionKey(VersionKind::kAppeVer), -1, &currentAppeVer_);
  if (currentVersion_ == -1 || currentRootVer_ == -1 || currentToolVer_ == -1 ||
      currentAppeVer_ == -1) {
    Report(false, update_text::kVersionReadFailed, kServerIni);
    return false;
  }
  IniFile update;
  if (!update.Load(kUpdateIni)) {
    Report(false, update_text::kCannotOpenFile, kUpdateIni);
    return false;
  }
  updateAppName_[0] = '\0';
  update.GetTextOr("Config", "UpdateApp", "", updateAppName_, kNameSize - 1);
  if (updateAppName_[0] == '\0') {
    Report(false, update_text::kReadFailed, kUpdateIni);
    return false;
  }
  return true;
}

bool UpdateWorker::WriteVersion(VersionKind kind, int32_t value) {
  ChangeRootPath(".");
  ChangeWorkFolder("\\");
  IniFile server;
  if (!server.Load(kServerIni)) {
    if (CurrentEnv()->OpenAlways(kServerIni) == nullptr) {
      ShowBox(update_text::kCannotOpenForWrite, "", UpdateUi::BoxIcon::kNone);
      return false;
    }
    if (!server.Load(kServerIni)) {
      ShowBox(update_text::kStillNotFound, "", UpdateUi::BoxIcon::kNone);
      return false;
    }
  }
  const char* key = VersionKey(kind);
  if (key != nullptr) server.SetInt(kEnvironment, key, value);
  server.Save(kServerIni);
  return true;
}

namespace {

struct VersionWrite {
  VersionKind kind;
  int32_t value;
};

// True when "Server.Ini" holds every value above 0.
bool VersionsStored(const VersionWrite (&writes)[4]) {
  IniFile server;
  if (!server.Load(kServerIni)) return false;
  for (const VersionWrite& write : writes) {
    int32_t stored = -1;
    server.GetInt(kEnvironment, VersionKey(write.kind), -1, &stored);
    if (write.value > 0 && stored != write.value) return false;
  }
  return true;
}

}  // namespace

bool UpdateWorker::WriteNewVersions(int32_t version, int32_t appeVer, int32_t toolVer,
                                    int32_t rootVer) {
  const VersionWrite writes[4] = {{VersionKind::kVersion, version},
                                  {VersionKind::kAppeVer, appeVer},
                                  {VersionKind::kToolVer, toolVer},
                                  {VersionKind::kRootVer, rootVer}};
  for (const VersionWrite& write : writes) {
    if (write.value > 0) WriteVersion(write.kind, write.value);
  }
  // WriteVersion does not look at the save; the file read back tells whether all arrived. A
  // save that failed in passing is tried once more, all keys at once and without the boxes the
  // user has seen already.
  if (VersionsStored(writes)) return true;
  IniFile server;
  if (!server.Load(kServerIni)) return false;
  for (const VersionWrite& write : writes) {
    if (write.value > 0) server.SetInt(kEnvironment, VersionKey(write.kind), write.value);
  }
  return server.Save(kServerIni) != 0 && VersionsStored(writes);
}
