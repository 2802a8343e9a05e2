#pragma once
#include <string>
#include <vector>

#include "update/update_folders.h"

// Before the first change: may the update write everywhere it will? The game root (the journal's
// folder, the temporary files beside "Patch.dat" and "Server.Ini"), each folder a root file goes
// into, and each existing file it replaces ("Patch.dat", "Server.Ini", the root files) are asked
// through WriteAccess, which changes nothing.
class WriteRightsCheck {
 public:
  // The check of the game in `folders`; they must outlive it.
  explicit WriteRightsCheck(const UpdateFolders& folders) : folders_(folders) {}

  // True when the update may write all it will: the root files `rootFiles` (names relative to
  // the game root), "Patch.dat" when `writesPack`, and "Server.Ini". Otherwise deniedName() names
  // the first folder or file refused, relative to the game root, empty for the game root itself.
  bool Allows(const std::vector<std::string>& rootFiles, bool writesPack);
  const std::string& deniedName() const { return deniedName_; }

 private:
  // The folder a name relative to the game root lies in, relative to it ("" for the root).
  static std::string FolderOf(const std::string& name);
  bool Refuse(const std::string& name);

  const UpdateFolders& folders_;
  std::string deniedName_;
};
