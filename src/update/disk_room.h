#pragma once
#include <cstdint>
#include <string>

#include "update/update_reporter.h"
#include "update/update_result.h"

// Whether a disk has room for what the update writes, told to the player with both sizes when it
// has not. A system that will not tell the free space is taken to have room: a full disk still
// fails a write, and the journal undoes it.
class DiskRoom {
 public:
  // Room kept free beyond the new files: file-system overhead, "Server.Ini" and the journal.
  static constexpr uint64_t kMargin = uint64_t{4} << 20;

  // The reporter must outlive it.
  explicit DiskRoom(UpdateReporter* reporter) : reporter_(*reporter) {}

  // True when the disk that holds `folder` has `need` bytes free; otherwise reports it.
  bool HasRoom(const std::string& folder, uint64_t need);
  // kUpdateOk when the game root's disk has room for the new root files and the new pack (with
  // what each keeps aside) and the margin, otherwise kRootFilesFailed (the root files alone do not
  // fit) or kDataPackFailed after reporting.
  UpdateResult CheckInstall(const std::string& gameRoot, uint64_t rootBytes, uint64_t packBytes);

 private:
  void ReportLow(uint64_t need, uint64_t available);

  UpdateReporter& reporter_;
};
