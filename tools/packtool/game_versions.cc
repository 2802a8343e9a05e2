#include "game_versions.h"

#include <cstdint>
#include <set>
#include <utility>

#include <memory>

#include "base/ini_file.h"
#include "platform/env.h"
#include "tool_paths.h"
#include "update/package_layout.h"

namespace {

bool LoadIni(const GameTree& tree, const char* fileName, IniFile* ini, std::string* error) {
  std::string name;
  if (!tree.LibraryName(fileName, &name, error)) return false;
  if (!ini->Load(name.c_str())) {
    *error = std::string("cannot read ") + fileName;
    return false;
  }
  return true;
}

// The size of a plain ini file on the disk: no key or value in it is longer. -1 for a missing or
// compressed ("PACK") file, whose texts could be longer than the file.
int64_t PlainIniSize(const GameTree& tree, const char* fileName) {
  std::string name;
  std::string ignored;
  if (!tree.LibraryName(fileName, &name, &ignored)) return -1;
  std::unique_ptr<PlatformFile> file = CurrentEnv()->OpenRead(SystemPath(name).c_str());
  char magic[4] = {};
  // A file shorter than four bytes cannot carry the mark and counts as plain.
  if (file == nullptr || (file->Read(magic, 4) == 4 && std::string(magic, 4) == "PACK")) return -1;
  return file->Size();
}

bool IsVersionKey(const std::string& section, const std::string& key) {
  for (const GameVersions::Key& versionKey : GameVersions::kKeys) {
    if (section == std::string("[") + GameVersions::kSection + "]" && key == versionKey.name)
      return true;
  }
  return false;
}

// Every "[section] key" with its value; `textSize` bounds the length of every text.
std::set<std::pair<std::string, std::string>> IniValues(const IniFile& ini, int64_t textSize,
                                                        bool skipVersionKeys) {
  std::set<std::pair<std::string, std::string>> values;
  // One more than the longest text, for the terminating zero.
  std::vector<char> key(textSize + 1);
  std::vector<char> value(textSize + 1);
  char section[IniFile::kSectionNameSize] = "";
  // The buffer goes in as the place to continue from and comes back with the next section; the key
  // buffer below works the same way.
  while (ini.NextSection(section, section)) {
    // Emptied for each section, so that the search for keys does not continue from the last key of
    // the section before.
    key[0] = '\0';
    while (ini.NextKey(section, key.data(), key.data())) {
      if (skipVersionKeys && IsVersionKey(section, key.data())) continue;
      value[0] = '\0';
      ini.GetText(section, key.data(), value.data(), static_cast<int>(textSize));
      values.emplace(std::string(section) + " " + key.data(), value.data());
    }
  }
  return values;
}

}  // namespace

bool InstalledVersions::Load(const GameTree& tree, std::string* error) {
  IniFile server;
  if (!LoadIni(tree, PackageLayout::kServerIni, &server, error)) return false;
  const char* missing = nullptr;
  if (!Read(server, &missing)) {
    *error = std::string(PackageLayout::kServerIni) + " has no \"" + missing + "\"";
    return false;
  }
  IniFile update;
  if (!LoadIni(tree, PackageLayout::kUpdateIni, &update, error)) return false;
  updateApp = ReadUpdaterName(update);
  if (updateApp.empty()) {
    *error = std::string(PackageLayout::kUpdateIni) + " names no \"UpdateApp\"";
    return false;
  }
  return true;
}

std::string VersionsText(const GameVersions& versions) {
  std::string text;
  for (const GameVersions::Key& key : GameVersions::kKeys)
    text += (text.empty() ? "" : ", ") + std::string(key.name) + "=" +
            std::to_string(versions.*key.field);
  return text;
}

std::vector<std::string> OtherIniDifferences(const GameTree& oldTree, const GameTree& newTree,
                                             const char* fileName, bool skipVersionKeys) {
  const int64_t oldSize = PlainIniSize(oldTree, fileName);
  const int64_t newSize = PlainIniSize(newTree, fileName);
  // The upper limit keeps the buffer size and its extra byte within the int that GetText takes.
  if (oldSize < 0 || newSize < 0 || oldSize > INT32_MAX / 2 || newSize > INT32_MAX / 2)
    return {std::string("(") + fileName + " is compressed or missing: not compared key by key)"};
  IniFile oldIni;
  IniFile newIni;
  std::string ignored;
  LoadIni(oldTree, fileName, &oldIni, &ignored);
  LoadIni(newTree, fileName, &newIni, &ignored);
  const int64_t textSize = oldSize > newSize ? oldSize : newSize;
  const auto oldValues = IniValues(oldIni, textSize, skipVersionKeys);
  const auto newValues = IniValues(newIni, textSize, skipVersionKeys);
  std::set<std::string> differing;
  // A changed value shows up from both sides: with "[Config] A" as 1 in OLD and 2 in NEW, neither
  // pair is in the other set, both loops insert the key, and `differing` keeps it once. A key in
  // one file alone is found by one loop.
  for (const auto& value : oldValues)
    if (!newValues.count(value)) differing.insert(value.first);
  for (const auto& value : newValues)
    if (!oldValues.count(value)) differing.insert(value.first);
  return {differing.begin(), differing.end()};
}
