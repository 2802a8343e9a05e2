/*
 * Merges update entries into a target pack without decoding blocks: stored forms are copied as
 * they are. OpenTarget reads the target's index, AddEntry and LoadUpdate collect replacements in
 * merged_, and the write calls join these with the target entries still kept, in key order. The
 * result goes either to a new file that replaces the target or, from a plan made by PlanInPlace,
 * into the target itself. Measured kept entries are cached in kept_ for as long as keptMeasured_
 * holds, which every new replacement ends.
 */
#include "pack/pack_merger.h"

#include <unordered_set>

#include "base/file_replacement.h"
#include "base/mem_block.h"
#include "base/mem_utils.h"
#include "pack/in_place_writer.h"
#include "pack/stream_write_buffer.h"

namespace {

// "读取原始包"
constexpr char kTextReadTarget[] = "\xB6\xC1\xC8\xA1\xD4\xAD\xCA\xBC\xB0\xFC";
// "重组更新包"
constexpr char kTextWritePack[] = "\xD6\xD8\xD7\xE9\xB8\xFC\xD0\xC2\xB0\xFC";
// "文件无法写入"
constexpr char kTextCannotWrite[] = "\xCE\xC4\xBC\xFE\xCE\xDE\xB7\xA8\xD0\xB4\xC8\xEB";

// The stored length of the entry whose block table lies at its offset in the image, or -1 when
// the table or its blocks reach past `end`.
int64_t StoredLengthInImage(const uint8_t* image, int64_t end, const PackIndexEntry& entry) {
  const uint32_t blocks = PackBlockCount(entry.length);
  // The table must lie inside the image before PackStoredLength may read its values; the blocks
  // they describe are tested after that. The sums are 64-bit, so a large offset cannot wrap back
  // into range.
  if (entry.offset + 2 * static_cast<int64_t>(blocks) > end) return -1;
  const auto stored = static_cast<int64_t>(PackStoredLength(image + entry.offset, blocks));
  return entry.offset + stored > end ? -1 : stored;
}

}  // namespace

PackMerger::PackMerger(Env* env, int32_t copyBufferSize)
    : env_(env), copyBufferSize_(copyBufferSize), stream_(env) {}

// Receives the counts of the writing step only; the reading of kept entries is told to the
// reporter alone.
void PackMerger::SetProgressCallback(ProgressFn function, void* context) {
  progressFn_ = function;
  progressContext_ = context;
}

void PackMerger::SetReporter(MergeReporter* reporter) { reporter_ = reporter; }

void PackMerger::Report(uint32_t done, uint32_t total, const char* text) {
  if (reporter_ != nullptr) reporter_->ReportStage(0, done, total, text);
}

// Everything known of an earlier target is dropped first, so a failed open leaves no target, while
// updates already taken stay in merged_. The only mode accepted is TransferStream::kRead.
bool PackMerger::OpenTarget(const char* name, int mode) {
  stream_.Close();
  targetIndex_.clear();
  targetCount_ = 0;
  targetCodec_ = 0;
  kept_.clear();
  keptMeasured_ = false;
  if (name == nullptr || name[0] == '\0') return false;
  if (mode != TransferStream::kRead || !stream_.Open(name, mode)) return false;
  targetPath_ = name;

  uint8_t header[kPackHeaderSize];
  if (stream_.Read(header, kPackHeaderSize) != kPackHeaderSize || !IsPackMagic(header)) {
    stream_.Close();
    return false;
  }
  const PackHeader fields = LoadPackHeader(header);
  // Widened before multiplying: a damaged count near 4 billion times 12 would wrap in 32 bits and
  // could pass the size test below.
  const int64_t indexBytes = static_cast<int64_t>(fields.entryCount) * kPackIndexEntrySize;
  // An index longer than the file is a damaged header, not a reason to ask the heap for it.
  if (stream_.Seek(0, 2) != 0 || kPackHeaderSize + indexBytes > stream_.Tell() ||
      stream_.Seek(kPackHeaderSize, 0) != 0) {
    stream_.Close();
    return false;
  }
  MemBlock index;
  if (indexBytes > 0 && index.Resize(static_cast<int32_t>(indexBytes)) == nullptr) {
    stream_.Close();
    return false;
  }
  if (indexBytes > 0 &&
      stream_.Read(index.Data(), static_cast<int32_t>(indexBytes)) != indexBytes) {
    stream_.Close();
    return false;
  }
  for (uint32_t i = 0; i < fields.entryCount; ++i) {
    PackIndexEntry entry =
        LoadPackIndexEntry(index.Data() + static_cast<int64_t>(i) * kPackIndexEntrySize);
    // Of two index entries with one key the later wins, as in PackFile::FindKey.
    targetIndex_[entry.key] = entry;
  }
  targetCount_ = fields.entryCount;
  targetCodec_ = fields.codecType;
  return true;
}

// Records a replacement for `key`, the latest one winning. The target entry is not erased but gets
// length 0, which ReadKeptEntries reads as not to be kept, so targetIndex_.size() still counts it
// in progress totals. The measured list may still hold the entry and is therefore invalid from
// here on.
void PackMerger::Take(uint32_t key, MergedEntry entry) {
  keptMeasured_ = false;
  merged_.insert_or_assign(key, std::move(entry));
  auto target = targetIndex_.find(key);
  if (target != targetIndex_.end()) target->second.length = 0;
}

// On success the merger owns the bytes and the caller's entry is reset; on refusal the entry is
// left as it was. The raw pointer is fetched before the owner is moved away.
bool PackMerger::AddEntry(StoredEntry* entry) {
  if (!stream_.IsOpen() || entry == nullptr || entry->data == nullptr) return false;
  const uint8_t* bytes = entry->data.get();
  Take(entry->key, MergedEntry{entry->length, entry->storedLength, bytes, std::move(entry->data)});
  *entry = StoredEntry();
  return true;
}

// Checks a whole update image and lists what to copy from it without changing the merger. On
// false, the outputs may be partly filled and are not to be used.
bool PackMerger::PlanUpdate(const uint8_t* image, int64_t length, std::vector<UpdatePiece>* pieces,
                            int64_t* totalBytes) const {
  if (image == nullptr || length < kPackHeaderSize || !IsPackMagic(image)) return false;
  // The header's codec type is not looked at: the blocks are copied as they are and read with the
  // target's codec (UpdateDecodesInTarget tells whether they can be).
  const PackHeader header = LoadPackHeader(image);
  if (kPackHeaderSize + static_cast<int64_t>(header.entryCount) * kPackIndexEntrySize > length)
    return false;
  std::unordered_set<uint32_t> keys;
  *totalBytes = 0;
  // From the last index entry back, so that the later of two entries with one key is the one taken.
  for (uint32_t i = header.entryCount; i-- > 0;) {
    const PackIndexEntry entry =
        LoadPackIndexEntry(image + kPackHeaderSize + static_cast<int64_t>(i) * kPackIndexEntrySize);
    // Readers refuse a whole pack that holds such an entry.
    if (entry.length >= kPackMaxEntryLength) return false;
    // Measured before the duplicate test, so an entry that reaches past the image refuses the
    // update even if a later one with its key takes its place. With keys 5, 7, 5 in the index, the
    // third and second entries are listed and the first is only checked.
    const int64_t stored = StoredLengthInImage(image, length, entry);
    if (stored < 0) return false;
    if (!keys.insert(entry.key).second) continue;
    pieces->push_back(UpdatePiece{entry, static_cast<uint32_t>(stored)});
    *totalBytes += stored;
  }
  // No pack can hold more: its stored forms must start within a signed 32-bit distance.
  return *totalBytes <= kPackMaxStoredFormStart;
}

// Planning and allocation come before the first Take, so an image refused for either leaves the
// merged entries unchanged.
bool PackMerger::LoadUpdate(const uint8_t* image, int64_t length) {
  std::vector<UpdatePiece> pieces;
  int64_t totalBytes = 0;
  if (!PlanUpdate(image, length, &pieces, &totalBytes)) return false;
  // Without a target AddEntry refuses every entry; the image is still accepted.
  if (!stream_.IsOpen()) return true;
  StoredEntry::Bytes block = StoredEntry::Allocate(static_cast<uint32_t>(totalBytes));
  if (block == nullptr) return false;
  uint8_t* next = block.get();
  for (const UpdatePiece& piece : pieces) {
    g_MemCopyBytes(next, image + piece.entry.offset, piece.storedLength);
    // The null owner marks bytes that belong to the shared block. Each `next` points into it, so
    // the block has to live in updateBlocks_ for as long as merged_ refers to it.
    Take(piece.entry.key, MergedEntry{piece.entry.length, piece.storedLength, next, nullptr});
    next += piece.storedLength;
  }
  updateBlocks_.push_back(std::move(block));
  return true;
}

// Finds an entry's stored length by reading only its block table. For 70,000 plain bytes with
// table values 0 and 300 that is 4 + 65,536 + 300 = 65,840 bytes, all of which must lie within the
// target.
bool PackMerger::MeasureTargetEntry(const PackIndexEntry& entry, int64_t targetSize,
                                    MemBlock* table, uint32_t* storedLength) {
  const uint32_t blocks = PackBlockCount(entry.length);
  const int64_t tableBytes = 2 * static_cast<int64_t>(blocks);
  if (entry.offset > kPackMaxStoredFormStart || entry.offset + tableBytes > targetSize)
    return false;
  // One buffer serves all entries; it grows only for a longer table.
  if (table->Size() < tableBytes && table->Resize(static_cast<int32_t>(tableBytes)) == nullptr)
    return false;
  if (stream_.ReadAt(entry.offset, table->Data(), static_cast<int32_t>(tableBytes)) != tableBytes)
    return false;
  const auto stored = static_cast<int64_t>(PackStoredLength(table->Data(), blocks));
  if (entry.offset + stored > targetSize) return false;
  *storedLength = static_cast<uint32_t>(stored);
  return true;
}

// Lists the target entries to carry over, in the order of targetIndex_. Length 0 stands both for a
// replaced entry and for one that was empty from the start; `keepEmpty` lists them all, so it
// suits only a merger without updates. On false the list may be partly filled.
bool PackMerger::ReadKeptEntries(std::vector<OutputEntry>* kept, bool keepEmpty) {
  const auto total = static_cast<uint32_t>(targetIndex_.size());
  Report(0, total, kTextReadTarget);
  if (stream_.Seek(0, 2) != 0) return false;
  const int64_t targetSize = stream_.Tell();
  MemBlock table;
  uint32_t visited = 0;
  for (const auto& [key, entry] : targetIndex_) {
    if (entry.length != 0) {
      uint32_t storedLength = 0;
      if (!MeasureTargetEntry(entry, targetSize, &table, &storedLength)) return false;
      kept->push_back(OutputEntry{key, entry.length, storedLength, entry.offset, nullptr});
    } else if (keepEmpty) {
      // Nothing of it is read: its offset does not matter.
      kept->push_back(OutputEntry{key, 0, 0, 0, nullptr});
    }
    Report(++visited, total, kTextReadTarget);
  }
  return true;
}

// Joins two lists sorted by key in one pass: kept keys 2 and 9 with an update of key 4 give 2, 4,
// 9. A null `bytes` tells WriteNewPack to copy from the target, any other value to copy from
// memory.
void PackMerger::MergeInKeyOrder(const std::vector<OutputEntry>& kept,
                                 std::vector<OutputEntry>* entries) const {
  entries->reserve(kept.size() + merged_.size());
  auto next = kept.begin();
  for (const auto& [key, update] : merged_) {
    while (next != kept.end() && next->key < key) entries->push_back(*next++);
    entries->push_back(OutputEntry{key, update.length, update.storedLength, 0, update.bytes});
  }
  entries->insert(entries->end(), next, kept.end());
}

bool PackMerger::WriteNewPack(const std::vector<OutputEntry>& entries, PlatformFile* out) {
  const auto count = static_cast<uint32_t>(entries.size());
  const int64_t headBytes = kPackHeaderSize + static_cast<int64_t>(count) * kPackIndexEntrySize;
  if (headBytes > kPackMaxStoredFormStart) return false;
  MemBlock head;
  if (head.Resize(static_cast<int32_t>(headBytes)) == nullptr) return false;
  // The new pack carries the update magic whichever of the two the target had, and the target's
  // codec type, with which the copied blocks will be read.
  StorePackHeader(head.Data(), kPackMagicUpdate, count, targetCodec_);
  int64_t position = headBytes;
  for (uint32_t i = 0; i < count; ++i) {
    // Only the start of a stored form is limited, so the last one may end beyond the limit. With
    // two entries the head takes 16 + 24 = 40 bytes: the first form starts at 40 and, if it is 100
    // bytes long, the second at 140.
    if (position > kPackMaxStoredFormStart) return false;
    const OutputEntry& entry = entries[i];
    StorePackIndexEntry(
        head.Data() + kPackHeaderSize + static_cast<int64_t>(i) * kPackIndexEntrySize,
        PackIndexEntry{entry.key, static_cast<uint32_t>(position), entry.length});
    position += entry.storedLength;
  }

  StreamWriteBuffer output(out, copyBufferSize_);
  if (!output.Append(head.Data(), static_cast<uint32_t>(headBytes))) return false;
  head.Release();
  Report(0, count, kTextWritePack);
  // -1 equals no offset and so forces a seek before the next copy.
  int64_t targetPosition = -1;  // where the target stream stands after the last copy
  // `k` and `last` count from 1, so entries[last] is the entry after the run: k = 3 and last = 5
  // cover entries[2] to entries[4].
  for (uint32_t k = 1; k <= count;) {
    const OutputEntry& entry = entries[k - 1];
    uint32_t last = k;  // the run of entries [k, last] goes out in one piece
    bool copied = false;
    if (entry.bytes != nullptr) {
      copied = output.Append(entry.bytes, entry.storedLength);
    } else if (entry.storedLength == 0) {
      copied = true;  // an empty entry: nothing to copy
    } else {
      // Kept entries that lie back to back in the target are copied as one run.
      uint64_t runBytes = entry.storedLength;
      // The run grows while the next entry is also kept, starts exactly where the previous one
      // ends, and the total still fits a signed 32-bit length. The end is summed in 64 bits so
      // that it cannot wrap and match a low offset.
      while (last < count && entries[last].bytes == nullptr &&
             entries[last].targetOffset ==
                 entries[last - 1].targetOffset +
                     static_cast<uint64_t>(entries[last - 1].storedLength) &&
             runBytes + entries[last].storedLength <= kPackMaxStoredFormStart) {
        runBytes += entries[last].storedLength;
        ++last;
      }
      copied = (targetPosition == entry.targetOffset ||
                stream_.Seek(static_cast<int32_t>(entry.targetOffset), 0) == 0) &&
               output.CopyFrom(&stream_, static_cast<uint32_t>(runBytes));
      targetPosition = copied ? static_cast<int64_t>(entry.targetOffset + runBytes) : -1;
    }
    if (!copied) return false;
    // Progress still counts single entries, though a run is copied at once: its entries are
    // reported one after another when the copy is done.
    for (; k <= last; ++k) {
      Report(k, count, kTextWritePack);
      if (progressFn_ != nullptr) progressFn_(progressContext_, k, count);
    }
  }
  // Bytes may still wait in the buffer, so the pack counts as written only if this last flush
  // succeeds.
  return output.FlushToStream();
}

// Measures every kept entry against the target's real size and leaves the list in kept_, where a
// later plan or write picks it up without reading the tables again.
bool PackMerger::CheckTarget() {
  kept_.clear();
  keptMeasured_ = false;
  if (!stream_.IsOpen() || !ReadKeptEntries(&kept_)) {
    kept_.clear();
    return false;
  }
  keptMeasured_ = true;
  return true;
}

bool PackMerger::MeasureKept() { return keptMeasured_ || CheckTarget(); }

// Works out the in-place layout without writing to the target. The merged entries and the measured
// list stay in place for the WriteInPlace that follows.
bool PackMerger::PlanInPlace(InPlacePlan* plan) {
  *plan = InPlacePlan();
  if (!stream_.IsOpen() || stream_.Seek(0, 2) != 0) return false;
  const int64_t targetLength = stream_.Tell();
  // With nothing to merge nothing is written, as WriteMerged writes nothing.
  if (merged_.empty()) {
    plan->oldLength = targetLength;
    plan->newLength = targetLength;
    return true;
  }
  if (!MeasureKept()) return false;
  std::vector<OutputEntry> entries;
  MergeInKeyOrder(kept_, &entries);
  if (!LayOutInPlace(entries, targetLength, plan)) return false;
  plan->linkCount = env_->LinkCount(targetPath_.c_str());
  return true;
}

bool PackMerger::WriteInPlace(const InPlacePlan& plan) {
  if (!stream_.IsOpen()) return false;
  if (!plan.changes) {
    stream_.Close();
    return true;
  }
  // Taken now because targetIndex_ is cleared before a failure is reported.
  const auto visited = static_cast<uint32_t>(targetIndex_.size());
  Report(0, static_cast<uint32_t>(plan.entries.size()), kTextWritePack);
  InPlaceWriter writer(env_, copyBufferSize_);
  const bool written = writer.Write(targetPath_.c_str(), &stream_, plan, targetCodec_,
                                    [this](uint32_t done, uint32_t total) {
                                      Report(done, total, kTextWritePack);
                                      if (progressFn_ != nullptr)
                                        progressFn_(progressContext_, done, total);
                                    });
  // The index and the measured offsets describe the old layout, so they are dropped whether or not
  // the write succeeded. The updates go only after success.
  stream_.Close();
  targetIndex_.clear();
  kept_.clear();
  keptMeasured_ = false;
  if (!written) {
    Report(visited, visited, kTextCannotWrite);
    return false;
  }
  merged_.clear();
  updateBlocks_.clear();
  return true;
}

bool PackMerger::WriteMerged() {
  if (!stream_.IsOpen()) return false;
  if (merged_.empty()) {
    stream_.Close();
    return true;
  }
  return WriteNewFile();
}

// Rewrites the target with its own entries alone, empty ones included.
bool PackMerger::WriteCompacted() {
  // Without updates taken, an entry of length 0 is one of the target's own.
  if (!stream_.IsOpen() || !merged_.empty()) return false;
  // A list left by CheckTarget may lack the empty entries, so it is measured anew even when
  // keptMeasured_ is set.
  kept_.clear();
  keptMeasured_ = ReadKeptEntries(&kept_, true);
  return keptMeasured_ && WriteNewFile();
}

bool PackMerger::WriteNewFile() {
  std::vector<OutputEntry> kept;
  if (keptMeasured_) {
    // The swap hands over the measured list and leaves kept_ empty, so the flag has to fall with
    // it.
    kept.swap(kept_);
    keptMeasured_ = false;
  } else if (!ReadKeptEntries(&kept)) {
    return false;
  }
  const auto visited = static_cast<uint32_t>(targetIndex_.size());
  std::vector<OutputEntry> entries;
  MergeInKeyOrder(kept, &entries);
  // Assigning a new vector gives the memory back before the copying starts; clear() would keep the
  // capacity.
  kept = std::vector<OutputEntry>();

  FileReplacement replacement(env_);
  if (!replacement.Create(targetPath_.c_str(), kTemporarySuffix)) {
    stream_.Close();
    Report(visited, visited, kTextCannotWrite);
    return false;
  }
  // The result is held back so that the target is closed and its index dropped on failure too.
  const bool written = WriteNewPack(entries, replacement.File());
  // The old target is closed before it is replaced: some systems refuse to replace an open file.
  stream_.Close();
  targetIndex_.clear();
  if (!written) return false;
  if (!replacement.Commit()) {
    Report(visited, visited, kTextCannotWrite);
    return false;
  }
  // Reached only once the new file is in place; after a failed write or commit the updates are
  // still held. The entries go before the blocks their pointers lead into.
  merged_.clear();
  updateBlocks_.clear();
  return true;
}
