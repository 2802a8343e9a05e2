#pragma once
#include <string>

// Points XDG_RUNTIME_DIR, where the single-instance locks live, at a new folder "runtime" below
// `parent` for the object's lifetime, and puts the variable back as it was afterwards (set to its
// old value, or unset).
class ScopedRuntimeDir {
 public:
  explicit ScopedRuntimeDir(const std::string& parent);
  ~ScopedRuntimeDir();
  ScopedRuntimeDir(const ScopedRuntimeDir&) = delete;
  ScopedRuntimeDir& operator=(const ScopedRuntimeDir&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
  bool hadPrevious_ = false;
};
