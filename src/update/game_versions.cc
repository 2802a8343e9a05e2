#include "update/game_versions.h"

#include "base/ini_file.h"

const GameVersions::Key GameVersions::kKeys[kKeyCount] = {
    {VersionKind::kVersion, "Update Version", &GameVersions::version},
    {VersionKind::kAppeVer, "Update AppeVer", &GameVersions::appeVer},
    {VersionKind::kToolVer, "Update ToolVer", &GameVersions::toolVer},
    {VersionKind::kRootVer, "Update RootVer", &GameVersions::rootVer},
};

const GameVersions::Key& GameVersions::KeyOf(VersionKind kind) {
  return kKeys[static_cast<int32_t>(kind)];
}

bool GameVersions::Read(const IniFile& server, const char** missing) {
  bool complete = true;
  for (const Key& key : kKeys) {
    int32_t& number = this->*key.field;
    number = -1;
    server.GetInt(kSection, key.name, -1, &number);
    if (number == -1 && complete) {
      complete = false;
      if (missing != nullptr) *missing = key.name;
    }
  }
  return complete;
}

void GameVersions::WriteRaised(IniFile* server) const {
  for (const Key& key : kKeys) {
    if (this->*key.field > 0) server->SetInt(kSection, key.name, this->*key.field);
  }
}

VersionKind GameVersions::RaisedBy(const std::string& rootName, const std::string& updateApp) {
  if (rootName == kAppeFile) return VersionKind::kAppeVer;
  if (rootName == updateApp) return VersionKind::kToolVer;
  return VersionKind::kRootVer;
}

std::string GameVersions::ReadUpdaterName(const IniFile& update) {
  char name[kUpdaterNameSize] = "";
  update.GetTextOr("Config", "UpdateApp", "", name, kUpdaterNameSize - 1);
  return name;
}
