#include "platform/native_names.h"
#include "platform/posix/posix_path.h"

std::string SystemNameFromNative(const std::string& native) { return FromNativePath(native); }

std::vector<std::string> NativeArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}
