#include "platform/full_path.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

bool IsFullPath(const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  // "C:\..." on a drive, "\\server\share\..." on a network share.
  return (path[1] == ':' && IsSeparator(path[2])) || (IsSeparator(path[0]) && IsSeparator(path[1]));
}
