#include <cstdio>

#include "commands.h"
#include "pack/pack_writer.h"

int RunHash(const std::vector<std::string>& names) {
  for (const std::string& name : names) std::printf("%08X  %s\n", PackKeyForName(name.c_str()), name.c_str());
  return kExitSuccess;
}
