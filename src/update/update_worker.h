#pragma once
#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/mem_block.h"
#include "base/printf_format.h"
#include "platform/env.h"
#include "update/game_versions.h"
#include "update/update_folders.h"
#include "update/update_reporter.h"
#include "update/update_result.h"
#include "update/update_ui.h"
#include "update/worker_thread.h"

class ManifestCheck;
class PackMerger;
class UpdateJournal;
class UpdateManifest;
class MemberPack;

// The update job: on its thread it checks the installed client's versions, takes the offline
// package in the tool's folder apart, installs the root files, merges the data pack into
// "Patch.dat", records the new versions, tells the user and removes its temporary files. It
// reaches the user only through its UpdateUi and every file through CurrentEnv().
//
// The update is all or nothing. Before the game root changes, everything the installation needs
// is checked (the member packs decode, the root files are in their pack, the update pack fits
// "Patch.dat", the disk has room); then each step is recorded in an UpdateJournal before it is
// taken, and a failure puts the game root back as it was. A run that finds the journal of an
// interrupted update first undoes it, or completes it when only the versions were left to write.
//
// The tool's folder is handed to the worker when it is constructed; the game root is its parent.
// Both are named once, as full paths, when the update starts, and every file of the update is
// named against one of them: no step depends on the current directory.
//
// Every user-interface call and every sleep passes the thread's gate: after a forced stop
// (Stop(false), the close guard's) the worker parks there for good and never reaches its user
// interface or its own fields again (see WorkerThread). The close guard stops it only before the
// update proper (busy not yet set) or while it waits for its final close request.
class UpdateWorker : public WorkerThread {
 public:
  // What the run came to, for a frontend that outlives the worker's thread.
  // kRefused: another copy of the tool works on the same game; nothing was done. kHandedOver:
  // the update may not write the game, and a copy of the tool started with administrator rights
  // takes it over once this process has ended; nothing was done.
  enum class Outcome { kNotRun, kRefused, kVersionCheckFailed, kFailed, kSucceeded, kHandedOver };
  // Starts the deletion of the tool's executable and then of every file of `folder`, once the
  // process has ended; true when started. The platform's own by default.
  using FolderCleanupFn = bool (*)(const char* folder, const char* executableName);

  // The job of the tool started in `toolFolder`, a full path in the system's form; the game root
  // is its parent. Empty when the tool cannot tell where it is: the run then says it cannot
  // verify the versions.
  explicit UpdateWorker(std::string toolFolder);
  ~UpdateWorker() override;

  // The user interface the worker reports to; set before Start. Not owned.
  void SetUi(UpdateUi* ui) { reporter_.SetUi(ui); }
  void SetFolderCleanup(FolderCleanupFn cleanup) { folderCleanup_ = cleanup; }

  // Set from the start of the update proper until its clean-up is done; the close guard reads it.
  bool busy() const { return busy_.load(); }
  Outcome outcome() const { return outcome_.load(); }
  // The update's result code (UpdateResult) once outcome() is kFailed or kSucceeded.
  int resultCode() const { return resultCode_.load(); }

  // The whole update; on the worker's thread after Start, or called directly.
  void Run() override;

 private:
  static constexpr int kNameSize = 260;
  static constexpr int kMaxMembers = 5;

  // The steps of Run, each on the worker's thread, once Run has named the game root and the
  // tool folder; each answers kUpdateOk, or its code after reporting it. ReadVersions answers
  // kVersionCheckFailed when "Server.Ini" or "Update.Ini" cannot be read.
  UpdateResult ReadVersions();
  // The "Update Version" of the game's "Server.Ini" as it is now, reporting nothing: false when
  // the file or the key cannot be read.
  bool ReadInstalledVersion(int32_t* version);
  UpdateResult UnpackPackage();
  void WriteClearUpScript();
  // True when the file can be opened for reading.
  static bool FileExists(const char* path);

  void SetProgress(int position);
  // The merger's progress: fills the bar from 40 to 100.
  void OnMergeProgress(int32_t done, int32_t total);

  // What the user is told, through the reporter.
  void ShowStatus(const char* format, ...) MW_PRINTF_FORMAT(2, 3);
  void ShowMessage(const char* format, ...) MW_PRINTF_FORMAT(2, 3);
  void ShowBox(const char* text, const char* caption, UpdateUi::BoxIcon icon) {
    reporter_.ShowBox(text, caption, icon);
  }
  void SetRange(int lower, int upper) { reporter_.SetRange(lower, upper); }
  int Position() const { return reporter_.Position(); }
  void Range(int* lower, int* upper) const { reporter_.Range(lower, upper); }
  void RequestClose() { reporter_.RequestClose(); }
  void Sleep(int milliseconds) { reporter_.Sleep(milliseconds); }
  // Names the game root and the tool folder, once; false when they cannot be named (Run says so).
  bool FixFolders();
  // Takes the game root's lock into *lock: false when another process holds it. A file system
  // that offers no lock (a network share without them) leaves *lock empty and answers true: the
  // start-up guard still keeps the copies of this machine apart.
  bool LockGameRoot(std::unique_ptr<FolderLock>* lock);
  std::string GameFile(const std::string& name) const { return folders_.GameFile(name); }
  std::string ToolFile(const std::string& name) const { return folders_.ToolFile(name); }
  // Names a stage's two members of the new version (PackageLayout::ListMember and DataMember),
  // and looks both up in the tool folder: *found tells whether both are there. When only one is,
  // reports `missingText` and answers `missingCode`.
  UpdateResult FindMemberPair(const char* prefix, char* listName, char* dataName,
                              UpdateResult missingCode, const char* missingText, bool* found);
  static void MergeProgressThunk(void* context, uint32_t done, uint32_t total);

  // What the root-file stage's pre-flight found: its data member and the files to install.
  struct RootFilePlan {
    bool hasWork = false;  // the package brings the stage's members
    char dataName[kNameSize] = {};
    std::vector<std::string> names;
    std::vector<uint64_t> sizes;  // each file's plain size
    uint64_t bytes = 0;           // the files' plain sizes together
    uint64_t replacedBytes = 0;   // the sizes of the game files they replace
    // The position in `names` of the last "Patch.dat" the root files bring, or -1.
    int localPackAt = -1;
  };
  // What the data-pack stage's pre-flight found: the update pack's image, checked.
  struct LocalPackPlan {
    bool hasWork = false;  // the package brings the stage's members
    char dataName[kNameSize] = {};
    MemBlock image;
    int64_t imageSize = 0;
    uint64_t targetBytes = 0;  // the size of the "Patch.dat" the update is merged into
  };
  // The stages split at the first change to the game root. The Prepare steps check everything
  // they can and note in the plan whether the package has anything for the stage; the Write
  // steps change the game root. Each answers kUpdateOk, or the stage's code after reporting it.
  UpdateResult PrepareRootFiles(RootFilePlan* plan);
  UpdateResult WriteRootFiles(const RootFilePlan& plan);
  // Opens the root data pack of the tool folder.
  UpdateResult OpenRootPack(MemberPack* pack, const char* dataName);
  // With `targetShipped` (the root files bring "Patch.dat") the target is left to
  // OpenLocalPackTarget and LoadLocalPackUpdate once the root files are in place.
  UpdateResult PrepareLocalPack(PackMerger* merger, LocalPackPlan* plan, bool targetShipped);
  // Opens the "Patch.dat" that is in place as the merger's target.
  UpdateResult OpenLocalPackTarget(PackMerger* merger);
  // Hands the merger the update and checks that every entry it keeps lies inside the target.
  UpdateResult LoadLocalPackUpdate(PackMerger* merger, LocalPackPlan* plan);
  UpdateResult WriteLocalPack(PackMerger* merger);
  // Records the new versions in "Server.Ini" as one step of the journal: kUpdateOk, or
  // kVersionsNotWritten after reporting.
  UpdateResult WriteVersionsFile();
  // The installation after the members are out: pre-flight, journal, both stages, the versions.
  UpdateResult InstallPackage();
  // The package's manifest, when it brings one (its member of the target version): read whole
  // while the package is open. kUpdateOk without one; a manifest that cannot be read, or is not
  // of this update, refuses the package.
  UpdateResult LoadManifest();
  // Before the first change: the manifest must name exactly the root files and the update pack's
  // entries the package brings.
  UpdateResult MatchManifest(const RootFilePlan& rootPlan, const LocalPackPlan& packPlan);
  // After their stage has written them: each installed root file, and each entry of the new
  // "Patch.dat" the manifest names, must be what the manifest says.
  UpdateResult CheckRootFiles();
  UpdateResult CheckLocalPack();
  // The installed game against the manifest, with the game root's files.
  ManifestCheck GameCheck() const;
  // kUpdateOk when the game root's disk has room for the new files and the kept ones with a
  // margin (or will not tell), otherwise kRootFilesFailed or kDataPackFailed after reporting.
  UpdateResult CheckFreeSpace(uint64_t rootBytes, uint64_t packBytes);
  // True when the disk that holds `folder` has `need` bytes free (or will not tell); otherwise
  // reports the disk-space text with both sizes.
  bool HasRoom(const std::string& folder, uint64_t need);
  void ReportLowSpace(uint64_t need, uint64_t available);
  // Ends the journal of this run: finished after a success, rolled back and finished after a
  // failure. A journal whose roll-back did not work stays for the next start, and the user is
  // told which file stood in the way.
  void CloseJournal(bool succeeded);
  // Undoes or completes an update a previous run left unfinished (see UpdateRecovery):
  // kUpdateOk when there was none or it is dealt with, kVersionCheckFailed after saying why not.
  UpdateResult RecoverInterruptedUpdate();
  // Sets the keys in the game root's "Server.Ini" and saves it in one replacement: kUpdateOk, or
  // kVersionsNotWritten. Only a missing file it cannot make or then read is reported here, with
  // the boxes the user knows; the caller tells of a failed save.
  UpdateResult StoreVersions(const GameVersions& versions);
  // Writes the versions the update raises (those above 0) into "Server.Ini" in one replacement,
  // answering as StoreVersions.
  UpdateResult WriteNewVersions(int32_t version, int32_t appeVer, int32_t toolVer, int32_t rootVer);

  int32_t currentVersion_ = -1;
  int32_t currentRootVer_ = -1;
  int32_t currentAppeVer_ = -1;
  int32_t currentToolVer_ = -1;
  int32_t newVersion_ = -1;
  int32_t newRootVer_ = -1;
  int32_t newAppeVer_ = -1;
  int32_t newToolVer_ = -1;
  std::atomic<bool> busy_{false};
  char updateAppName_[kNameSize] = {};
  // Kept whole: a cut folder name would lead the worker into another folder.
  std::string toolFolder_;
  UpdateFolders folders_;
  std::vector<std::string> cleanupNames_;
  UpdateReporter reporter_;
  FolderCleanupFn folderCleanup_;
  std::atomic<Outcome> outcome_{Outcome::kNotRun};
  std::atomic<int> resultCode_{kUpdateOk};
  std::unique_ptr<UpdateJournal> journal_;
  std::unique_ptr<UpdateManifest> manifest_;  // null when the package brings none
};
