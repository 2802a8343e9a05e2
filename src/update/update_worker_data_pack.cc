// The local data-pack rebuild: the package's update pack is merged into the game's "Patch.dat".

#include "base/mem_block.h"
#include "base/paths.h"
#include "pack/pack_merger.h"
#include "platform/env.h"
#include "update/update_texts.h"
#include "update/update_worker.h"

namespace {

constexpr char kLocalPack[] = "Patch.dat";

}  // namespace

int UpdateWorker::RebuildLocalPack() {
  char listName[kNameSize];
  char dataName[kNameSize];
  ChangeDir(toolFolder_.c_str());
  const int members = FindMemberPair("Patch", listName, dataName, kPatchMemberMissing,
                                     update_text::kPatchMemberMissing);
  if (members <= 0) return members;
  ChangeWorkFolder("\\");
  // Declared in this order so that every return closes the member file, frees the image and then
  // destroys the merger (which closes "Patch.dat").
  PackMerger merger;
  MemBlock image;
  std::unique_ptr<PlatformFile> member;
  merger.SetProgressCallback(&UpdateWorker::MergeProgressThunk, this);
  ChangeDir("..\\");
  if (!merger.OpenTarget(kLocalPack, 0)) {
    Report(false, update_text::kNoLocalPack, kLocalPack);
    return kNoLocalPack;
  }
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
  if (!merger.LoadUpdate(image.Data(), size)) {
    Report(false, update_text::kPatchFileUnreadable, dataName);
    return kPatchNotAPack;
  }
  // The merger keeps its own copy of the entries.
  image.Release();
  member.reset();
  ChangeDir("..\\");
  Report(true, "%s", update_text::kRebuilding);
  if (!merger.WriteMerged()) {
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
