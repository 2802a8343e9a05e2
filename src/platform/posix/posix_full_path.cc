#include "platform/full_path.h"

#include "platform/marked_path.h"
#include "platform/posix/posix_path.h"

bool IsFullPath(const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  if (MarkedPartLength(path) > 0) return IsFullPath(path + 1);
  return path[0] == '/' || (path[1] == ':' && (path[2] == '\\' || path[2] == '/'));
}

bool SplitFullPath(const std::string& path, std::string* folder, std::string* name) {
  if (SplitAfterMarkedPart(path, folder, name)) {
    // The file system's root keeps its separator, as the system gives it for the current
    // directory.
    if (folder->empty() && path[0] == '/') *folder = "/";
    return true;
  }
  // The last name is inside the marked part: split the operating system's own path and give
  // each half the form the system gives it.
  if (MarkedPartLength(path) == 0) return false;
  const std::string native = ToNativePath(path.c_str());
  const size_t slash = native.rfind('/');
  if (slash == std::string::npos) return false;
  *folder = FromNativePath(slash == 0 ? "/" : native.substr(0, slash));
  *name = FromNativePath(native.substr(slash + 1));
  return true;
}
