#include "update/package_folder.h"

#include "platform/env.h"

PackageFolder::PackageFolder(const UpdateFolders& folders, std::string subfolder)
    : folders_(folders), subfolder_(std::move(subfolder)) {}

std::string PackageFolder::InTool(const std::string& name) const {
  if (subfolder_.empty()) return name;
  return subfolder_ + "\\" + UpdateFolders::InFolder(name);
}

std::string PackageFolder::File(const std::string& name) const {
  return folders_.ToolFile(InTool(name));
}

std::string PackageFolder::Path() const {
  return subfolder_.empty() ? folders_.toolFolder() : folders_.ToolFile(subfolder_);
}

bool PackageFolder::Has(const std::string& name) const {
  return !name.empty() && CurrentEnv()->OpenRead(File(name).c_str()) != nullptr;
}
