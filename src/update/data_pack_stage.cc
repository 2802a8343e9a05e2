#include "update/data_pack_stage.h"

#include "base/ini_file.h"
#include "base/mem_block.h"
#include "pack/pack_decode_check.h"
#include "pack/pack_file.h"
#include "pack/pack_merger.h"
#include "platform/env.h"
#include "update/package_layout.h"
#include "update/update_journal.h"
#include "update/update_manifest.h"
#include "update/update_texts.h"

namespace {

constexpr const char* kLocalPack = PackageLayout::kLocalPack;

}  // namespace

DataPackStage::DataPackStage(InstallContext* context) : context_(*context) {
  merger_.SetProgressCallback(&DataPackStage::ProgressThunk, this);
}

UpdateResult DataPackStage::Prepare(bool targetShipped) {
  InstallContext& c = context_;
  const UpdateResult found = members_.Find(c, PackageLayout::kPatchMembers, kPatchMemberMissing,
                                           update_text::kPatchMemberMissing);
  if (found != kUpdateOk || !members_.present) return found;
  const char* dataName = members_.data.c_str();
  // A "Patch.dat" the root files bring is checked once it is in place.
  if (!targetShipped) {
    if (const UpdateResult code = OpenTarget(); code != kUpdateOk) return code;
  }
  std::unique_ptr<PlatformFile> member = CurrentEnv()->OpenRead(c.PackageFile(dataName).c_str());
  if (member == nullptr) {
    c.reporter.ShowMessage(update_text::kPatchFileMissing, dataName);
    return kPatchFileMissing;
  }
  const int64_t size = member->Size();
  if (size == 0) {
    c.reporter.ShowMessage(update_text::kPatchFileEmpty, dataName);
    return kPatchFileEmpty;
  }
  // A size the system will not tell, or one no single block can hold, cannot be read whole.
  if (size < 0 || size > INT32_MAX || image_.Resize(static_cast<int32_t>(size)) == nullptr ||
      member->Read(image_.Data(), static_cast<int32_t>(size)) != size) {
    c.reporter.ShowMessage(update_text::kPatchFileUnreadable, dataName);
    return kPatchFileShort;
  }
  member.reset();
  imageSize_ = size;
  if (!targetShipped) return LoadUpdate();
  // Without a target yet, the merger only looks at the image's form; whether its blocks decode
  // with the codec of the "Patch.dat" the root files bring is known once that one is in place.
  PackMerger form;
  if (!form.LoadUpdate(image_.Data(), imageSize_)) {
    c.reporter.ShowMessage(update_text::kPatchFileUnreadable, dataName);
    return kPatchNotAPack;
  }
  return kUpdateOk;
}

UpdateResult DataPackStage::PrepareShippedTarget() {
  if (const UpdateResult code = OpenTarget(); code != kUpdateOk) return code;
  return LoadUpdate();
}

UpdateResult DataPackStage::OpenTarget() {
  if (!merger_.OpenTarget(context_.GameFile(kLocalPack).c_str(), 0)) {
    context_.reporter.ShowMessage(update_text::kNoLocalPack, kLocalPack);
    return kNoLocalPack;
  }
  return kUpdateOk;
}

UpdateResult DataPackStage::LoadUpdate() {
  InstallContext& c = context_;
  const char* dataName = members_.data.c_str();
  if (!merger_.LoadUpdate(image_.Data(), imageSize_)) {
    c.reporter.ShowMessage(update_text::kPatchFileUnreadable, dataName);
    return kPatchNotAPack;
  }
  // An image that is no pack at all is the merger's to refuse, above. Its blocks are copied as
  // they are into "Patch.dat", whose readers decode them with its codec: every one must decode
  // with that, whatever codec the update's header names.
  if (!merger_.UpdateDecodesInTarget()) {
    // Blocks that decode with the update's own codec are only of another one.
    PackFile update;
    const bool ownCodec = update.Open(c.PackageFile(dataName).c_str()) &&
                          update.GetCodecType() != merger_.TargetCodecType() &&
                          CheckPackDecodes(update).complete;
    if (ownCodec) {
      c.reporter.ShowMessage(update_text::kPatchCodecMismatch, dataName, kLocalPack);
    } else {
      c.reporter.ShowMessage(update_text::kPackDamaged, dataName);
    }
    return kPatchNotAPack;
  }
  // A damaged "Patch.dat" is found here, before it is written, not halfway through the merge.
  if (!merger_.CheckTarget()) {
    c.reporter.ShowMessage(update_text::kLocalPackDamaged, kLocalPack);
    return kLocalPackDamaged;
  }
  std::unique_ptr<PlatformFile> file = CurrentEnv()->OpenRead(c.GameFile(kLocalPack).c_str());
  const int64_t targetSize = file != nullptr ? file->Size() : -1;
  targetBytes_ = static_cast<uint64_t>(targetSize > 0 ? targetSize : 0);
  image_.Release();
  return kUpdateOk;
}

MergeModeChoice::Mode DataPackStage::ChooseMode(int64_t freeSpace, int64_t fullRewriteBytes,
                                                int64_t extraBytes, bool journaled) {
  IniFile update;
  const bool asked = update.LoadDiskFile(context_.GameFile(PackageLayout::kUpdateIni).c_str()) &&
                     MergeModeChoice::AskedBy(update);
  const bool planned = journaled && merger_.PlanInPlace(&plan_);
  mode_ = MergeModeChoice::Choose(
      MergeModeChoice::FromPlan(plan_, planned, freeSpace, fullRewriteBytes, extraBytes, asked));
  return mode_;
}

uint64_t DataPackStage::inPlaceBytes() const {
  return static_cast<uint64_t>(plan_.appendBytes + plan_.savedLength);
}

UpdateResult DataPackStage::Write() {
  InstallContext& c = context_;
  c.reporter.ShowStatus("%s", update_text::kRebuilding);
  if (mode_ == MergeModeChoice::Mode::kInPlace && c.journal != nullptr) {
    // What the merge overwrites is kept first; the appended data is durable before the index
    // that points at it, and the roll-back cuts the pack back to its old length.
    if (!c.journal->KeepPackRegion(kLocalPack, plan_.savedLength, plan_.oldLength) ||
        !merger_.WriteInPlace(plan_) || !c.journal->MarkDone()) {
      c.reporter.ShowMessage(update_text::kLocalPackNotWritten, kLocalPack);
      return kLocalPackNotWritten;
    }
    return kUpdateOk;
  }
  // The old pack is kept aside (and the step recorded) before the merger may replace it, and the
  // step is marked done once it was.
  if ((c.journal != nullptr && !c.journal->KeepPack(kLocalPack)) || !merger_.WriteMerged() ||
      (c.journal != nullptr && !c.journal->MarkDone())) {
    c.reporter.ShowMessage(update_text::kLocalPackNotWritten, kLocalPack);
    return kLocalPackNotWritten;
  }
  return kUpdateOk;
}

void DataPackStage::ProgressThunk(void* context, uint32_t done, uint32_t total) {
  static_cast<DataPackStage*>(context)->OnProgress(static_cast<int32_t>(done),
                                                   static_cast<int32_t>(total));
}

void DataPackStage::OnProgress(int32_t done, int32_t total) {
  UpdateReporter& reporter = context_.reporter;
  int position = reporter.Position();
  int lower = 0;
  int upper = 100;
  reporter.Range(&lower, &upper);
  if (position >= upper || total <= 0) return;
  if (position < 40) reporter.SetProgress(40);
  // With entries of a manifest to check, the merge leaves the last tenth of the bar to the check.
  const UpdateManifest* manifest = context_.manifest;
  const int64_t share = manifest != nullptr && !manifest->entries().empty() ? 50 : 60;
  // In 64 bits: the same quotient as 32-bit arithmetic wherever that does not overflow.
  reporter.SetProgress(static_cast<int>(40 + int64_t{done} * share / total));
}
