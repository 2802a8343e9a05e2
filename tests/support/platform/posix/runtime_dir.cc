/*
 * Swaps the variable for the whole process and restores it on destruction.
 */
#include "support/platform/posix/runtime_dir.h"

#include <cstdlib>
#include <filesystem>

ScopedRuntimeDir::ScopedRuntimeDir(const std::string& parent) : path_(parent + "/runtime") {
  const char* previous = std::getenv("XDG_RUNTIME_DIR");
  hadPrevious_ = previous != nullptr;
  // Copied before setenv, which may invalidate the pointer from getenv.
  if (hadPrevious_) previous_ = previous;
  // Makes one level, so `parent` must already exist.
  std::filesystem::create_directory(path_);
  setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
}

ScopedRuntimeDir::~ScopedRuntimeDir() {
  if (hadPrevious_) {
    setenv("XDG_RUNTIME_DIR", previous_.c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
}
