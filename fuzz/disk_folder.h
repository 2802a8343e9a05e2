#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

// A fuzz target that must meet the real disk (the POSIX name mapping, say) works in a fresh
// folder of its own, made once, which is its current directory and which is removed when the
// process exits. Targets that only need files use FuzzFolder, in memory.
namespace disk_folder {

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

// `prefix` names the folder, e.g. "/tmp/mendwell-gbk-path-fuzz-"; only the first call does
// anything.
inline void EnterOnce(const std::string& prefix) {
  if (!Folder().empty()) return;
  std::string pattern = prefix + "XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  Folder() = pattern;
  Previous() = std::filesystem::current_path();
  std::filesystem::current_path(Folder());
  std::atexit(Remove);
}

}  // namespace disk_folder
