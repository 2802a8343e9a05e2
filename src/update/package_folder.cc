/*
 * Turns the names of one package into full paths: InTool puts the subfolder, if there is one,
 * before the name, and File passes the result to the tool folder's own path rule, so callers need
 * not know where the package lies.
 */
#include "update/package_folder.h"

#include "platform/env.h"
#include "update/package_layout.h"
#include "update/text_list_reader.h"

PackageFolder::PackageFolder(const UpdateFolders& folders, std::string subfolder)
    : folders_(&folders), subfolder_(std::move(subfolder)) {}

std::string PackageFolder::InTool(const std::string& name) const {
  if (subfolder_.empty()) return name;
  return subfolder_ + "\\" + UpdateFolders::InFolder(name);
}

std::string PackageFolder::File(const std::string& name) const {
  return folders_->ToolFile(InTool(name));
}

std::string PackageFolder::Path() const {
  return subfolder_.empty() ? folders_->toolFolder() : folders_->ToolFile(subfolder_);
}

// An empty name stands for no file, so nothing is opened for it.
bool PackageFolder::Has(const std::string& name) const {
  return !name.empty() && CurrentEnv()->OpenRead(File(name).c_str()) != nullptr;
}

bool PackageFolder::ReadTarget(int32_t* target) const {
  *target = -1;
  TextListReader versionFile;
  if (!versionFile.Open(File(PackageLayout::kVersionFile).c_str())) return false;
  // A separate variable keeps *target at -1 when ReadInt fails, whatever that call leaves behind.
  int32_t version = -1;
  if (versionFile.ReadInt(&version)) *target = version;
  return true;
}
