/*
 * Reads a game's version keys and updater name, and lists the other ini keys in which two trees
 * differ. Load stops at the first file or key that is missing. OtherIniDifferences first measures
 * both files, since the larger size bounds the text buffers, then turns each file into a set of
 * key and value pairs and reports the keys of pairs that only one set holds.
 */
#include "game_versions.h"

#include <cstdint>
#include <set>
#include <utility>

#include <memory>

#include "base/ini_file.h"
#include "platform/env.h"
#include "tool_paths.h"

namespace {

constexpr char kEnvironment[] = "Environment";
// The order is that of `fields` in GameVersions::Load, which pairs the two by index.
constexpr const char* kVersionKeys[] = {"Update Version", "Update RootVer", "Update ToolVer",
                                        "Update AppeVer"};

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
  for (const char* name : kVersionKeys) {
    // Sections from the walk over the file carry their brackets, unlike the name given to GetInt.
    if (section == "[Environment]" && key == name) return true;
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

bool GameVersions::Load(const GameTree& tree, std::string* error) {
  IniFile server;
  if (!LoadIni(tree, "Server.Ini", &server, error)) return false;
  int32_t* fields[] = {&version, &rootVer, &toolVer, &appeVer};
  for (int i = 0; i < 4; ++i) {
    // -1 is the default that marks a missing key, so a key really set to -1 is refused as well.
    // Fields read before the failure keep their new values.
    if (!server.GetInt(kEnvironment, kVersionKeys[i], -1, fields[i]) || *fields[i] == -1) {
      *error = std::string("Server.Ini has no \"") + kVersionKeys[i] + "\"";
      return false;
    }
  }
  IniFile update;
  if (!LoadIni(tree, "Update.Ini", &update, error)) return false;
  char app[260] = "";
  // The size leaves one byte for the terminating zero, so the name can have up to 259 bytes.
  update.GetTextOr("Config", "UpdateApp", "", app, sizeof app - 1);
  updateApp = app;
  if (updateApp.empty()) {
    *error = "Update.Ini names no \"UpdateApp\"";
    return false;
  }
  return true;
}

std::string VersionsText(const GameVersions& versions) {
  return "Update Version=" + std::to_string(versions.version) +
         ", Update RootVer=" + std::to_string(versions.rootVer) +
         ", Update ToolVer=" + std::to_string(versions.toolVer) +
         ", Update AppeVer=" + std::to_string(versions.appeVer);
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
