// The pack side of DataFile: entries of the current pack list, read block by block.
#include <algorithm>

#include "base/data_file.h"
#include "base/little_endian.h"
#include "base/mem_utils.h"
#include "pack/block_batch_writer.h"
#include "pack/pack_format.h"
#include "pack/pack_list.h"

namespace {
constexpr int32_t kBlockSize = static_cast<int32_t>(kPackBlockSize);
}

int DataFile::OpenFromPacks(const char* name) {
  PackList* list = CurrentPackList();
  if (list == nullptr) return 0;
  LockGuard guard(list->Lock());
  return OpenEntry(name);
}

// Takes no lock itself: OpenFromPacks holds the list's lock round it, as Read and Seek do for
// ReadEntry and SeekEntry.
int DataFile::OpenEntry(const char* name) {
  PackList* list = CurrentPackList();
  if (list == nullptr) return 0;
  packIndex_ = list->Find(name, &entryStart_, &entryLength_);
  if (packIndex_ < 0) return 0;
  blockCount_ = static_cast<int32_t>(PackBlockCount(entryLength_));
  const int32_t tableBytes = 2 * blockCount_;
  // An empty entry asks for a table of 0 bytes, which gives null: it cannot be opened.
  if (tableBuffer_.Resize(tableBytes) == nullptr || blockBuffer_.Resize(kBlockSize) == nullptr ||
      packedBuffer_.Resize(kBlockSize) == nullptr) {
    Close();
    return 0;
  }
  blockView_ = blockBuffer_.Data();
  tableView_ = tableBuffer_.Data();
  // The whole table must be read: a pack cut short fails the open.
  if (list->SeekCurrent(static_cast<int32_t>(entryStart_), 0) != static_cast<int64_t>(entryStart_) ||
      list->ReadCurrent(tableView_, tableBytes) != tableBytes) {
    Close();
    return 0;
  }
  // From here on entryStart_ is where the first block begins, not the table. An entry of 150,000
  // bytes has 3 blocks and a 6-byte table, so it moves on by 6.
  entryStart_ += static_cast<uint32_t>(tableBytes);
  blockOffset_ = entryStart_;
  position_ = 0;
  return 1;
}

int32_t DataFile::StoredSize(int32_t block) const {
  return static_cast<int32_t>(PackStoredBlockSize(LoadLE16(tableView_ + 2 * block)));
}

// Fetches the bytes from blockOffset_, not from a place worked out from `block`, so the caller
// must have brought blockOffset_ to that block's start. `destination` needs room for 65,536 bytes,
// which a raw block fills.
int DataFile::LoadBlock(uint8_t* destination, int32_t block) {
  PackList* list = CurrentPackList();
  if (list == nullptr || block < 0 || block >= blockCount_ || !list->SetCurrent(packIndex_)) {
    return 0;
  }
  const uint16_t tableValue = LoadLE16(tableView_ + 2 * block);
  if (list->SeekCurrent(static_cast<int32_t>(blockOffset_), 0) !=
      static_cast<int64_t>(blockOffset_)) {
    return 0;
  }
  if (tableValue == 0) return list->ReadCurrent(destination, kBlockSize) == kBlockSize ? 1 : 0;
  // The last block owes only what is left: in an entry of 150,000 bytes block 2 gives 150,000 -
  // 131,072 = 18,928.
  const uint32_t capacity =
      block == blockCount_ - 1 ? entryLength_ - kPackBlockSize * static_cast<uint32_t>(block)
                               : kPackBlockSize;
  if (list->ReadCurrent(packedBuffer_.Data(), tableValue) != tableValue) return 0;
  CodecBuffers record;
  record.plainData = destination;
  record.plainLength = capacity;
  record.packedData = packedBuffer_.Data();
  record.packedLength = tableValue;
  const int result = list->DecodeCurrent(record);
  // A block that decodes to another length than its place in the entry would leave stale bytes.
  if (result != 0 && record.plainLength != capacity) return 0;
  return result;
}

// Serves a read in up to three parts: the rest of the cached block, whole blocks decoded straight
// into the caller's buffer, and the head of a last block, which stays cached. At position 65,000 a
// read of 70,000 from a long entry takes 536 bytes, then 65,536, then 3,928, and ends at 135,000.
int32_t DataFile::ReadEntry(void* buffer, int32_t n) {
  if (n <= 0) return 0;
  auto* out = static_cast<uint8_t*>(buffer);
  if (position_ + static_cast<uint32_t>(n) > entryLength_) {
    n = static_cast<int32_t>(entryLength_ - position_);
  }
  const int32_t result = n;
  int32_t block = static_cast<int32_t>(position_ / kPackBlockSize);
  const int32_t offsetInBlock = static_cast<int32_t>(position_ % kPackBlockSize);
  // Off a block boundary blockView_ already holds the current block, loaded by the read or seek
  // that led here.
  if (offsetInBlock != 0) {
    if (offsetInBlock + n <= kBlockSize) {
      g_MemCopyBytes(out, blockView_ + offsetInBlock, n);
      position_ += static_cast<uint32_t>(n);
      // At the boundary the next read loads a new block from blockOffset_, so the offset has to
      // step past this one now.
      if (position_ % kPackBlockSize == 0) blockOffset_ += static_cast<uint32_t>(StoredSize(block));
      return result;
    }
    const int32_t tail = kBlockSize - offsetInBlock;
    g_MemCopyBytes(out, blockView_ + offsetInBlock, tail);
    out += tail;
    n -= tail;
    blockOffset_ += static_cast<uint32_t>(StoredSize(block));
    ++block;
    position_ = static_cast<uint32_t>(block) * kPackBlockSize;
  }
  while (n >= kBlockSize) {
    if (!LoadBlock(out, block)) {
      // A failed load sends the reader back to the start, where the next read loads block 0
      // afresh. Bytes copied before the failure stay in the caller's buffer.
      position_ = 0;
      blockOffset_ = entryStart_;
      return 0;
    }
    out += kBlockSize;
    n -= kBlockSize;
    blockOffset_ += static_cast<uint32_t>(StoredSize(block));
    ++block;
    position_ = static_cast<uint32_t>(block) * kPackBlockSize;
  }
  if (n == 0) return result;
  if (!LoadBlock(blockView_, block)) {
    position_ = 0;
    blockOffset_ = entryStart_;
    return 0;
  }
  g_MemCopyBytes(out, blockView_, n);
  position_ += static_cast<uint32_t>(n);
  return result;
}

int32_t DataFile::SeekEntry(int32_t offset, int origin) {
  int64_t target = position_;
  if (origin == 0) target = offset;
  if (origin == 1) target = static_cast<int64_t>(position_) + offset;
  if (origin == 2) target = static_cast<int64_t>(entryLength_) + offset;
  // The sum is made in 64 bits, so a target before the start or past the end settles at that end
  // without overflowing.
  target = std::clamp<int64_t>(target, 0, entryLength_);
  position_ = static_cast<uint32_t>(target);
  const int32_t block = static_cast<int32_t>(position_ / kPackBlockSize);
  blockOffset_ = entryStart_;
  // Stored sizes differ from block to block, so the offset is added up from the table: for
  // position 150,000, the sizes of blocks 0 and 1.
  for (int32_t i = 0; i < block; ++i) blockOffset_ += static_cast<uint32_t>(StoredSize(i));
  // Inside a block the cache must be filled now, because ReadEntry copies from it without loading.
  // On a boundary the next read does the loading.
  if (position_ % kPackBlockSize != 0 && !LoadBlock(blockView_, block)) {
    position_ = 0;
    blockOffset_ = entryStart_;
    return 0;
  }
  return static_cast<int32_t>(position_);
}

int32_t DataFile::Read(void* buffer, int32_t n) {
  if (packIndex_ < 0) return disk_.Read(buffer, n);
  PackList* list = CurrentPackList();
  if (list == nullptr) return 0;
  LockGuard guard(list->Lock());
  return ReadEntry(buffer, n);
}

int32_t DataFile::Seek(int32_t offset, int origin) {
  if (packIndex_ < 0) return disk_.Seek(offset, origin);
  PackList* list = CurrentPackList();
  if (list == nullptr) return 0;
  LockGuard guard(list->Lock());
  return SeekEntry(offset, origin);
}

int DataFile::SaveToDisk(const char* path) {
  if (packIndex_ < 0) return 1;
  PackList* list = CurrentPackList();
  if (list == nullptr || !disk_.Create(path)) return 0;
  BlockBatchWriter writer;
  if (!writer.Begin(disk_)) {
    disk_.Close();
    return 0;
  }
  // Blocks are decoded into the writer's buffer, so the cached block and the read position stay
  // as they were once blockOffset_ is back.
  const uint32_t readBlockOffset = blockOffset_;
  blockOffset_ = entryStart_;
  uint32_t remaining = entryLength_;
  for (int32_t block = 0; block < blockCount_; ++block) {
    uint8_t* out = writer.NextBuffer();
    if (out == nullptr) break;  // a write came up short
    int decoded;
    {
      // The lock covers the decoding of one block, and the writing happens outside it. Others may
      // use the list in between, as LoadBlock selects the pack and seeks anew each time.
      LockGuard guard(list->Lock());
      decoded = LoadBlock(out, block);
    }
    if (!decoded) break;
    const uint32_t chunk = std::min(remaining, kPackBlockSize);
    writer.Submit(static_cast<int32_t>(chunk));
    remaining -= chunk;
    blockOffset_ += static_cast<uint32_t>(StoredSize(block));
  }
  const bool written = writer.Finish();
  disk_.Close();
  blockOffset_ = readBlockOffset;
  // A block that fails to decode leaves `remaining` above 0, so a partial copy answers 0 even when
  // each write went well.
  return written && remaining == 0 ? 1 : 0;
}
