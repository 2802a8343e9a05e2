#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/env.h"
#include "update/game_versions.h"
#include "update/update_folders.h"

// The record that makes an update all-or-nothing. It belongs to the game, not to the tool folder
// the update was started from: it lives in a folder of its own in the game root ("MendwellRecord")
// with the game files kept aside before they are replaced, each under the number of its step, so
// that every start of the tool, from any tool folder, finds an update that did not finish while it
// holds the game's lock. Every step is written and forced to the disk before it is taken, and
// marked done once its change has happened; the commit line comes last. Every line carries a
// checksum: a line torn by a power cut, or damaged since, is recognised and never acted on.
//
// Earlier versions of the tool kept the record in the tool folder ("UpdateBackup"); such a record
// is still read (Place::kLegacyTool) and finished, never written.
//
// Game files are named relative to the game root and resolved against the folders fixed when the
// update started, never against the current directory. Names read back from a journal are
// checked: nothing outside the game root and the journal's own folder is ever touched.
class UpdateJournal {
 public:
  static constexpr const char* kFolderName = "MendwellRecord";
  static constexpr const char* kLegacyFolderName = "UpdateBackup";
  static constexpr const char* kFileName = "Journal.txt";
  // Real updates take a few thousand steps; a record of more is no record of ours.
  static constexpr int kMaxSteps = 1 << 17;

  enum class Place { kGame, kLegacyTool };

  // The version numbers the update writes when complete (only those above 0 are written).
  using Versions = GameVersions;

  // The journal of an update in these folders; they must outlive it.
  explicit UpdateJournal(const UpdateFolders& folders, Place place = Place::kGame);
  ~UpdateJournal() = default;
  UpdateJournal(const UpdateJournal&) = delete;
  UpdateJournal& operator=(const UpdateJournal&) = delete;

  // True when a journal lies in its place: an update did not finish.
  bool Exists();
  // Without a journal, removes what a start of one may have left in its folder (the header's
  // temporary file, the link probe) and the folder itself, so that the game root is as it was.
  void ClearLeftovers();

  // Starts a journal for an update of a game at "Update Version" `installed` that will write
  // `versions`: the folder is made (or emptied of what an earlier journal left) and the header
  // written durably. False when that fails; nothing in the game root has changed then. Only in
  // the game's place.
  bool Begin(const Versions& versions, int32_t installed);
  // True when a game file can be kept aside as a second name of itself (no copy, no room taken);
  // asked of `name`, a file of the game root. Only after Begin.
  bool KeepsByLinking(const char* name);
  // Records that the game file `name` is about to be replaced and keeps the present file (when
  // there is one) aside. False when the record or the copy could not be made; the file must
  // then not be replaced.
  bool KeepFile(const char* name);
  // The same for a data pack that the merger replaces (its temporary file has another name).
  bool KeepPack(const char* name);
  // Records that the data pack `name` is about to be merged in place, and keeps its first
  // `savedLength` bytes (all that the merge overwrites; see InPlacePlan) aside, durably, with its
  // length `oldLength`, which the file must have now. No second name of the pack is kept: it would
  // change with the file. False when the record or the saved bytes could not be made, or when the
  // pack has other names (they would change too) or another length; the pack must then not be
  // written. Its roll-back, in this run or at the next start, writes the saved bytes back and cuts
  // the pack to its old length, whether or not the step was marked done: a write in place changes
  // the file as it goes.
  bool KeepPackRegion(const char* name, int64_t savedLength, int64_t oldLength);
  // Records that the change of the last kept step has happened. Until then a roll-back in this
  // run leaves that file alone: it never changed.
  bool MarkDone();
  // Records that the update is complete.
  bool Commit();
  // Puts back every file that changed and removes every file the update created (with the
  // temporary files a write left behind), newest step first, telling `progress` how many steps
  // of how many are done now and then. A file whose folder is gone is put back into a new one.
  // False when some file could not be put back (failedName() names it, failure() tells why);
  // the journal then stays for another attempt.
  bool RollBack(const std::function<void(size_t done, size_t total)>& progress = {});
  // Removes what was kept, the journal and its folder: the update is over, whichever way. False
  // when a kept file could not be removed: the journal then stays, for the next start to finish.
  bool Finish();

  enum class LoadResult {
    kLoaded,
    // No update wrote it: it is no plain file in a real folder, has other names beside its own,
    // has no header of ours (the header comes first and whole, before anything changes), or a
    // step names a file outside the game or has more steps than any update takes.
    kForeign,
    // It is there but could not be read: whether it is ours is not known.
    kUnreadable,
    // Ours, but a line before the last one no longer matches its checksum: what the steps after
    // it did is not known for sure.
    kDamaged,
  };
  // Reads the journal in its place.
  LoadResult Load();
  // The journal file's full path, and as the player is told of it: relative to the game root.
  const std::string& path() const { return path_; }
  const std::string& shownName() const { return shownName_; }
  bool committed() const { return committed_; }
  // A journal of an earlier version of the tool, committed before its versions were written:
  // they are still to be written.
  bool versionsPending() const { return committed_ && headerVersion_ == 1; }
  const Versions& versions() const { return versions_; }
  // The "Update Version" of the game when the update began (one below the target for records of
  // earlier versions, whose packages all raise it by one).
  int32_t installedBefore() const { return installedBefore_; }
  // True when a step the record may have taken replaces the game file `name` (relative to the
  // game root, any letter case).
  bool MayHaveChanged(const char* name) const;

  enum class Failure { kNone, kHeld, kNoRights };
  // Why the last roll-back could not put a file back: a program holds it, or the system refuses
  // this account the folder it lies in (or the journal's own).
  Failure failure() const { return failure_; }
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
    // A pack merged in place: its first savedLength bytes are kept in the slot, and its length
    // was oldLength.
    bool region = false;
    int64_t oldLength = 0;
    int64_t savedLength = 0;
  };
  enum class LineResult { kTaken, kEnd, kForeign };

  bool Keep(const char* name, bool pack);
  std::string GamePath(const std::string& name) const { return folders_.GameFile(name); }
  std::string SlotPath(int slot) const;
  bool AppendLine(const std::string& text);
  // Keeps `source` aside as `kept`: a second name of the same file where the system offers it,
  // a complete copy otherwise.
  bool KeepAside(const char* source, const char* kept);
  // Keeps the first n bytes of `source` as `kept`, durably.
  bool KeepFirstBytes(const char* source, int64_t n, const char* kept);
  // Puts one step back: true when the game file is as it was before the step.
  bool Restore(const Step& step);
  bool RestoreRegion(const Step& step);
  // Makes the folders a game file lies in where they are missing.
  void MakeGameFolders(const std::string& name);
  bool ParseHeader(const std::string& line);
  LineResult ParseLine(const std::string& line);
  LineResult ParseRegionLine(const char* p);
  bool NameIsForeign(const std::string& name) const;

  const UpdateFolders& folders_;
  Place place_;
  std::string folder_;
  std::string path_;
  std::string shownName_;
  std::unique_ptr<PlatformFile> file_;
  Versions versions_;
  int32_t installedBefore_ = -1;
  int headerVersion_ = 3;
  std::vector<Step> steps_;
  bool committed_ = false;
  std::string failedName_;
  Failure failure_ = Failure::kNone;
};
