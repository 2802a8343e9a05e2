#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// The files of an installed game below its root, as the update job sees them: names relative to
// the root in the system's form (GBK, '\' separated). Left out are the files the job treats on its
// own ("Patch.dat", "Server.Ini", "Update.Ini" in the root), every tool folder (a folder directly
// below the root that holds offline-update files, or one named by the caller), and links and
// special files, with a warning (see WalkTakes).
class GameTree {
 public:
  struct File {
    std::string libraryName;  // absolute, as DiskFile and PackWriter take it
    uint64_t size;
    std::string folder;  // the folder holding it, in the system's form; empty in the root
  };

  // Walks the tree below the command-line folder `rootArg`; false with the cause.
  bool Load(const std::string& rootArg, const std::vector<std::string>& toolFolders,
            std::string* error);

  const std::string& rootArg() const { return rootArg_; }
  const std::map<std::string, File>& files() const { return files_; }
  bool HasFolder(const std::string& name) const { return folders_.count(name) != 0; }
  bool HasFile(const std::string& name) const { return files_.count(name) != 0; }
  // The tool folders that were left out, in the system's form.
  const std::vector<std::string>& skippedFolders() const { return skipped_; }
  // The library name of a file directly in the root (such as "Server.Ini"); false when too long.
  bool LibraryName(const std::string& name, std::string* out, std::string* error) const;

 private:
  std::string rootArg_;
  std::map<std::string, File> files_;
  std::set<std::string> folders_;
  std::vector<std::string> skipped_;
};

// True for the names the update job handles itself and never installs as root files.
bool IsGameControlFile(const std::string& rootLevelName);
