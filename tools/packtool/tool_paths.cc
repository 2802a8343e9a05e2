#include "tool_paths.h"

#include "base/paths.h"
#include "platform/gbk_path.h"
#include "platform/marked_path.h"
#include "platform/native_names.h"

namespace {

// '/' becomes '\' in the GBK names after `from`; a marked part before it is left as it is.
std::string WithBackslashesAfter(std::string s, size_t from) {
  for (size_t i = from; i < s.size(); ++i) {
    // In GBK the byte of '/' never occurs as the second half of a character, so a bytewise swap is
    // enough.
    if (s[i] == '/') s[i] = '\\';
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
  std::string full = SystemPathFromNative(folderArg);
  if (full.empty()) {
    *error = "cannot read the current folder";
    return false;
  }
  if (!systemName.empty()) full += "\\" + systemName;
  full = WithBackslashesAfter(full, MarkedPartLength(full));
  // The buffer also holds the terminating zero, so a name may have at most kPathBufferSize - 1
  // bytes.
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
  // A character's second byte may be that of '\\': the folder ends at the last real separator.
  const size_t slash = LastSeparator(libraryName);
  if (slash == std::string::npos || slash == 0) return;
  MakeFolders(libraryName.substr(0, slash).c_str());
}
