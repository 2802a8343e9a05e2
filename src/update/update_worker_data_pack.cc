// The local data-pack rebuild: the package's update pack is merged into the game's "Patch.dat".

#include "base/mem_block.h"
#include "pack/pack_decode_check.h"
#include "pack/pack_file.h"
#include "pack/pack_merger.h"
#include "platform/env.h"
#include "update/package_layout.h"
#include "update/update_journal.h"
#include "update/update_manifest.h"
#include "update/update_texts.h"
#include "update/update_worker.h"

namespace {

constexpr const char* kLocalPack = PackageLayout::kLocalPack;

}  // namespace

UpdateResult UpdateWorker::PrepareLocalPack(PackMerger* merger, LocalPackPlan* plan,
                                            bool targetShipped) {
  char listName[kNameSize];
  char* dataName = plan->dataName;
  const UpdateResult found =
      FindMemberPair(PackageLayout::kPatchMembers, listName, dataName, kPatchMemberMissing,
                     update_text::kPatchMemberMissing, &plan->hasWork);
  if (found != kUpdateOk || !plan->hasWork) return found;
  merger->SetProgressCallback(&UpdateWorker::MergeProgressThunk, this);
  // A "Patch.dat" the root files bring is checked once it is in place.
  if (!targetShipped) {
    if (const UpdateResult code = OpenLocalPackTarget(merger); code != kUpdateOk) return code;
  }
  const std::string memberPath = ToolFile(dataName);
  std::unique_ptr<PlatformFile> member = CurrentEnv()->OpenRead(memberPath.c_str());
  if (member == nullptr) {
    ShowMessage(update_text::kPatchFileMissing, dataName);
    return kPatchFileMissing;
  }
  const int64_t size = member->Size();
  if (size == 0) {
    ShowMessage(update_text::kPatchFileEmpty, dataName);
    return kPatchFileEmpty;
  }
  // A size the system will not tell, or one no single block can hold, cannot be read whole.
  MemBlock& image = plan->image;
  if (size < 0 || size > INT32_MAX || image.Resize(static_cast<int32_t>(size)) == nullptr ||
      member->Read(image.Data(), static_cast<int32_t>(size)) != size) {
    ShowMessage(update_text::kPatchFileUnreadable, dataName);
    return kPatchFileShort;
  }
  member.reset();
  plan->imageSize = size;
  if (!targetShipped) return LoadLocalPackUpdate(merger, plan);
  // Without a target yet, the merger only looks at the image's form; whether its blocks decode
  // with the codec of the "Patch.dat" the root files bring is known once that one is in place.
  PackMerger form;
  if (!form.LoadUpdate(plan->image.Data(), plan->imageSize)) {
    ShowMessage(update_text::kPatchFileUnreadable, dataName);
    return kPatchNotAPack;
  }
  return kUpdateOk;
}

UpdateResult UpdateWorker::OpenLocalPackTarget(PackMerger* merger) {
  if (!merger->OpenTarget(GameFile(kLocalPack).c_str(), 0)) {
    ShowMessage(update_text::kNoLocalPack, kLocalPack);
    return kNoLocalPack;
  }
  return kUpdateOk;
}

UpdateResult UpdateWorker::LoadLocalPackUpdate(PackMerger* merger, LocalPackPlan* plan) {
  const char* dataName = plan->dataName;
  if (!merger->LoadUpdate(plan->image.Data(), plan->imageSize)) {
    ShowMessage(update_text::kPatchFileUnreadable, dataName);
    return kPatchNotAPack;
  }
  // An image that is no pack at all is the merger's to refuse, above. Its blocks are copied as
  // they are into "Patch.dat", whose readers decode them with its codec: every one must decode
  // with that, whatever codec the update's header names.
  if (!merger->UpdateDecodesInTarget()) {
    // Blocks that decode with the update's own codec are only of another one.
    PackFile update;
    const bool ownCodec = update.Open(ToolFile(dataName).c_str()) &&
                          update.GetCodecType() != merger->TargetCodecType() &&
                          CheckPackDecodes(update).complete;
    if (ownCodec) {
      ShowMessage(update_text::kPatchCodecMismatch, dataName, kLocalPack);
    } else {
      ShowMessage(update_text::kPackDamaged, dataName);
    }
    return kPatchNotAPack;
  }
  // A damaged "Patch.dat" is found here, before it is written, not halfway through the merge.
  if (!merger->CheckTarget()) {
    ShowMessage(update_text::kLocalPackDamaged, kLocalPack);
    return kLocalPackDamaged;
  }
  std::unique_ptr<PlatformFile> file = CurrentEnv()->OpenRead(GameFile(kLocalPack).c_str());
  const int64_t targetSize = file != nullptr ? file->Size() : -1;
  plan->targetBytes = static_cast<uint64_t>(targetSize > 0 ? targetSize : 0);
  plan->image.Release();
  return kUpdateOk;
}

UpdateResult UpdateWorker::WriteLocalPack(PackMerger* merger) {
  ShowStatus("%s", update_text::kRebuilding);
  // The old pack is kept aside (and the step recorded) before the merger may replace it, and the
  // step is marked done once it was.
  if ((journal_ != nullptr && !journal_->KeepPack(kLocalPack)) || !merger->WriteMerged() ||
      (journal_ != nullptr && !journal_->MarkDone())) {
    ShowMessage(update_text::kLocalPackNotWritten, kLocalPack);
    return kLocalPackNotWritten;
  }
  return kUpdateOk;
}

void UpdateWorker::MergeProgressThunk(void* context, uint32_t done, uint32_t total) {
  static_cast<UpdateWorker*>(context)->OnMergeProgress(static_cast<int32_t>(done),
                                                       static_cast<int32_t>(total));
}

void UpdateWorker::OnMergeProgress(int32_t done, int32_t total) {
  int position = Position();
  int lower = 0;
  int upper = 100;
  Range(&lower, &upper);
  if (position >= upper || total <= 0) return;
  if (position < 40) SetProgress(40);
  // With entries of a manifest to check, the merge leaves the last tenth of the bar to the check.
  const int64_t share = manifest_ != nullptr && !manifest_->entries().empty() ? 50 : 60;
  // In 64 bits: the same quotient as 32-bit arithmetic wherever that does not overflow.
  SetProgress(static_cast<int>(40 + int64_t{done} * share / total));
}
