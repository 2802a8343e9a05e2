#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/env.h"

// The record that makes an update all-or-nothing. It lives in a folder of its own inside the
// tool's folder ("UpdateBackup", beside nothing the clean-up deletes): the journal file and the
// game files kept aside before they are replaced, each under the number of its step. Every step
// is written and forced to the disk before it is taken, so that after a failure, or on the next
// start after the process died, the game root can be put back exactly as it was; once the commit
// line is written the update is complete but for its version numbers, and is finished instead.
//
// Game files are named relative to the current directory, which must be the game root whenever
// a game file is kept, restored or removed. Names read back from a journal are checked: nothing
// outside the game root and the journal's own folder is ever touched.
class UpdateJournal {
 public:
  static constexpr const char* kFolderName = "UpdateBackup";
  static constexpr const char* kFileName = "Journal.txt";

  // The version numbers the update writes when complete (as the worker's fields: only those
  // above 0 are written).
  struct Versions {
    int32_t version = -1;
    int32_t appeVer = -1;
    int32_t toolVer = -1;
    int32_t rootVer = -1;
  };

  // The journal of the tool folder `toolFolder` (a full path).
  explicit UpdateJournal(const std::string& toolFolder);
  ~UpdateJournal() = default;
  UpdateJournal(const UpdateJournal&) = delete;
  UpdateJournal& operator=(const UpdateJournal&) = delete;

  // True when a journal lies in the tool folder: an update did not finish.
  bool Exists();

  // Starts a journal for an update that will write `versions`: the folder is made (or emptied of
  // what an earlier journal left) and the header written durably. False when that fails; nothing
  // in the game root has changed then.
  bool Begin(const Versions& versions);
  // Records that the game file `name` is about to be replaced and keeps the present file (when
  // there is one) aside. False when the record or the copy could not be made; the file must
  // then not be replaced.
  bool KeepFile(const char* name);
  // The same for a data pack that the merger replaces (its temporary file has another name).
  bool KeepPack(const char* name);
  // Records that the update is complete but for its version numbers.
  bool Commit();
  // Puts back every file the journal kept and removes every file it created (with the temporary
  // files a write left behind), newest step first. False when some file could not be put back;
  // the journal then stays for another attempt.
  bool RollBack();
  // Removes what was kept, the journal and its folder: the update is over, whichever way.
  void Finish();

  // Reads the journal left in the tool folder. False when there is none, or its header cannot be
  // read; with no usable header nothing was changed under it.
  bool Load();
  bool committed() const { return committed_; }
  const Versions& versions() const { return versions_; }

 private:
  struct Step {
    int slot;
    bool existed;
    bool pack;
    std::string name;  // relative to the game root
  };

  bool Keep(const char* name, bool pack);
  std::string SlotPath(int slot) const;
  bool AppendLine(const std::string& line);
  // Keeps `source` aside as `kept`: a second name of the same file where the system offers it,
  // a complete copy otherwise.
  bool KeepAside(const char* source, const char* kept);
  bool ParseLine(const std::string& line);

  std::string folder_;
  std::string path_;
  std::unique_ptr<PlatformFile> file_;
  Versions versions_;
  std::vector<Step> steps_;
  bool committed_ = false;
};
