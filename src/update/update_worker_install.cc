// The installation as one whole: everything is checked before the game root changes, every change
// is recorded in the journal before it is made, and a failure takes them all back.
#include <cstdio>

#include "base/paths.h"
#include "pack/pack_merger.h"
#include "platform/env.h"
#include "update/package_layout.h"
#include "update/update_journal.h"
#include "update/update_recovery.h"
#include "update/update_texts.h"
#include "update/update_worker.h"
#include "update/write_rights_check.h"
#include "update/write_rights_refusal.h"

namespace {

constexpr const char* kServerIni = PackageLayout::kServerIni;
// Room kept free beyond the new files: file-system overhead, "Server.Ini" and the journal.
constexpr uint64_t kSpaceMargin = uint64_t{4} << 20;

void FormatMegabytes(char (&out)[32], uint64_t bytes) {
  std::snprintf(out, sizeof out, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
}

}  // namespace

UpdateResult UpdateWorker::InstallPackage() {
  RootFilePlan rootPlan;
  if (PrepareRootFiles(&rootPlan) != kUpdateOk) return kRootFilesFailed;
  const bool rootFiles = rootPlan.hasWork;
  // A "Patch.dat" among the root files is the one the update pack is merged into.
  const bool packShipped = rootFiles && rootPlan.localPackAt >= 0;
  PackMerger merger;
  LocalPackPlan packPlan;
  if (PrepareLocalPack(&merger, &packPlan, packShipped) != kUpdateOk) return kDataPackFailed;
  const bool dataPack = packPlan.hasWork;
  if (const UpdateResult code = MatchManifest(rootPlan, packPlan); code != kUpdateOk) return code;
  if (WriteRightsCheck rights(folders_); !rights.Allows(rootPlan.names, dataPack))
    return WriteRightsRefusal::Handle(&reporter_, rights.deniedName(), toolFolder_);

  journal_ = std::make_unique<UpdateJournal>(folders_);
  UpdateJournal::Versions versions{newVersion_, newAppeVer_, newToolVer_, newRootVer_};
  if (!journal_->Begin(versions, currentVersion_)) {
    journal_.reset();
    // Nothing but the versions: "Server.Ini" is replaced in one step even without a record (a
    // temporary file a dying disk leaves beside it is the only thing the journal would add).
    if (!rootFiles && !dataPack) return WriteVersionsFile();
    ShowMessage(update_text::kJournalNotWritten, UpdateJournal::kFileName);
    return rootFiles ? kRootFilesFailed : kDataPackFailed;
  }
  // Where game files cannot be kept as second names of themselves, each one replaced is copied.
  uint64_t packBytes = 0;
  if (dataPack) {
    packBytes = (packShipped ? rootPlan.sizes[static_cast<size_t>(rootPlan.localPackAt)]
                             : packPlan.targetBytes) +
                static_cast<uint64_t>(packPlan.imageSize);
  }
  uint64_t rootBytes = rootFiles ? rootPlan.bytes : 0;
  if (!journal_->KeepsByLinking(kServerIni)) {
    rootBytes += rootFiles ? rootPlan.replacedBytes : 0;
    if (dataPack) packBytes += packShipped ? 0 : packPlan.targetBytes;
  }
  if (const UpdateResult code = CheckFreeSpace(rootBytes, packBytes); code != kUpdateOk)
    return code;

  // A "Patch.dat" among the root files is checked before the merge changes it.
  if (rootFiles && (WriteRootFiles(rootPlan) != kUpdateOk || CheckRootFiles() != kUpdateOk))
    return kRootFilesFailed;
  if (packShipped && dataPack &&
      (OpenLocalPackTarget(&merger) != kUpdateOk ||
       LoadLocalPackUpdate(&merger, &packPlan) != kUpdateOk))
    return kDataPackFailed;
  if (dataPack && (WriteLocalPack(&merger) != kUpdateOk || CheckLocalPack() != kUpdateOk))
    return kDataPackFailed;
  if (const UpdateResult code = WriteVersionsFile(); code != kUpdateOk) return code;
  if (!journal_->Commit()) {
    ShowMessage(update_text::kJournalNotWritten, UpdateJournal::kFileName);
    return kVersionsNotWritten;
  }
  return kUpdateOk;
}

UpdateResult UpdateWorker::CheckFreeSpace(uint64_t rootBytes, uint64_t packBytes) {
  const int64_t free = CurrentEnv()->FreeSpace(folders_.gameRoot().c_str());
  // A system that will not tell: a full disk still fails a write, and the journal undoes it.
  if (free < 0 || (rootBytes == 0 && packBytes == 0)) return kUpdateOk;
  // The merge writes the whole new pack before the old one goes; replaced files stay kept.
  const uint64_t rootNeed = rootBytes + kSpaceMargin;
  const uint64_t need = rootNeed + packBytes;
  const auto available = static_cast<uint64_t>(free);
  if (available >= need) return kUpdateOk;
  ReportLowSpace(need, available);
  return rootBytes > 0 && available < rootNeed ? kRootFilesFailed : kDataPackFailed;
}

bool UpdateWorker::HasRoom(const std::string& folder, uint64_t need) {
  const int64_t free = CurrentEnv()->FreeSpace(folder.c_str());
  if (free < 0 || static_cast<uint64_t>(free) >= need) return true;
  ReportLowSpace(need, static_cast<uint64_t>(free));
  return false;
}

void UpdateWorker::ReportLowSpace(uint64_t need, uint64_t available) {
  char needText[32];
  char freeText[32];
  FormatMegabytes(needText, need);
  FormatMegabytes(freeText, available);
  ShowMessage(update_text::kDiskSpaceLow, needText, freeText);
}

void UpdateWorker::CloseJournal(bool succeeded) {
  if (journal_ == nullptr) return;
  if (succeeded || journal_->RollBack()) {
    journal_->Finish();
  } else {
    // The journal stays for the next start; the player learns now what stands in the way.
    UpdateRecovery::ReportRestoreFailure(&reporter_, *journal_);
  }
  journal_.reset();
}
