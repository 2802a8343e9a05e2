#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/mem_file_contents.h"
#include "platform/mem_path.h"

// The names of the in-memory environment: its folders, and the contents each file name leads to.
// The environment keeps one for what is there now and, under its power-loss model, a second one
// for what a power cut would leave, which takes a folder's entries from the first when that folder
// is synced.
//
// Every folder carries an id of its own, so that a folder removed and made again under the same
// name is another folder, as on the disk: syncing its parent drops what the old one held.
class MemNamespace {
 public:
  struct File {
    MemPath path;
    std::shared_ptr<MemFileContents> contents;
  };

  bool IsFolder(const MemPath& path) const;
  // Whether a folder or a file has the name, whether or not the text ends in a separator.
  bool Holds(const MemPath& path) const;
  // The folder as it was created (names in their own case); null when there is none.
  const MemPath* FindFolder(const MemPath& path) const;
  File* FindFile(const MemPath& path);
  bool HasEntriesIn(const MemPath& folder) const;
  // Whether a name directly in `folder` matches the wildcard pattern; files only when asked.
  bool AnyMatchIn(const MemPath& folder, const std::string& pattern, bool files) const;
  // The names directly in `folder`, folders and files, as they were created.
  std::vector<std::string> NamesIn(const MemPath& folder) const;

  void PutFile(const MemPath& path, std::shared_ptr<MemFileContents> contents);
  void EraseFile(const MemPath& path);
  // A new folder, with an id no other folder had.
  void PutFolder(const MemPath& path);
  void EraseFolder(const MemPath& path);

  // Makes the entries directly in `folder` those `source` has there, as fsync on a directory does:
  // names added, replaced and removed alike. A subfolder gone from `source`, or another one now,
  // takes everything below it along.
  void SyncFolderFrom(const MemPath& folder, const MemNamespace& source);
  // Drops folders and files whose parent folder is missing, as a folder that did not last leaves
  // nothing of what was in it.
  void DropUnreachable();
  void ForEachFile(const std::function<void(File&)>& visit);
  // The display paths of every file, sorted by their keys.
  std::vector<std::string> FileNames() const;

 private:
  struct Folder {
    MemPath path;
    uint64_t id;
  };

  void EraseBelow(const std::string& folderKey);

  // Both keyed by MemPath::Key(); the root is a folder that is never listed.
  std::map<std::string, Folder> folders_;
  std::map<std::string, File> files_;
};
