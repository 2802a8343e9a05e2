// The clean-up: the package and everything taken out of it are deleted, and the deferred deletion
// of the tool's folder is started.
#include <string>

#include "platform/env.h"
#include "platform/full_path.h"
#include "update/package_layout.h"
#include "update/update_worker.h"

void UpdateWorker::WriteClearUpScript() {
  // The player is to start the tool again (or has, elevated): the tool and its package stay.
  const bool startAgain = resultCode_ == kNoWriteRights || resultCode_ == kRestartedElevated;
  // The names are relative to the tool's folder: nowhere else may they be deleted.
  for (const std::string& name : cleanupNames_) {
    if (startAgain && PackageLayout::IsPackageFileName(name)) continue;
    // Never through a folder that became a link since the members were written.
    if (folders_.InToolTree(name)) CurrentEnv()->RemoveFile(ToolFile(name).c_str());
  }
  if (startAgain) return;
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
  if (name.empty() || toolFolder_.empty() ||
      !CurrentEnv()->SameFolder(folder.c_str(), toolFolder_.c_str()))
    return;
  Sleep(1);
  if (folderCleanup_ != nullptr) folderCleanup_(toolFolder_.c_str(), name.c_str());
}
