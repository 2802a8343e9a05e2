/*
 * Reads a pack entry through a cursor as if it were a plain file. Open finds the entry and loads
 * its block table; Read and Seek then keep the cursor's position and blockOffset in step, so that
 * LoadBlock can fetch the block at the position through ReadPackBlock. A block read only in part
 * stays decoded behind blockView for the next read. SaveToDisk takes the list's lock for each
 * block, while the other methods here take none themselves.
 */
#include "pack/pack_entry_reader.h"

#include <algorithm>

#include "base/little_endian.h"
#include "base/mem_utils.h"
#include "pack/block_batch_writer.h"
#include "pack/pack_block_reader.h"
#include "pack/pack_format.h"
#include "pack/pack_list.h"

namespace {
constexpr int32_t kBlockSize = static_cast<int32_t>(kPackBlockSize);
}

int PackEntryReader::Open(const char* name) {
  PackEntryCursor& c = cursor_;
  c.packIndex = list_.Find(name, &c.entryStart, &c.entryLength);
  if (c.packIndex < 0) return 0;
  c.blockCount = static_cast<int32_t>(PackBlockCount(c.entryLength));
  const int32_t tableBytes = 2 * c.blockCount;
  // An empty entry asks for a table of 0 bytes, which gives null: it cannot be opened.
  if (c.tableBuffer.Resize(tableBytes) == nullptr || c.blockBuffer.Resize(kBlockSize) == nullptr ||
      c.packedBuffer.Resize(kBlockSize) == nullptr) {
    c.Release();
    return 0;
  }
  c.blockView = c.blockBuffer.Data();
  c.tableView = c.tableBuffer.Data();
  // The whole table must be read: a pack cut short fails the open.
  if (list_.SeekCurrent(static_cast<int32_t>(c.entryStart), 0) !=
          static_cast<int64_t>(c.entryStart) ||
      list_.ReadCurrent(c.tableView, tableBytes) != tableBytes) {
    c.Release();
    return 0;
  }
  // The table is skipped, so entryStart now marks the first block, the place that Rewind and Seek
  // count from.
  c.entryStart += static_cast<uint32_t>(tableBytes);
  c.blockOffset = c.entryStart;
  c.position = 0;
  return 1;
}

uint32_t PackEntryReader::StoredSize(int32_t block) const {
  return PackStoredBlockSize(LoadLE16(cursor_.tableView + 2 * block));
}

// `block` picks the table value and the plain length, but the bytes come from blockOffset: the two
// must name the same block.
int PackEntryReader::LoadBlock(uint8_t* destination, int32_t block) {
  const PackEntryCursor& c = cursor_;
  if (block < 0 || block >= c.blockCount || !list_.SetCurrent(c.packIndex)) return 0;
  const uint16_t tableValue = LoadLE16(c.tableView + 2 * block);
  const uint32_t plainLength = PackBlockPlainLength(c.entryLength, static_cast<uint32_t>(block));
  return ReadPackBlock(list_.Slot(c.packIndex), c.blockOffset, tableValue, plainLength,
                       c.packedBuffer.Data(), destination) == PackBlockStatus::kOk
             ? 1
             : 0;
}

// Answers 0 so that a failing Read or Seek can return it directly. The start is a block boundary,
// so the next read loads block 0 and does not rely on blockView, which a failed load may have
// overwritten in part.
int32_t PackEntryReader::Rewind() {
  cursor_.position = 0;
  cursor_.blockOffset = cursor_.entryStart;
  return 0;
}

int32_t PackEntryReader::Read(void* buffer, int32_t n) {
  PackEntryCursor& c = cursor_;
  if (n <= 0) return 0;
  auto* out = static_cast<uint8_t*>(buffer);
  // Cut to what is left: at position 149,000 of 150,000 a read of 5,000 gives 1,000.
  if (c.position + static_cast<uint32_t>(n) > c.entryLength) {
    n = static_cast<int32_t>(c.entryLength - c.position);
  }
  const int32_t result = n;
  int32_t block = static_cast<int32_t>(c.position / kPackBlockSize);
  const int32_t offsetInBlock = static_cast<int32_t>(c.position % kPackBlockSize);
  if (offsetInBlock != 0) {
    if (offsetInBlock + n <= kBlockSize) {
      g_MemCopyBytes(out, c.blockView + offsetInBlock, n);
      c.position += static_cast<uint32_t>(n);
      // When the read ends exactly on the boundary, blockOffset moves on too, as the next read
      // loads the following block from there.
      if (c.position % kPackBlockSize == 0) c.blockOffset += StoredSize(block);
      return result;
    }
    const int32_t tail = kBlockSize - offsetInBlock;
    g_MemCopyBytes(out, c.blockView + offsetInBlock, tail);
    out += tail;
    n -= tail;
    c.blockOffset += StoredSize(block);
    ++block;
    c.position = static_cast<uint32_t>(block) * kPackBlockSize;
  }
  // Whole blocks are decoded straight into the caller's buffer.
  while (n >= kBlockSize) {
    if (!LoadBlock(out, block)) return Rewind();
    out += kBlockSize;
    n -= kBlockSize;
    c.blockOffset += StoredSize(block);
    ++block;
    c.position = static_cast<uint32_t>(block) * kPackBlockSize;
  }
  if (n == 0) return result;
  // The last piece is shorter than a block, so the block is decoded into the cache and the rest of
  // it waits for the next read.
  if (!LoadBlock(c.blockView, block)) return Rewind();
  g_MemCopyBytes(out, c.blockView, n);
  c.position += static_cast<uint32_t>(n);
  return result;
}

int32_t PackEntryReader::Seek(int32_t offset, int origin) {
  PackEntryCursor& c = cursor_;
  int64_t target = c.position;
  if (origin == 0) target = offset;
  if (origin == 1) target = static_cast<int64_t>(c.position) + offset;
  if (origin == 2) target = static_cast<int64_t>(c.entryLength) + offset;
  target = std::clamp<int64_t>(target, 0, c.entryLength);
  c.position = static_cast<uint32_t>(target);
  const int32_t block = static_cast<int32_t>(c.position / kPackBlockSize);
  c.blockOffset = c.entryStart;
  // The table holds sizes, not offsets, so reaching block 2 means adding the stored sizes of
  // blocks 0 and 1.
  for (int32_t i = 0; i < block; ++i) c.blockOffset += StoredSize(i);
  // Read copies from blockView without loading when the position is inside a block, so that block
  // must be there before Seek returns.
  if (c.position % kPackBlockSize != 0 && !LoadBlock(c.blockView, block)) return Rewind();
  return static_cast<int32_t>(c.position);
}

int PackEntryReader::SaveToDisk(DiskFile& output, const char* path) {
  PackEntryCursor& c = cursor_;
  if (!output.Create(path)) return 0;
  BlockBatchWriter writer;
  if (!writer.Begin(output)) {
    output.Close();
    return 0;
  }
  // Blocks are decoded into the writer's buffer, so the cached block and the read position stay
  // as they were once blockOffset is back.
  const uint32_t readBlockOffset = c.blockOffset;
  c.blockOffset = c.entryStart;
  uint32_t remaining = c.entryLength;
  for (int32_t block = 0; block < c.blockCount; ++block) {
    uint8_t* out = writer.NextBuffer();
    if (out == nullptr) break;  // a write came up short
    int decoded;
    {
      // Held for the decoding only, not for the file writes. LoadBlock selects the pack and seeks
      // each time, so others may use the list between blocks.
      LockGuard guard(list_.Lock());
      decoded = LoadBlock(out, block);
    }
    if (!decoded) break;
    // The last block adds only its own bytes: for an entry of 150,000 the chunks are 65,536,
    // 65,536 and 18,928.
    const uint32_t chunk = std::min(remaining, kPackBlockSize);
    writer.Submit(static_cast<int32_t>(chunk));
    remaining -= chunk;
    c.blockOffset += StoredSize(block);
  }
  const bool written = writer.Finish();
  output.Close();
  c.blockOffset = readBlockOffset;
  // `written` covers only the submitted bytes; `remaining` shows whether the loop got through the
  // whole entry.
  return written && remaining == 0 ? 1 : 0;
}
