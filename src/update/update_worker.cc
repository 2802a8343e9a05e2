#include "update/update_worker.h"

#include "platform/deferred_cleanup.h"
#include "platform/env.h"
#include "update/installed_versions.h"
#include "update/package_folder.h"
#include "update/package_installation.h"
#include "update/package_plan.h"
#include "update/package_run.h"
#include "update/update_recovery.h"
#include "update/update_texts.h"

UpdateWorker::UpdateWorker(std::string toolFolder)
    : toolFolder_(std::move(toolFolder)), reporter_(gate()), folderCleanup_(&StartFolderCleanup) {}

// The body uses the fields below, so it must have ended (or be parked) before they go.
UpdateWorker::~UpdateWorker() {
  WaitBeforeDestruction();
  reporter_.SetUi(nullptr);
}

void UpdateWorker::Run() {
  reporter_.Sleep(1000);
  reporter_.SetRange(0, 100);
  reporter_.SetProgress(0);
  reporter_.ShowStatus("%s", update_text::kVerifying);
  reporter_.Sleep(1000);
  // Without its own folder the worker would not know where it is; the game root would be a guess.
  if (!folders_.fixed() && !folders_.Fix(toolFolder_)) return EndUnverified();
  // One update per game: a second copy, in any tool folder, session or account, finds the lock
  // and ends as it would beside a copy of its own session.
  std::unique_ptr<FolderLock> gameRootLock;
  if (!LockGameRoot(&gameRootLock)) {
    reporter_.ShowBox(update_text::kAnotherCopyRuns, update_text::kGuardCaption,
                      UpdateUi::BoxIcon::kNone);
    SetOutcome(Outcome::kRefused);
    reporter_.RequestClose();
    return;
  }
  // An update a previous run left half done is dealt with before anything is read (it says why
  // when it cannot be).
  if (RecoverInterruptedUpdate() != kUpdateOk) {
    SetOutcome(Outcome::kVersionCheckFailed);
    return;
  }
  GameVersions installed;
  std::string updaterName;
  if (InstalledVersions(folders_, &reporter_).Read(&installed, &updaterName) != kUpdateOk)
    return EndUnverified();
  busy_ = true;
  PackagePlan plan(folders_);
  if (plan.IsChain()) {
    InstallPlan(&plan, installed, updaterName);
  } else {
    InstallSingle(installed, updaterName);
  }
  gameRootLock.reset();
  busy_ = false;
  // The last act: the close guard may end this thread while it waits here.
  reporter_.RequestClose();
}

void UpdateWorker::InstallSingle(const GameVersions& installed, const std::string& updaterName) {
  PackageInstallation installation(folders_, PackageFolder(folders_), &reporter_, installed,
                                   updaterName);
  const UpdateResult code = installation.Run();
  // The game root goes back to what it was before a stage's failure is told as done; after a
  // success the versions are in "Server.Ini" already: they were the update's last step.
  installation.Close(code == kUpdateOk);
  ToolFolderCleanup cleanup(folders_, &reporter_, folderCleanup_);
  if (StartsAgain(code)) {
    // The player is to start the tool again (or has, elevated): the tool and its package stay,
    // only what was unpacked goes.
    if (!HandOver(code)) {
      EndRun(code, installation.targetVersion());
      reporter_.ShowMessage("%s", update_text::kUpdateFailed);
    }
    cleanup.Run(installation.memberNames(), {}, false);
    return;
  }
  EndRun(code, installation.targetVersion());
  reporter_.ShowMessage(
      "%s", code == kUpdateOk ? update_text::kUpdateSucceeded : update_text::kUpdateFailed);
  cleanup.Run(installation.cleanupNames());
}

void UpdateWorker::InstallPlan(PackagePlan* plan, const GameVersions& installed,
                               const std::string& updaterName) {
  // A plan that cannot be followed changes nothing and removes nothing.
  if (const UpdateResult refused = plan->Plan(installed.version, &reporter_);
      refused != kUpdateOk) {
    EndRun(refused, installed.version);
    reporter_.ShowMessage("%s", update_text::kUpdateFailed);
    return;
  }
  PackageRun run(folders_, &reporter_);
  const UpdateResult code = run.Run(*plan, installed, updaterName);
  if (HandOver(code)) {
    ToolFolderCleanup(folders_, &reporter_, folderCleanup_)
        .Run(run.cleanupNames(), run.cleanupFolders(), false);
    return;
  }
  EndRun(code, run.reached());
  if (code != kUpdateOk) {
    reporter_.ShowMessage(update_text::kChainFailed, run.failed()->target,
                          run.failed()->label.c_str(), run.reached());
  } else if (plan->toApply().empty()) {
    reporter_.ShowMessage(update_text::kChainNothingToDo, run.reached());
  } else {
    reporter_.ShowMessage(update_text::kChainSucceeded, run.reached());
  }
  // The tool goes with the packages only when none is left to apply.
  ToolFolderCleanup(folders_, &reporter_, folderCleanup_)
      .Run(run.cleanupNames(), run.cleanupFolders(), code == kUpdateOk);
}

bool UpdateWorker::StartsAgain(UpdateResult code) {
  return code == kNoWriteRights || code == kRestartedElevated;
}

bool UpdateWorker::HandOver(UpdateResult code) {
  if (code != kRestartedElevated) return false;
  // The elevated copy waits for this one to end.
  resultCode_ = code;
  SetOutcome(Outcome::kHandedOver);
  return true;
}

void UpdateWorker::EndRun(UpdateResult code, int32_t version) {
  if (code != kUpdateOk) {
    reporter_.ShowStatus(update_text::kUpdateFailedCode, code);
  } else {
    int lower = 0;
    int upper = 100;
    reporter_.Range(&lower, &upper);
    reporter_.SetProgress(upper);
    reporter_.ShowStatus(update_text::kUpdateSucceededVersion, version);
  }
  resultCode_ = code;
  SetOutcome(code == kUpdateOk ? Outcome::kSucceeded : Outcome::kFailed);
}

void UpdateWorker::EndUnverified() {
  reporter_.ShowStatus("%s", update_text::kCannotVerify);
  SetOutcome(Outcome::kVersionCheckFailed);
}

UpdateResult UpdateWorker::RecoverInterruptedUpdate() {
  InstalledVersions versions(folders_, &reporter_);
  UpdateRecovery recovery(
      folders_, &reporter_, [&versions](int32_t* version) { return versions.ReadVersion(version); },
      [&versions](const UpdateJournal::Versions& v) { return versions.Store(v); });
  if (!recovery.Pending()) return kUpdateOk;
  // The game root changes again: the close guard waits, as during the update itself.
  busy_ = true;
  const UpdateResult recovered = recovery.Run();
  busy_ = false;
  return recovered;
}

bool UpdateWorker::LockGameRoot(std::unique_ptr<FolderLock>* lock) {
  return CurrentEnv()->LockFolder(folders_.gameRoot().c_str(), lock) !=
         FolderLockResult::kHeldElsewhere;
}

void UpdateWorker::SetOutcome(Outcome outcome) {
  outcome_ = outcome;
  if (outcome == Outcome::kRefused || outcome == Outcome::kHandedOver) return;
  reporter_.ShowResult(outcome == Outcome::kSucceeded);
}
