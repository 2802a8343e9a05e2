#include "game_tree.h"

#include <algorithm>
#include <filesystem>

#include "folder_walker.h"
#include "platform/native_names.h"
#include "tool_paths.h"
#include "update/package_layout.h"

namespace {

namespace fs = std::filesystem;

bool HoldsPackageFiles(const fs::path& folder) {
  std::error_code failure;
  for (fs::directory_iterator it(folder, failure), end; !failure && it != end;
       it.increment(failure)) {
    if (PackageLayout::IsPackageFileName(it->path().filename().string())) return true;
  }
  return false;
}

// Changes A to Z alone, whatever the locale. The result serves for comparing and is not kept as a
// name.
std::string EqualFold(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return name;
}

}  // namespace

// Compared without letter case: on a system that ignores it, "server.ini" is the same file.
bool IsGameControlFile(const std::string& rootLevelName) {
  const std::string name = EqualFold(rootLevelName);
  return name == EqualFold(PackageLayout::kLocalPack) ||
         name == EqualFold(PackageLayout::kServerIni) ||
         name == EqualFold(PackageLayout::kUpdateIni);
}

bool GameTree::Load(const std::string& rootArg, const std::vector<std::string>& toolFolders,
                    std::string* error) {
  rootArg_ = rootArg;
  files_.clear();
  folders_.clear();
  skipped_.clear();
  std::error_code failure;
  const fs::path root(rootArg);
  if (!fs::is_directory(root, failure)) {
    *error = "not a folder";
    return false;
  }
  fs::recursive_directory_iterator walk(root, failure);
  for (const fs::recursive_directory_iterator end; !failure && walk != end;
       walk.increment(failure)) {
    std::string relative = walk->path().lexically_relative(root).generic_string();
    const bool topLevel = walk.depth() == 0;
    std::replace(relative.begin(), relative.end(), '/', '\\');
    const std::string name = SystemNameFromNative(relative);
    // The job's own files are read by name (see LibraryName), also through a link; no warning.
    std::error_code ignored;
    // Depth 0 means directly below the root: "sub\server.ini" is an ordinary file, and a folder
    // named "server.ini" is walked like other folders.
    if (topLevel && IsGameControlFile(name) && !walk->is_directory(ignored)) continue;
    if (!WalkTakes(*walk)) continue;
    if (walk->is_directory(failure)) {
      // The caller's tool folders are compared with the name before its conversion, exactly and
      // with letter case.
      if (topLevel &&
          (std::find(toolFolders.begin(), toolFolders.end(), relative) != toolFolders.end() ||
           HoldsPackageFiles(walk->path()))) {
        skipped_.push_back(name);
        // Without this the walk would still descend into the folder after `continue`.
        walk.disable_recursion_pending();
        continue;
      }
      folders_.insert(name);
      continue;
    }
    File file;
    // The name is cut before its conversion, because the second byte of a GBK character can have
    // the code of '\'. "data\map\a.txt" gives the folder "data\map".
    const size_t slash = relative.find_last_of('\\');
    if (slash != std::string::npos) file.folder = SystemNameFromNative(relative.substr(0, slash));
    file.size = walk->file_size(failure);
    // Advancing the walk would overwrite `failure`, so the loop is left at once and the error
    // reported below.
    if (failure) break;
    if (!ToLibraryNameBelow(rootArg, name, &file.libraryName, error)) {
      *error = relative + ": " + *error;
      return false;
    }
    files_.emplace(name, std::move(file));
  }
  if (failure) {
    *error = "cannot read the folder: " + failure.message();
    return false;
  }
  return true;
}

bool GameTree::LibraryName(const std::string& name, std::string* out, std::string* error) const {
  return ToLibraryNameBelow(rootArg_, name, out, error);
}
