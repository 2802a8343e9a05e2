#include "update/tool_folder_cleanup.h"

#include <string>

#include "platform/env.h"
#include "platform/full_path.h"

void ToolFolderCleanup::Run(const std::vector<std::string>& names,
                            const std::vector<std::string>& folders, bool wholeFolder) {
  // The names are relative to the tool's folder: nowhere else may they be deleted.
  for (const std::string& name : names) {
    // Never through a folder that became a link since the members were written.
    if (folders_.InToolTree(name)) CurrentEnv()->RemoveFile(folders_.ToolFile(name).c_str());
  }
  // A folder that still holds anything (a file the player put there) stays, with it.
  for (const std::string& folder : folders) {
    if (CurrentEnv()->KindOf(folders_.ToolFile(folder).c_str()) == NameKind::kFolder)
      CurrentEnv()->RemoveFolder(folders_.ToolFile(folder).c_str());
  }
  if (!wholeFolder) return;
  // The script is started in the tool's folder by the platform; the process's current directory
  // stays where it is.
  std::string executable;
  if (!CurrentEnv()->ExecutablePath(&executable)) return;
  std::string folder;
  std::string name;
  if (!SplitFullPath(executable, &folder, &name)) return;
  // The script empties the folder it runs in: only the tool's own folder may be given to it,
  // never a current directory the tool was merely started in. The executable's path may spell
  // the folder otherwise (letter case, short names): the system says whether it is the same.
  const std::string& toolFolder = folders_.toolFolder();
  if (name.empty() || toolFolder.empty() ||
      !CurrentEnv()->SameFolder(folder.c_str(), toolFolder.c_str()))
    return;
  reporter_.Sleep(1);
  if (start_ != nullptr) start_(toolFolder.c_str(), name.c_str());
}
