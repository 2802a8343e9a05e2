// The local data-pack rebuild: the package's update pack is merged into the game's "Patch.dat".

#include "base/mem_block.h"
#include "base/paths.h"
#include "pack/pack_decode_check.h"
#include "pack/pack_file.h"
#include "pack/pack_merger.h"
#include "platform/env.h"
#include "update/update_journal.h"
#include "update/update_texts.h"
#include "update/update_worker.h"

namespace {

constexpr char kLocalPack[] = "Patch.dat";

}  // namespace

int UpdateWorker::RebuildLocalPack() {
  PackMerger merger;
  uint64_t newPackBytes = 0;
  const int ready = PrepareLocalPack(&merger, &newPackBytes);
  return ready <= 0 ? ready : WriteLocalPack(&merger);
}

int UpdateWorker::PrepareLocalPack(PackMerger* merger, uint64_t* newPackBytes) {
  char listName[kNameSize];
  char dataName[kNameSize];
  ChangeDir(toolFolder_.c_str());
  const int members = FindMemberPair("Patch", listName, dataName, kPatchMemberMissing,
                                     update_text::kPatchMemberMissing);
  if (members <= 0) return members;
  ChangeWorkFolder("\\");
  // Declared in this order so that every return closes the member file and frees the image.
  MemBlock image;
  std::unique_ptr<PlatformFile> member;
  merger->SetProgressCallback(&UpdateWorker::MergeProgressThunk, this);
  ChangeDir("..\\");
  if (!merger->OpenTarget(kLocalPack, 0)) {
    Report(false, update_text::kNoLocalPack, kLocalPack);
    return kNoLocalPack;
  }
  std::unique_ptr<PlatformFile> target = CurrentEnv()->OpenRead(kLocalPack);
  const int64_t targetSize = target != nullptr ? target->Size() : -1;
  target.reset();
  ChangeDir(toolFolder_.c_str());
  member = CurrentEnv()->OpenRead(dataName);
  if (member == nullptr) {
    Report(false, update_text::kPatchFileMissing, dataName);
    return kPatchFileMissing;
  }
  const int64_t size = member->Size();
  if (size == 0) {
    Report(false, update_text::kPatchFileEmpty, dataName);
    return kPatchFileEmpty;
  }
  // A size the system will not tell, or one no single block can hold, cannot be read whole.
  if (size < 0 || size > INT32_MAX || image.Resize(static_cast<int32_t>(size)) == nullptr ||
      member->Read(image.Data(), static_cast<int32_t>(size)) != size) {
    Report(false, update_text::kPatchFileUnreadable, dataName);
    return kPatchFileShort;
  }
  member.reset();
  // Packed blocks are copied as they are, so they must be of the codec "Patch.dat" is written
  // in; and every block must decode. An image that is no pack at all is the merger's to refuse.
  PackFile update;
  PackDecodeResult check;
  check.complete = true;
  if (update.Open(dataName)) {
    check = CheckPackDecodes(update);
    if (check.hasPackedBlock && update.GetCodecType() != merger->TargetCodecType()) {
      Report(false, update_text::kPatchCodecMismatch, dataName, kLocalPack);
      return kPatchNotAPack;
    }
  }
  if (!merger->LoadUpdate(image.Data(), size)) {
    Report(false, update_text::kPatchFileUnreadable, dataName);
    return kPatchNotAPack;
  }
  if (!check.complete) {
    Report(false, update_text::kPackDamaged, dataName);
    return kPatchNotAPack;
  }
  // The new pack holds at most the old one and every entry of the update.
  *newPackBytes =
      static_cast<uint64_t>(targetSize > 0 ? targetSize : 0) + static_cast<uint64_t>(size);
  ChangeDir("..\\");
  return 1;
}

int UpdateWorker::WriteLocalPack(PackMerger* merger) {
  Report(true, "%s", update_text::kRebuilding);
  // The old pack is kept aside (and the step recorded) before the merger may replace it.
  if ((journal_ != nullptr && !journal_->KeepPack(kLocalPack)) || !merger->WriteMerged()) {
    Report(false, update_text::kLocalPackNotWritten, kLocalPack);
    return kLocalPackNotWritten;
  }
  return 0;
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
  // In 64 bits: the same quotient as 32-bit arithmetic wherever that does not overflow.
  SetProgress(static_cast<int>(40 + int64_t{done} * 60 / total));
}
