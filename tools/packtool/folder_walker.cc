/*
 * Collects the files of a folder tree as sorted relative names. WalkTakes judges each thing the
 * walk meets, and ListFilesBelow drops the folders among those it takes and converts the names of
 * the rest.
 */
#include "folder_walker.h"

#include <algorithm>
#include <filesystem>

#include "commands.h"
#include "platform/native_names.h"

bool WalkTakes(const std::filesystem::directory_entry& entry) {
  namespace fs = std::filesystem;
  std::error_code failure;
  // symlink_status looks at the link itself; status() would follow it and report a linked file as
  // a regular one.
  const fs::file_type type = entry.symlink_status(failure).type();
  if (type == fs::file_type::regular || type == fs::file_type::directory) return true;
  const std::u8string utf8 = entry.path().u8string();
  const std::string shown(utf8.begin(), utf8.end());
  if (type == fs::file_type::symlink) {
    PrintWarning("skipping link " + shown);
  } else if (failure) {
    PrintWarning("skipping " + shown + ": " + failure.message());
  } else {
    PrintWarning("skipping " + shown + ": neither a file nor a folder");
  }
  return false;
}

bool ListFilesBelow(const std::string& folder, std::vector<std::string>* names,
                    std::string* error) {
  namespace fs = std::filesystem;
  std::error_code failure;
  // The names are UTF-8 on every system (see NativeArguments); the library's narrow paths would
  // use the ANSI code page on Windows.
  const fs::path root(std::u8string(folder.begin(), folder.end()));
  if (!fs::is_directory(root, failure)) {
    *error = "not a folder";
    return false;
  }
  fs::recursive_directory_iterator walk(root, failure);
  // The end iterator is default-constructed, and `failure` is tested before the iterator is used
  // again.
  for (const fs::recursive_directory_iterator end; !failure && walk != end;
       walk.increment(failure)) {
    if (!WalkTakes(*walk) || walk->is_directory(failure)) continue;
    const std::u8string utf8 = walk->path().lexically_relative(root).generic_u8string();
    std::string relative(utf8.begin(), utf8.end());
    std::replace(relative.begin(), relative.end(), '/', '\\');
    // Entry names are the system's (GBK), the folder's are the operating system's own.
    names->push_back(SystemNameFromNative(relative));
  }
  // An iterator that fails to advance becomes the end iterator, so without this test an unreadable
  // folder would look like a finished walk with a short list.
  if (failure) {
    *error = "cannot read the folder: " + failure.message();
    return false;
  }
  // Directory order is unspecified; sorting gives the same list for the same files.
  std::sort(names->begin(), names->end());
  return true;
}
