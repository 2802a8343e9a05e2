#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/mem_block.h"
#include "pack/in_place_plan.h"
#include "pack/merge_entry.h"
#include "pack/merge_reporter.h"
#include "pack/pack_format.h"
#include "pack/stored_entry.h"
#include "pack/transfer_stream.h"
#include "platform/env.h"

// Brings a pack (the target) up to date with the entries of an update pack. Stored forms are
// copied byte for byte, never decoded. The new pack ("UpdatePK", the target's codec type, index
// sorted by key, stored forms back to back in key order right after the index) is written beside
// the target and put in its place only when complete, so the target is at every moment either
// the old pack or the whole new one. Kept target entries are streamed from the old file through
// one fixed buffer; only the update's entries are held in memory.
class PackMerger {
 public:
  using ProgressFn = void (*)(void* context, uint32_t done, uint32_t total);
  static constexpr int32_t kCopyBufferSize = 1 << 20;
  // The temporary file beside the target while the new pack is written: "<target><suffix>".
  static constexpr const char* kTemporarySuffix = ".merge-tmp";

  // A smaller copy buffer only makes more, smaller writes (tests use it to spread a merge).
  explicit PackMerger(Env* env = CurrentEnv(), int32_t copyBufferSize = kCopyBufferSize);
  ~PackMerger() = default;
  PackMerger(const PackMerger&) = delete;
  PackMerger& operator=(const PackMerger&) = delete;

  // Called with k = 1..n of n while the new pack is written.
  void SetProgressCallback(ProgressFn function, void* context);
  // Optional observer of the stages; null detaches. Not owned.
  void SetReporter(MergeReporter* reporter);

  // Opens the target for reading (mode 0; any other mode is refused, the target would be
  // truncated) and loads its index. A name relative to the current directory must mean the same
  // file at WriteMerged; a full path always does.
  bool OpenTarget(const char* name, int mode);
  // Takes one entry as a replacement or an addition (the later of two with one key wins). On
  // success the record is emptied and its buffer belongs to the merger. False without a target,
  // a record or its data.
  bool AddEntry(StoredEntry* entry);
  // Takes a copy of every entry of a pack image as AddEntry would, so the image may be released
  // afterwards; true even when AddEntry would refuse them (no target). False for a missing image,
  // a wrong magic, an index or a stored form that reaches past the image's end, an entry too long
  // for a pack, or entries too large together for one pack. A refused image adds nothing. The
  // codec type in the image's header does not matter: see UpdateDecodesInTarget.
  bool LoadUpdate(const uint8_t* image, int64_t length);
  // True when the target's codec decodes every packed block of the entries taken so far, each to
  // its length in the entry. The merged pack is read with the target's codec, whatever codec type
  // an update's header names, so this is what makes its new entries readable. False without a
  // target. Raw blocks need no codec.
  bool UpdateDecodesInTarget() const;
  // The codec type of the open target (0 without one): the type of the pack it writes.
  int32_t TargetCodecType() const { return targetCodec_; }
  // Checks, before anything is written, that the target's header and index and the block table
  // and stored form of every entry the merge keeps (those the update does not replace) lie inside
  // the target. Call after the updates are taken; a later AddEntry or LoadUpdate measures again.
  bool CheckTarget();
  // Writes the merged pack in the target's place. With nothing added the target stays as it was.
  bool WriteMerged();
  // Writes the target, with nothing taken, in the layout a merge gives it: "UpdatePK", index
  // sorted, stored forms back to back in key order, no gaps. Every entry stays, those of length 0
  // too, so a pack a merge in place wrote becomes byte for byte what the full merge gives. False
  // when updates were taken.
  bool WriteCompacted();

  // The merge in place, the other way to write the same entries (see InPlacePlan): works out,
  // without writing, what it overwrites, appends and leaves unused, measuring the kept entries as
  // CheckTarget does when it was not called. False without a target, for a damaged one, and
  // when a stored form would start at 2 GiB or beyond. The plan holds pointers into the entries
  // taken: it is good until the next OpenTarget, AddEntry, LoadUpdate or write.
  bool PlanInPlace(InPlacePlan* plan);
  // Carries out a plan of PlanInPlace on the target, reporting progress as WriteMerged does.
  // False when it could not be written whole, or when the target has other names or changed
  // since the plan: the target may then be partly written, and InPlaceUndo with the saved bytes
  // puts it back. With nothing to change (plan.changes false) the target stays as it was.
  bool WriteInPlace(const InPlacePlan& plan);

 private:
  // One entry taken from the update: its stored form lies in a buffer taken over by AddEntry
  // (owned) or in one of the blocks LoadUpdate copied the update's entries into.
  struct MergedEntry {
    uint32_t length;
    uint32_t storedLength;
    const uint8_t* bytes;
    StoredEntry::Bytes owned;
  };
  // One entry of the new pack: from the update (bytes set) or copied from the target's offset.
  using OutputEntry = MergeEntry;
  // An update image's entry that counts (the last one of its key), with its stored length.
  struct UpdatePiece {
    PackIndexEntry entry;
    uint32_t storedLength;
  };

  bool PlanUpdate(const uint8_t* image, int64_t length, std::vector<UpdatePiece>* pieces,
                  int64_t* totalBytes) const;
  void Take(uint32_t key, MergedEntry entry);
  // The target's entries the merge keeps; with `keepEmpty`, those of length 0 too (only right when
  // nothing was taken: length 0 also marks a replaced entry).
  bool ReadKeptEntries(std::vector<OutputEntry>* kept, bool keepEmpty = false);
  bool MeasureTargetEntry(const PackIndexEntry& entry, int64_t targetSize, MemBlock* table,
                          uint32_t* storedLength);
  void MergeInKeyOrder(const std::vector<OutputEntry>& kept,
                       std::vector<OutputEntry>* entries) const;
  bool MeasureKept();
  bool WriteNewFile();
  bool WriteNewPack(const std::vector<OutputEntry>& entries, PlatformFile* out);
  void Report(uint32_t done, uint32_t total, const char* text);

  Env* env_;
  int32_t copyBufferSize_;
  std::string targetPath_;
  // The target's entries the merge keeps, measured by CheckTarget; read again when it was not
  // called.
  std::vector<OutputEntry> kept_;
  bool keptMeasured_ = false;
  MergeReporter* reporter_ = nullptr;
  ProgressFn progressFn_ = nullptr;
  void* progressContext_ = nullptr;
  TransferStream stream_;
  uint32_t targetCount_ = 0;
  int32_t targetCodec_ = 0;
  // A later duplicate key replaces an earlier one; length 0 marks an entry the update replaces.
  std::map<uint32_t, PackIndexEntry> targetIndex_;
  std::map<uint32_t, MergedEntry> merged_;
  // One block per LoadUpdate holding all its entries: one allocation instead of one per entry.
  std::vector<StoredEntry::Bytes> updateBlocks_;
};
