#include "tool_paths.h"

#include "base/paths.h"
#include "platform/env.h"
#include "platform/native_names.h"

namespace {

bool HasDrivePrefix(const std::string& s) { return s.size() >= 2 && s[1] == ':'; }
bool IsRooted(const std::string& s) { return !s.empty() && (s[0] == '/' || s[0] == '\\'); }

std::string WithBackslashes(std::string s) {
  for (char& c : s) {
    if (c == '/') c = '\\';
  }
  return s;
}

}  // namespace

void UseAbsoluteNames() {
  ChangeRootPath("");
  ChangeWorkFolder("");
}

bool ToLibraryName(const std::string& nativeArg, std::string* name, std::string* error) {
  return ToLibraryNameBelow(nativeArg, "", name, error);
}

bool ToLibraryNameBelow(const std::string& folderArg, const std::string& systemName,
                        std::string* name, std::string* error) {
  const std::string arg =
      SystemNameFromNative(folderArg) + (systemName.empty() ? "" : "\\" + systemName);
  std::string full = arg;
  if (!HasDrivePrefix(arg) && !IsRooted(arg)) {
    std::string current;
    if (!CurrentEnv()->GetCurrentDir(&current)) {
      *error = "cannot read the current folder";
      return false;
    }
    full = current + "\\" + arg;
  }
  full = WithBackslashes(full);
  if (full.size() >= static_cast<size_t>(kPathBufferSize)) {
    *error = "path longer than " + std::to_string(kPathBufferSize - 1) + " bytes";
    return false;
  }
  *name = full;
  return true;
}

std::string SystemPath(const std::string& libraryName) {
  char path[kPathBufferSize];
  ResolvePath(path, libraryName.c_str());
  return path;
}

void MakeParentFolders(const std::string& libraryName) {
  const size_t slash = libraryName.find_last_of('\\');
  if (slash == std::string::npos || slash == 0) return;
  MakeFolders(libraryName.substr(0, slash).c_str());
}
