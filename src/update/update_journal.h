#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/env.h"
#include "update/update_folders.h"

// The record that makes an update all-or-nothing. It lives in a folder of its own inside the
// tool's folder ("UpdateBackup", beside nothing the clean-up deletes): the journal file and the
// game files kept aside before they are replaced, each under the number of its step. Every step
// is written and forced to the disk before it is taken, and marked done once its change has
// happened, so that after a failure, or on the next start after the process died, the game root
// can be put back exactly as it was. Once the commit line is written the update is complete.
//
// Game files are named relative to the game root and resolved against the folders fixed when the
// update started, never against the current directory. Names read back from a journal are
// checked: nothing outside the game root and the journal's own folder is ever touched.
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

  // The journal of an update in these folders; they must outlive it.
  explicit UpdateJournal(const UpdateFolders& folders);
  ~UpdateJournal() = default;
  UpdateJournal(const UpdateJournal&) = delete;
  UpdateJournal& operator=(const UpdateJournal&) = delete;

  // True when a journal lies in the tool folder: an update did not finish.
  bool Exists();

  // Starts a journal for an update that will write `versions`: the folder is made (or emptied of
  // what an earlier journal left) and the header written durably. False when that fails; nothing
  // in the game root has changed then.
  bool Begin(const Versions& versions);
  // True when a game file can be kept aside as a second name of itself (no copy, no room taken);
  // asked of `name`, a file of the game root. Only after Begin.
  bool KeepsByLinking(const char* name);
  // Records that the game file `name` is about to be replaced and keeps the present file (when
  // there is one) aside. False when the record or the copy could not be made; the file must
  // then not be replaced.
  bool KeepFile(const char* name);
  // The same for a data pack that the merger replaces (its temporary file has another name).
  bool KeepPack(const char* name);
  // Records that the change of the last kept step has happened. Until then a roll-back in this
  // run leaves that file alone: it never changed.
  bool MarkDone();
  // Records that the update is complete.
  bool Commit();
  // Puts back every file that changed and removes every file the update created (with the
  // temporary files a write left behind), newest step first. False when some file could not be
  // put back (failedName() names it); the journal then stays for another attempt.
  bool RollBack();
  // Removes what was kept, the journal and its folder: the update is over, whichever way.
  void Finish();

  enum class LoadResult {
    kLoaded,
    // No update wrote it: it is no plain file in a real folder, or has no header of ours (the
    // header comes first and whole, before anything changes), so nothing changed under it.
    kForeign,
    // It is there but could not be read: whether it is ours is not known.
    kUnreadable,
  };
  // Reads the journal left in the tool folder.
  LoadResult Load();
  // The journal file's full path.
  const std::string& path() const { return path_; }
  bool committed() const { return committed_; }
  // A journal of an earlier version of the tool, committed before its versions were written:
  // they are still to be written.
  bool versionsPending() const { return committed_ && legacy_; }
  const Versions& versions() const { return versions_; }
  // The game file a failed roll-back could not put back, relative to the game root.
  const std::string& failedName() const { return failedName_; }

 private:
  // Whether the change of a step happened: known in the run that made it, unknown after a start
  // that found the step without its done line (the process may have ended on either side of it).
  enum class Change { kNone, kDone, kUnknown };
  struct Step {
    int slot;
    bool existed;
    bool pack;
    Change change;
    std::string name;  // relative to the game root
  };

  bool Keep(const char* name, bool pack);
  std::string GamePath(const std::string& name) const { return folders_.GameFile(name); }
  std::string SlotPath(int slot) const;
  bool AppendLine(const std::string& line);
  // Keeps `source` aside as `kept`: a second name of the same file where the system offers it,
  // a complete copy otherwise.
  bool KeepAside(const char* source, const char* kept);
  // Puts one step back: true when the game file is as it was before the step.
  bool Restore(const Step& step);
  bool ParseLine(const std::string& line);

  const UpdateFolders& folders_;
  std::string folder_;
  std::string path_;
  std::unique_ptr<PlatformFile> file_;
  Versions versions_;
  std::vector<Step> steps_;
  bool committed_ = false;
  bool legacy_ = false;
  std::string failedName_;
};
