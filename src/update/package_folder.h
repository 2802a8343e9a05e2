#pragma once
#include <cstdint>
#include <string>

#include "update/update_folders.h"

// The folder that holds one package's loose files and, once they are taken out, its members: the
// tool folder itself, or a folder directly below it. Names of the package are joined to it, and
// named relative to the tool folder where the tool folder's own rules apply to them (the clean-up,
// the record an earlier version kept there).
class PackageFolder {
 public:
  // The package in the tool folder's folder `subfolder` (a single name), or in the tool folder
  // itself when it is empty. The folders must outlive it.
  explicit PackageFolder(const UpdateFolders& folders, std::string subfolder = "");

  // The full path of a file of the package, by its name in the package's folder.
  std::string File(const std::string& name) const;
  // The same file by its name in the tool folder.
  std::string InTool(const std::string& name) const;
  // True when the package's file `name` can be opened for reading.
  bool Has(const std::string& name) const;
  // The target version the package's version file names (-1 when it names none): false when the
  // file cannot be opened.
  bool ReadTarget(int32_t* target) const;
  // The package's folder itself, as a full path.
  std::string Path() const;
  // True when every folder the name passes through, the package's own included, is a real folder
  // of the tool folder's tree (see UpdateFolders::InToolTree).
  bool InTree(const std::string& name) const { return folders_->InToolTree(InTool(name)); }
  const std::string& subfolder() const { return subfolder_; }

 private:
  const UpdateFolders* folders_;
  std::string subfolder_;
};
