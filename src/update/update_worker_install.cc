// The installation as one whole: everything is checked before the game root changes, every change
// is recorded in the journal before it is made, and a failure takes them all back.
#include <cstdio>

#include "base/paths.h"
#include "pack/pack_merger.h"
#include "platform/env.h"
#include "update/update_journal.h"
#include "update/update_texts.h"
#include "update/update_worker.h"

namespace {

constexpr char kGameRoot[] = "..\\";
// Room kept free beyond the new files: file-system overhead, "Server.Ini" and the journal.
constexpr uint64_t kSpaceMargin = uint64_t{4} << 20;

void FormatMegabytes(char (&out)[32], uint64_t bytes) {
  std::snprintf(out, sizeof out, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
}

}  // namespace

int UpdateWorker::InstallPackage() {
  RootFilePlan rootPlan;
  const int root = PrepareRootFiles(&rootPlan);
  if (root < 0) return kRootFilesFailed;
  PackMerger merger;
  uint64_t packBytes = 0;
  const int patch = PrepareLocalPack(&merger, &packBytes);
  if (patch < 0) return kDataPackFailed;
  ChangeDir(toolFolder_.c_str());
  ChangeDir(kGameRoot);
  if (const int code = CheckFreeSpace(root > 0 ? rootPlan.bytes : 0, packBytes); code != 0)
    return code;

  journal_ = std::make_unique<UpdateJournal>(toolFolder_);
  UpdateJournal::Versions versions{newVersion_, newAppeVer_, newToolVer_, newRootVer_};
  if (!journal_->Begin(versions)) {
    journal_.reset();
    // Without a record nothing may change; a package that changes nothing but the versions
    // goes on as before.
    if (root > 0 || patch > 0) {
      Report(false, update_text::kJournalNotWritten, UpdateJournal::kFileName);
      return root > 0 ? kRootFilesFailed : kDataPackFailed;
    }
  }
  if (root > 0 && WriteRootFiles(rootPlan) != 0) return kRootFilesFailed;
  if (patch > 0 && WriteLocalPack(&merger) != 0) return kDataPackFailed;
  if (journal_ != nullptr && !journal_->Commit()) {
    Report(false, update_text::kJournalNotWritten, UpdateJournal::kFileName);
    return patch > 0 ? kDataPackFailed : kRootFilesFailed;
  }
  return kUpdateOk;
}

int UpdateWorker::CheckFreeSpace(uint64_t rootBytes, uint64_t packBytes) {
  const int64_t free = CurrentEnv()->FreeSpace(".");
  // A system that will not tell: a full disk still fails a write, and the journal undoes it.
  if (free < 0 || (rootBytes == 0 && packBytes == 0)) return 0;
  // The merge writes the whole new pack before the old one goes; replaced root files stay kept.
  const uint64_t rootNeed = rootBytes + kSpaceMargin;
  const uint64_t need = rootNeed + packBytes;
  const auto available = static_cast<uint64_t>(free);
  if (available >= need) return 0;
  char needText[32];
  char freeText[32];
  FormatMegabytes(needText, need);
  FormatMegabytes(freeText, available);
  Report(false, update_text::kDiskSpaceLow, needText, freeText);
  return rootBytes > 0 && available < rootNeed ? kRootFilesFailed : kDataPackFailed;
}

void UpdateWorker::CloseJournal(bool succeeded) {
  if (journal_ == nullptr) return;
  ChangeDir(toolFolder_.c_str());
  ChangeDir(kGameRoot);
  ChangeRootPath(".");
  ChangeWorkFolder("\\");
  if (succeeded || journal_->RollBack()) journal_->Finish();
  journal_.reset();
}
