#include "platform/full_path.h"

bool IsFullPath(const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  return path[0] == '/' || (path[1] == ':' && (path[2] == '\\' || path[2] == '/'));
}
