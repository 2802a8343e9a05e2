#include "platform/native_names.h"
#include "platform/posix/posix_path.h"

std::string SystemNameFromNative(const std::string& native) { return FromNativePath(native); }
