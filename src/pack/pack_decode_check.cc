#include "pack/pack_decode_check.h"

#include "base/little_endian.h"
#include "base/mem_block.h"
#include "pack/pack_block_reader.h"
#include "pack/pack_format.h"

PackDecodeResult CheckPackDecodes(PackFile& pack) {
  PackDecodeResult result;
  MemBlock table;
  MemBlock packed;
  MemBlock plain;
  if (packed.Resize(kPackBlockSize) == nullptr || plain.Resize(kPackBlockSize) == nullptr)
    return result;
  for (uint32_t i = 0; i < pack.EntryCount(); ++i) {
    const PackIndexEntry entry = pack.IndexEntryAt(i);
    const uint32_t blocks = PackBlockCount(entry.length);
    const auto tableBytes = static_cast<int32_t>(2 * blocks);
    if (entry.offset > INT32_MAX || (tableBytes > 0 && table.Resize(tableBytes) == nullptr))
      return result;
    if (pack.Seek(static_cast<int32_t>(entry.offset), 0) != static_cast<int32_t>(entry.offset) ||
        (tableBytes > 0 && pack.Read(table.Data(), tableBytes) != tableBytes))
      return result;
    uint64_t offset = static_cast<uint64_t>(entry.offset) + static_cast<uint64_t>(tableBytes);
    for (uint32_t block = 0; block < blocks; ++block) {
      const uint16_t value = LoadLE16(table.Data() + 2 * block);
      if (value != 0) result.hasPackedBlock = true;
      // Past 4 GiB no seek reaches: handed on as an offset that is too far all the same.
      const auto at = static_cast<uint32_t>(offset > 0xFFFFFFFFu ? 0xFFFFFFFFu : offset);
      if (ReadPackBlock(pack, at, value, PackBlockPlainLength(entry.length, block), packed.Data(),
                        plain.Data()) != PackBlockStatus::kOk)
        return result;
      offset += PackStoredBlockSize(value);
    }
    result.plainBytes += entry.length;
  }
  result.complete = true;
  return result;
}
