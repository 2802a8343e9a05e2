#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/paths.h"

// A fuzz target that needs files works in a fresh folder of its own, which is its current
// directory with the base library's folders set as the update job sets them, and which is removed
// when the process exits.
namespace fuzz_folder {

inline std::filesystem::path& Folder() {
  static std::filesystem::path folder;
  return folder;
}

inline std::filesystem::path& Previous() {
  static std::filesystem::path previous;
  return previous;
}

inline void Remove() {
  std::error_code ignored;
  std::filesystem::current_path(Previous(), ignored);
  std::filesystem::remove_all(Folder(), ignored);
}

// `prefix` names the folder, e.g. "/tmp/mendwell-merge-fuzz-"; only the first call does anything.
inline void EnterOnce(const std::string& prefix) {
  if (!Folder().empty()) return;
  std::string pattern = prefix + "XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  Folder() = pattern;
  Previous() = std::filesystem::current_path();
  std::filesystem::current_path(Folder());
  std::atexit(Remove);
  ChangeRootPath(".");
  ChangeWorkFolder("\\");
}

}  // namespace fuzz_folder
