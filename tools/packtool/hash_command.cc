#include <cstdio>

#include "commands.h"
#include "pack/pack_writer.h"
#include "platform/native_names.h"

int RunHash(const std::vector<std::string>& names) {
  // The key is that of the system's (GBK) form of the name given on the command line.
  for (const std::string& name : names) {
    std::printf("%08X  %s\n", PackKeyForName(SystemNameFromNative(name).c_str()), name.c_str());
  }
  return kExitSuccess;
}
