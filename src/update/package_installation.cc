#include "update/package_installation.h"

#include "platform/env.h"
#include "update/data_pack_stage.h"
#include "update/disk_room.h"
#include "update/installed_versions.h"
#include "update/package_layout.h"
#include "update/package_unpack.h"
#include "update/root_file_stage.h"
#include "update/update_journal.h"
#include "update/update_recovery.h"
#include "update/update_texts.h"
#include "update/write_rights_check.h"
#include "update/write_rights_refusal.h"

PackageInstallation::PackageInstallation(const UpdateFolders& folders, PackageFolder package,
                                         UpdateReporter* reporter, const GameVersions& installed,
                                         std::string updaterName)
    : context_(folders, std::move(package), reporter), manifest_(&context_) {
  context_.installed = installed;
  context_.updaterName = std::move(updaterName);
}

PackageInstallation::~PackageInstallation() = default;

UpdateResult PackageInstallation::Run() {
  PackageUnpack unpack(&context_, &manifest_, &packageFiles_, &memberNames_);
  if (const UpdateResult code = unpack.Run(); code != kUpdateOk) return code;
  return Install();
}

UpdateResult PackageInstallation::Install() {
  RootFileStage root(&context_);
  if (root.Prepare() != kUpdateOk) return kRootFilesFailed;
  const bool rootFiles = root.hasWork();
  // A "Patch.dat" among the root files is the one the update pack is merged into.
  const bool packShipped = rootFiles && root.bringsLocalPack();
  DataPackStage pack(&context_);
  if (pack.Prepare(packShipped) != kUpdateOk) return kDataPackFailed;
  const bool dataPack = pack.hasWork();
  if (const UpdateResult code = manifest_.Match(root.names(), dataPack ? pack.dataName() : "");
      code != kUpdateOk)
    return code;
  if (WriteRightsCheck rights(context_.folders); !rights.Allows(root.names(), dataPack))
    return WriteRightsRefusal::Handle(&context_.reporter, rights.deniedName(),
                                      context_.folders.toolFolder());

  InstalledVersions versions(context_.folders, &context_.reporter);
  journal_ = std::make_unique<UpdateJournal>(context_.folders);
  if (!journal_->Begin(context_.target, context_.installed.version)) {
    journal_.reset();
    // Nothing but the versions: "Server.Ini" is replaced in one step even without a record (a
    // temporary file a dying disk leaves beside it is the only thing the journal would add).
    if (!rootFiles && !dataPack) return versions.StoreStep(nullptr, context_.target);
    context_.reporter.ShowMessage(update_text::kJournalNotWritten, UpdateJournal::kFileName);
    return rootFiles ? kRootFilesFailed : kDataPackFailed;
  }
  context_.journal = journal_.get();
  // Where game files cannot be kept as second names of themselves, each one replaced is copied.
  uint64_t packBytes = 0;
  if (dataPack) {
    packBytes = (packShipped ? root.localPackSize() : pack.targetBytes()) +
                static_cast<uint64_t>(pack.imageSize());
  }
  uint64_t rootBytes = root.bytes();
  if (!journal_->KeepsByLinking(PackageLayout::kServerIni)) {
    rootBytes += root.replacedBytes();
    if (dataPack && !packShipped) packBytes += pack.targetBytes();
  }
  // The merge goes in place where the game asks for it, or where the disk has room for that but
  // not for a new "Patch.dat".
  const std::string& gameRoot = context_.folders.gameRoot();
  if (dataPack && !packShipped) {
    const uint64_t extraBytes = rootBytes + DiskRoom::kMargin;
    const auto mode = pack.ChooseMode(CurrentEnv()->FreeSpace(gameRoot.c_str()),
                                      static_cast<int64_t>(extraBytes + packBytes),
                                      static_cast<int64_t>(extraBytes), true);
    if (mode == MergeModeChoice::Mode::kInPlace) packBytes = pack.inPlaceBytes();
  }
  DiskRoom room(&context_.reporter);
  if (const UpdateResult code = room.CheckInstall(gameRoot, rootBytes, packBytes);
      code != kUpdateOk)
    return code;

  // A "Patch.dat" among the root files is checked before the merge changes it.
  if (rootFiles && (root.Write() != kUpdateOk || manifest_.CheckRootFiles() != kUpdateOk))
    return kRootFilesFailed;
  if (packShipped && dataPack) {
    if (pack.PrepareShippedTarget() != kUpdateOk) return kDataPackFailed;
    // The room of the full rewrite was checked; in place only where the game asks for it.
    pack.ChooseMode(CurrentEnv()->FreeSpace(gameRoot.c_str()), 0, 0, true);
  }
  if (dataPack && (pack.Write() != kUpdateOk || manifest_.CheckLocalPack() != kUpdateOk))
    return kDataPackFailed;
  if (const UpdateResult code = versions.StoreStep(journal_.get(), context_.target);
      code != kUpdateOk)
    return code;
  if (!journal_->Commit()) {
    context_.reporter.ShowMessage(update_text::kJournalNotWritten, UpdateJournal::kFileName);
    return kVersionsNotWritten;
  }
  return kUpdateOk;
}

std::vector<std::string> PackageInstallation::cleanupNames() const {
  std::vector<std::string> names = packageFiles_;
  names.insert(names.end(), memberNames_.begin(), memberNames_.end());
  return names;
}

bool PackageInstallation::Close(bool succeeded) {
  if (journal_ == nullptr) return true;
  bool finished = false;
  if (succeeded || journal_->RollBack()) {
    finished = journal_->Finish();
  } else {
    // The journal stays for the next start; the player learns now what stands in the way.
    UpdateRecovery::ReportRestoreFailure(&context_.reporter, *journal_);
  }
  context_.journal = nullptr;
  journal_.reset();
  return finished;
}
