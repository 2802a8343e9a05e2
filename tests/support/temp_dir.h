#pragma once
#include <string>
#include <vector>

// A fresh folder that is the current directory for the fixture's lifetime, with the base
// library's folders set as the update job sets them (RootPath ".", empty WorkFolder) and the
// file source back at its start value. Removed with its contents afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // Writes or reads a whole file by a path relative to the folder ('/' separated).
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;

 private:
  std::string path_;
  std::string previous_;
};
