#pragma once
#include <string>
#include <vector>

#include "update/update_folders.h"
#include "update/update_reporter.h"

// The clean-up after a run: the package files it met are deleted, and the deferred deletion of
// the tool folder (the tool's executable, then every file) is started.
class ToolFolderCleanup {
 public:
  // Starts the deletion of the tool's executable and then of every file of `folder`, once the
  // process has ended; true when started.
  using StartFn = bool (*)(const char* folder, const char* executableName);

  // The folders and the reporter must outlive it.
  ToolFolderCleanup(const UpdateFolders& folders, UpdateReporter* reporter, StartFn start)
      : folders_(folders), reporter_(*reporter), start_(start) {}

  // `names` are files of the tool folder, by their names there: nowhere else is anything deleted.
  // `folders`, folders directly in the tool folder, go once they are empty. The deletion of the
  // tool folder itself is started only when `wholeFolder` says the run left nothing to keep.
  void Run(const std::vector<std::string>& names, const std::vector<std::string>& folders = {},
           bool wholeFolder = true);

 private:
  const UpdateFolders& folders_;
  UpdateReporter& reporter_;
  StartFn start_;
};
