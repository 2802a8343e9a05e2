#include "pack/pack_block_reader.h"

#include <cstdint>

PackBlockStatus ReadPackBlock(PackFile& pack, uint32_t offset, uint16_t tableValue,
                              uint32_t plainLength, uint8_t* packed, uint8_t* destination,
                              uint32_t* decodedLength) {
  // Seeks take a signed 32-bit distance.
  if (offset > INT32_MAX ||
      pack.Seek(static_cast<int32_t>(offset), 0) != static_cast<int32_t>(offset)) {
    return PackBlockStatus::kUnreachable;
  }
  const auto stored = static_cast<int32_t>(PackStoredBlockSize(tableValue));
  if (pack.Read(tableValue == 0 ? destination : packed, stored) != stored)
    return PackBlockStatus::kShort;
  if (tableValue == 0) return PackBlockStatus::kOk;
  if (!pack.HasCodec()) return PackBlockStatus::kNoCodec;
  CodecBuffers record{destination, plainLength, packed, tableValue};
  const int decoded = pack.Decode(record);
  if (decodedLength != nullptr) *decodedLength = record.plainLength;
  if (!decoded) return PackBlockStatus::kRefused;
  // A block that decodes to another length than its place in the entry would leave stale bytes.
  return record.plainLength == plainLength ? PackBlockStatus::kOk : PackBlockStatus::kWrongLength;
}
