/*
 * Asks about folders first and replaced files second, and stops at the first refusal, whose name
 * Refuse keeps for deniedName().
 */
#include "update/write_rights_check.h"

#include "update/folder_name.h"
#include "update/package_layout.h"
#include "update/write_access.h"

std::string WriteRightsCheck::FolderOf(const std::string& name) {
  const std::vector<std::string> parts = Components(name);
  std::string folder;
  // Joins all components but the last with backslashes, so three parts a, b, c.txt give "a\b" and
  // a single part gives "".
  for (size_t i = 0; i + 1 < parts.size(); ++i) folder += (i == 0 ? "" : "\\") + parts[i];
  return folder;
}

bool WriteRightsCheck::Refuse(const std::string& name) {
  deniedName_ = name;
  return false;
}

bool WriteRightsCheck::Allows(const std::vector<std::string>& rootFiles, bool writesPack) {
  deniedName_.clear();
  // The root first: a game root the account may not write is what the player is told of.
  std::vector<std::vector<std::string>> asked{{}};
  if (!WriteAccess::MayCreateIn(folders_.gameRoot())) return Refuse("");
  for (const std::string& name : rootFiles) {
    const std::string folder = FolderOf(name);
    std::vector<std::string> folded = FoldedComponents(folder);
    bool seen = false;
    for (const std::vector<std::string>& done : asked) seen = seen || done == folded;
    // The list starts with the root's empty component list, so a folder whose folded components
    // match an entry is not asked about twice.
    if (seen) continue;
    asked.push_back(std::move(folded));
    if (!WriteAccess::MayCreateIn(folders_.GameFile(folder))) return Refuse(folder);
  }
  // A copy, because names are appended; root files stay in front, so a refused one is reported
  // before the pack or "Server.Ini".
  std::vector<std::string> replaced = rootFiles;
  if (writesPack) replaced.push_back(PackageLayout::kLocalPack);
  replaced.push_back(PackageLayout::kServerIni);
  for (const std::string& name : replaced) {
    if (!WriteAccess::MayReplace(folders_.GameFile(name))) return Refuse(name);
  }
  return true;
}
