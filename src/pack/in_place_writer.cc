/*
 * Carries out a plan in two passes over one output handle, appended forms first and the head
 * second, while forms that move are read through a separate stream on the same file. The first
 * pass writes only at or past the old end, so those forms are still intact when they are copied.
 * Both passes rely on the offsets and limits LayOutInPlace has set.
 */
#include "pack/in_place_writer.h"

#include <algorithm>

#include "base/mem_block.h"
#include "pack/pack_format.h"
#include "pack/stream_write_buffer.h"

bool InPlaceWriter::Write(const char* path, TransferStream* target, const InPlacePlan& plan,
                          int32_t codecType, const Progress& progress) {
  // The file would change under its other names too, and none of them is kept aside.
  if (env_->LinkCount(path) > 1) return false;
  std::unique_ptr<PlatformFile> out = env_->OpenAlways(path);
  // The plan's offsets hold only for a target of this exact length.
  if (out == nullptr || out->Size() != plan.oldLength) return false;
  if (!WriteAppended(out.get(), target, plan, progress) || !out->Flush()) return false;
  if (!WriteHead(out.get(), plan, codecType) || !out->Flush()) return false;
  const auto count = static_cast<uint32_t>(plan.entries.size());
  if (progress) progress(count, count);
  return true;
}

bool InPlaceWriter::WriteAppended(PlatformFile* out, TransferStream* target,
                                  const InPlacePlan& plan, const Progress& progress) {
  // The cast fits because LayOutInPlace refuses a larger dataStart. When the index outgrows the
  // target, this seeks past its end, and WriteHead later fills the gap.
  if (out->Seek(static_cast<int32_t>(plan.dataStart), 0) != plan.dataStart) return false;
  StreamWriteBuffer output(out, copyBufferSize_);
  if (!output.IsReady()) return false;
  const auto count = static_cast<uint32_t>(plan.entries.size());
  for (uint32_t k = 1; k <= count; ++k) {
    const InPlacePlan::Placed& placed = plan.entries[k - 1];
    const MergeEntry& entry = placed.entry;
    // Offsets are not sought one by one: appending in plan order is what lands each form at its
    // placed.offset.
    if (placed.appended) {
      const bool copied = entry.bytes != nullptr
                              ? output.Append(entry.bytes, entry.storedLength)
                              : target->Seek(static_cast<int32_t>(entry.targetOffset), 0) == 0 &&
                                    output.CopyFrom(target, entry.storedLength);
      if (!copied) return false;
    }
    // The last call is left to Write, after the second flush.
    if (progress && k < count) progress(k, count);
  }
  return output.FlushToStream();
}

bool InPlaceWriter::WriteHead(PlatformFile* out, const InPlacePlan& plan, int32_t codecType) {
  MemBlock head;
  if (head.Resize(static_cast<int32_t>(plan.headLength)) == nullptr) return false;
  const auto count = static_cast<uint32_t>(plan.entries.size());
  StorePackHeader(head.Data(), kPackMagicUpdate, count, codecType);
  for (uint32_t i = 0; i < count; ++i) {
    const InPlacePlan::Placed& placed = plan.entries[i];
    StorePackIndexEntry(
        head.Data() + kPackHeaderSize + static_cast<int64_t>(i) * kPackIndexEntrySize,
        PackIndexEntry{placed.entry.key, placed.offset, placed.entry.length});
  }
  if (out->Seek(0, 0) != 0) return false;
  // In pieces of the copy buffer's size, as the rest of the merge writes.
  const int32_t piece = std::max<int32_t>(copyBufferSize_, 1);
  // A piece of at least 1 byte keeps the loop advancing even with a copy buffer size of 0.
  for (int64_t done = 0; done < plan.headLength;) {
    const auto n = static_cast<int32_t>(std::min<int64_t>(piece, plan.headLength - done));
    if (out->Write(head.Data() + done, n) != n) return false;
    done += n;
  }
  return true;
}
