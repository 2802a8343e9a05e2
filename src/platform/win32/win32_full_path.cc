#include "platform/full_path.h"

#include "platform/marked_path.h"
#include "platform/win32/win32_path.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

bool IsFullPath(const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  // A marked path is full when the path in its marked part is.
  if (MarkedPartLength(path) > 0) return IsFullPath(path + 1);
  // "C:\..." on a drive, "\\server\share\..." on a network share.
  return (path[1] == ':' && IsSeparator(path[2])) || (IsSeparator(path[0]) && IsSeparator(path[1]));
}

bool SplitFullPath(const std::string& path, std::string* folder, std::string* name) {
  if (SplitAfterMarkedPart(path, folder, name)) {
    // A drive's root keeps its separator, as Windows gives it for the current directory.
    if (folder->size() == 2 && (*folder)[1] == ':') *folder += path[2];
    return true;
  }
  // The last name is inside the marked part: split Windows' own path and give each half the
  // form the system gives it.
  if (MarkedPartLength(path) == 0) return false;
  const std::wstring wide = WidePath(path.c_str());
  const size_t cut = wide.find_last_of(L"\\/");
  if (cut == std::wstring::npos) return false;
  // A drive's root keeps its separator, as Windows gives it for the current directory.
  const bool driveRoot = cut == 2 && wide[1] == L':';
  *folder = SystemPathFromWide(std::wstring_view(wide).substr(0, driveRoot ? cut + 1 : cut));
  *name = SystemPathFromWide(std::wstring_view(wide).substr(cut + 1));
  return true;
}
