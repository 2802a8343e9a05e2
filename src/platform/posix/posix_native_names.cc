/*
 * Converts native names and paths to the system's form, first making a relative path absolute;
 * arguments are copied unchanged.
 */
#include <unistd.h>

#include <climits>

#include "platform/native_names.h"
#include "platform/posix/gbk_name.h"
#include "platform/posix/posix_path.h"

std::string SystemNameFromNative(const std::string& native) { return Utf8NameToGbk(native); }

std::string SystemPathFromNative(const std::string& native) {
  if (!native.empty() && native[0] == '/') return FromNativePath(native);
  char current[PATH_MAX];
  if (::getcwd(current, sizeof current) == nullptr) return std::string();
  const std::string folder = current;
  if (native.empty()) return FromNativePath(folder);
  // In "/" the folder already ends with the separator, so "a" gives "/a"; in "/tmp" it gives
  // "/tmp/a".
  return FromNativePath(folder + (folder.back() == '/' ? "" : "/") + native);
}

std::vector<std::string> NativeArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}
