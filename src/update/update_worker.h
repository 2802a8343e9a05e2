#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "platform/env.h"
#include "update/game_versions.h"
#include "update/tool_folder_cleanup.h"
#include "update/update_folders.h"
#include "update/update_reporter.h"
#include "update/update_result.h"
#include "update/update_ui.h"
#include "update/worker_thread.h"

// The update job: on its thread it names the game root and the tool folder, takes the game's lock,
// finishes what an earlier start left (UpdateRecovery), checks the installed versions, installs
// the package of the tool folder (PackageInstallation), tells the user and removes its files
// (ToolFolderCleanup). It reaches the user only through its UpdateUi and every file through
// CurrentEnv().
//
// The tool's folder is handed to the worker when it is constructed; the game root is its parent.
// Both are named once, as full paths, when the update starts, and every file of the update is
// named against one of them: no step depends on the current directory.
//
// The tool folder holds one package, or several, each in a folder of its own (PackagePlan); the
// packages of a run are applied in order of their versions, each committed before the next
// (PackageRun).
//
// Every user-interface call and every sleep passes the thread's gate: after a forced stop
// (Stop(false), the close guard's) the worker parks there for good and never reaches its user
// interface or its own fields again (see WorkerThread). The close guard stops it only before the
// update proper (busy not yet set) or while it waits for its final close request.
class PackagePlan;

class UpdateWorker : public WorkerThread {
 public:
  // What the run came to, for a frontend that outlives the worker's thread.
  // kRefused: another copy of the tool works on the same game; nothing was done. kHandedOver:
  // the update may not write the game, and a copy of the tool started with administrator rights
  // takes it over once this process has ended; nothing was done.
  enum class Outcome { kNotRun, kRefused, kVersionCheckFailed, kFailed, kSucceeded, kHandedOver };
  // The platform's own by default (StartFolderCleanup).
  using FolderCleanupFn = ToolFolderCleanup::StartFn;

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
  // Takes the game root's lock into *lock: false when another process holds it. A file system
  // that offers no lock (a network share without them) leaves *lock empty and answers true: the
  // start-up guard still keeps the copies of this machine apart.
  bool LockGameRoot(std::unique_ptr<FolderLock>* lock);
  // Undoes or completes an update a previous run left unfinished (see UpdateRecovery):
  // kUpdateOk when there was none or it is dealt with, kVersionCheckFailed after saying why not.
  UpdateResult RecoverInterruptedUpdate();
  // The tool folder's one package, or the packages of its folders, each followed by the final box
  // and the clean-up.
  void InstallSingle(const GameVersions& installed, const std::string& updaterName);
  void InstallPlan(PackagePlan* plan, const GameVersions& installed,
                   const std::string& updaterName);
  // True for a run the player is to start again, elevated or with other rights: the package stays.
  static bool StartsAgain(UpdateResult code);
  // Ends a run a copy with administrator rights takes over (true), telling nothing more.
  bool HandOver(UpdateResult code);
  // The status line, the bar and the outcome after the update proper, which ended at `version`.
  void EndRun(UpdateResult code, int32_t version);
  // Ends a run that could not verify the versions.
  void EndUnverified();
  // What the run came to; the user interface is told of a failure or a success at once.
  void SetOutcome(Outcome outcome);

  std::atomic<bool> busy_{false};
  // Kept whole: a cut folder name would lead the worker into another folder.
  std::string toolFolder_;
  UpdateFolders folders_;
  UpdateReporter reporter_;
  FolderCleanupFn folderCleanup_;
  std::atomic<Outcome> outcome_{Outcome::kNotRun};
  std::atomic<int> resultCode_{kUpdateOk};
};
