/*
 * Walks a pack entry from its block table to its last block with one block in memory at a time.
 * Both public decode calls meet in DecodeBlocks, which loads the table through ReadTable and then
 * reads the blocks in order, finding each start by summing the stored sizes before it. Init has to
 * succeed first, since without its buffers nothing is read.
 */
#include "pack/pack_entry_decoder.h"

#include <climits>

#include "base/little_endian.h"
#include "pack/pack_block_reader.h"
#include "pack/pack_format.h"

bool PackEntryDecoder::Init() {
  return packed_.Resize(kPackBlockSize) != nullptr && plain_.Resize(kPackBlockSize) != nullptr;
}

bool PackEntryDecoder::Decode(PackFile& pack, const PackIndexEntry& entry, const Sink& sink,
                              bool* hasPackedBlock) {
  return DecodeBlocks(pack, entry, nullptr, sink, hasPackedBlock);
}

bool PackEntryDecoder::DecodeInto(PackFile& pack, const PackIndexEntry& entry, const Room& room,
                                  const Sink& sink) {
  return DecodeBlocks(pack, entry, &room, sink, nullptr);
}

bool PackEntryDecoder::DecodeBlocks(PackFile& pack, const PackIndexEntry& entry, const Room* room,
                                    const Sink& sink, bool* hasPackedBlock) {
  if (packed_.Data() == nullptr || plain_.Data() == nullptr || !ReadTable(pack, entry))
    return false;
  const uint32_t blocks = PackBlockCount(entry.length);
  const auto tableBytes = static_cast<int32_t>(2 * blocks);
  // The blocks follow the table directly. An entry of 70,000 bytes at offset 1,000 has 2 blocks
  // and a 4-byte table, so block 0 starts at 1,004; if it is raw, block 1 starts at 66,540 and
  // holds 4,464 plain bytes.
  uint64_t offset = static_cast<uint64_t>(entry.offset) + static_cast<uint64_t>(tableBytes);
  for (uint32_t block = 0; block < blocks; ++block) {
    const uint16_t value = LoadLE16(table_.Data() + 2 * block);
    // Set but never cleared here, so one flag can gather the answer over several entries.
    if (value != 0 && hasPackedBlock != nullptr) *hasPackedBlock = true;
    // Past 4 GiB no seek reaches: handed on as an offset that is too far all the same.
    const auto at = static_cast<uint32_t>(offset > 0xFFFFFFFFu ? 0xFFFFFFFFu : offset);
    const uint32_t plainLength = PackBlockPlainLength(entry.length, block);
    uint8_t* plain = room != nullptr ? (*room)() : plain_.Data();
    if (plain == nullptr ||
        ReadPackBlock(pack, at, value, plainLength, packed_.Data(), plain) != PackBlockStatus::kOk)
      return false;
    if (sink) sink(plain, plainLength);
    offset += PackStoredBlockSize(value);
  }
  return true;
}

bool PackEntryDecoder::ReadTable(PackFile& pack, const PackIndexEntry& entry) {
  const auto tableBytes = static_cast<int32_t>(2 * PackBlockCount(entry.length));
  // An empty entry has no table: only its offset is tested.
  if (entry.offset > INT32_MAX || (tableBytes > 0 && table_.Resize(tableBytes) == nullptr))
    return false;
  return pack.Seek(static_cast<int32_t>(entry.offset), 0) == static_cast<int32_t>(entry.offset) &&
         (tableBytes == 0 || pack.Read(table_.Data(), tableBytes) == tableBytes);
}
