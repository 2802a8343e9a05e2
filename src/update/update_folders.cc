#include "update/update_folders.h"

#include <vector>

#include "platform/env.h"
#include "platform/full_path.h"
#include "platform/gbk_path.h"
#include "update/folder_name.h"

namespace {

// An existing folder, or a link to one.
bool IsFolder(const std::string& path) {
  return CurrentEnv()->SameFolder(path.c_str(), path.c_str());
}

}  // namespace

bool UpdateFolders::Fix(const std::string& toolFolder) {
  toolFolder_ = toolFolder;
  gameRoot_.clear();
  toolName_.clear();
  // The game root is the tool folder's parent: its path up to the last separator, split as the
  // system splits it (never inside a character, nor inside a marked part), with no folder moved
  // to. A folder that is a root of its own has no parent, and one that is gone (or its parent)
  // names nothing the update could work in.
  std::string gameRoot;
  std::string toolName;
  if (toolFolder.empty() || !SplitFullPath(toolFolder, &gameRoot, &toolName) || gameRoot.empty() ||
      toolName.empty() || !IsFolder(toolFolder) || !IsFolder(gameRoot))
    return false;
  gameRoot_ = gameRoot;
  toolName_ = toolName;
  return true;
}

std::string UpdateFolders::InFolder(const std::string& name) {
  return !name.empty() && name[0] == '\\' ? name.substr(1) : name;
}

std::string UpdateFolders::Join(const std::string& folder, const std::string& name) {
  const std::string inFolder = InFolder(name);
  if (EndsInSeparator(folder)) return folder + inFolder;
  return folder + "\\" + inFolder;
}

bool UpdateFolders::InToolTree(const std::string& name) const {
  const std::vector<std::string> parts = Components(name);
  std::string folder;
  // For "a\b\c" this checks "a", then "a\b"; the last component is left out because it names the
  // file itself.
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    folder += (i == 0 ? "" : "\\") + parts[i];
    if (CurrentEnv()->KindOf(ToolFile(folder).c_str()) != NameKind::kFolder) return false;
  }
  return true;
}

bool UpdateFolders::ReachesToolSubfolder(const std::string& gameName, const char* folder) const {
  // With tool folder "Tool" and folder "data", "TOOL\Data.\x" folds to {tool, data, x} and matches
  // {tool, data}.
  std::vector<std::string> folders = FoldedComponents(toolName_);
  for (std::string& part : FoldedComponents(folder)) folders.push_back(std::move(part));
  return MayLeadInto(FoldedComponents(gameName), folders);
}
