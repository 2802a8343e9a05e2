/*
 * Passes each permission question to the current Env and creates nothing itself.
 */
#include "update/write_access.h"

#include "platform/env.h"
#include "platform/full_path.h"

bool WriteAccess::MayCreateIn(const std::string& folder) {
  return CurrentEnv()->MayCreateIn(folder.c_str());
}

bool WriteAccess::MayCreateBeside(const std::string& path) {
  std::string folder;
  std::string name;
  // A path that SplitFullPath cannot split counts as allowed, and no folder is asked about.
  return !SplitFullPath(path, &folder, &name) || MayCreateIn(folder);
}

bool WriteAccess::MayReplace(const std::string& path) {
  Env* env = CurrentEnv();
  return env->KindOf(path.c_str()) != NameKind::kFile || env->MayReplace(path.c_str());
}
