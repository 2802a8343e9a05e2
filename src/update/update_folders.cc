/*
 * Fixes the tool folder and game root as full paths, then builds and checks file names against
 * them. Fix must succeed before the other non-static methods give useful answers.
 */
#include "update/update_folders.h"

#include <vector>

#include "platform/env.h"
#include "update/folder_name.h"

bool UpdateFolders::Fix(const std::string& toolFolder) {
  toolFolder_ = toolFolder;
  gameRoot_.clear();
  toolName_.clear();
  Env* env = CurrentEnv();
  std::string gameRoot;
  if (toolFolder.empty() || !env->SetCurrentDir(toolFolder.c_str()) ||
      !env->SetCurrentDir("..\\") || !env->GetCurrentDir(&gameRoot) || gameRoot.empty())
    return false;
  // Set only once every step has worked, so fixed() stays false after a failure.
  gameRoot_ = gameRoot;
  // The tool folder lies directly below the game root; the system's own spelling of the root is
  // a prefix of it unless the tool folder was reached through another name.
  const size_t rest = EndsWithSeparator(gameRoot) ? gameRoot.size() : gameRoot.size() + 1;
  // For "C:\Game" and "C:\Game\Tool", rest is 8 and the name is "Tool". The separator test keeps
  // "C:\Game2\Tool" from passing as a folder below "C:\Game".
  const bool below = toolFolder.size() > rest &&
                     toolFolder.compare(0, gameRoot.size(), gameRoot) == 0 &&
                     (rest == gameRoot.size() || toolFolder[gameRoot.size()] == '\\' ||
                      toolFolder[gameRoot.size()] == '/');
  toolName_ = below ? toolFolder.substr(rest) : LastComponent(toolFolder);
  return true;
}

std::string UpdateFolders::InFolder(const std::string& name) {
  return !name.empty() && name[0] == '\\' ? name.substr(1) : name;
}

std::string UpdateFolders::Join(const std::string& folder, const std::string& name) {
  const std::string inFolder = InFolder(name);
  if (EndsWithSeparator(folder)) return folder + inFolder;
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
