#include "folder_walker.h"

#include <algorithm>
#include <filesystem>

#include "platform/native_names.h"

bool ListFilesBelow(const std::string& folder, std::vector<std::string>* names,
                    std::string* error) {
  namespace fs = std::filesystem;
  std::error_code failure;
  const fs::path root(folder);
  if (!fs::is_directory(root, failure)) {
    *error = "not a folder";
    return false;
  }
  fs::recursive_directory_iterator walk(root, failure);
  for (const fs::recursive_directory_iterator end; !failure && walk != end;
       walk.increment(failure)) {
    if (!walk->is_regular_file(failure)) continue;
    std::string relative = walk->path().lexically_relative(root).generic_string();
    std::replace(relative.begin(), relative.end(), '/', '\\');
    // Entry names are the system's (GBK), the folder's are the operating system's own.
    names->push_back(SystemNameFromNative(relative));
  }
  if (failure) {
    *error = "cannot read the folder: " + failure.message();
    return false;
  }
  std::sort(names->begin(), names->end());
  return true;
}
