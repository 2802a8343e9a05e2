/*
 * Gives a test its own folder below /tmp, makes it the current directory and sets up the base
 * library to match. Files are reached through the absolute path_, so Write, Read and Exists still
 * work after a test has changed the current directory.
 */
#include "support/temp_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/file_source.h"
#include "base/paths.h"

TempDir::TempDir() {
  char pattern[] = "/tmp/mendwell-test-XXXXXX";
  // mkdtemp fills in the X's in place, so the pattern must be a writable array.
  path_ = mkdtemp(pattern);
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
  ChangeRootPath(".");
  ChangeWorkFolder("\\");
  SelectFileSource(kDiskThenPack);
}

TempDir::~TempDir() {
  // The folder is left before it is removed, so the process does not stay in a deleted directory.
  std::filesystem::current_path(previous_);
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
  std::filesystem::path full = std::filesystem::path(path_) / name;
  std::filesystem::create_directories(full.parent_path());
  std::ofstream(full, std::ios::binary) << bytes;
}

std::string TempDir::Read(const std::string& name) const {
  std::ifstream in(std::filesystem::path(path_) / name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool TempDir::Exists(const std::string& name) const {
  return std::filesystem::exists(std::filesystem::path(path_) / name);
}
