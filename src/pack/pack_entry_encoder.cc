/*
 * Builds an entry's stored form from its plain bytes. Encode cuts them into blocks and copies each
 * into plainBlock_, from where EncodeBlock appends the packed or raw bytes and gives back the
 * table value. Table and blocks grow in local strings and reach the output only after the last
 * block has succeeded, so a refused entry leaves it as it was.
 */
#include "pack/pack_entry_encoder.h"

#include <algorithm>
#include <cstring>

#include "base/little_endian.h"
#include "pack/pack_format.h"

PackEntryEncoder::PackEntryEncoder(CodecType codecType)
    : codec_(codecType), plainBlock_(kPackBlockSize) {
  if (codec_) packedBlock_.resize(codec_->GetMaxPackedSize(kPackBlockSize));
}

bool PackEntryEncoder::Encode(const uint8_t* plain, uint32_t length, std::string* stored,
                              std::string* reason) {
  if (length >= kPackMaxEntryLength) {
    *reason = "entry is 64 MiB or longer";
    return false;
  }
  const uint32_t blockCount = PackBlockCount(length);
  std::string table(2 * blockCount, '\0');
  std::string blocks;
  // Stored blocks take about as much as the plain bytes: one allocation, not a growing string.
  blocks.reserve(length);
  for (uint32_t i = 0; i < blockCount; ++i) {
    const uint32_t start = i * kPackBlockSize;
    // For 150,000 bytes, block 2 starts at 131,072 and holds the remaining 18,928.
    const uint32_t plainLength = std::min(kPackBlockSize, length - start);
    std::memcpy(plainBlock_.data(), plain + start, plainLength);
    uint16_t tableValue = 0;
    if (!EncodeBlock(plainLength, &tableValue, &blocks, reason)) return false;
    StoreLE16(reinterpret_cast<uint8_t*>(table.data()) + 2 * i, tableValue);
  }
  stored->reserve(stored->size() + table.size() + blocks.size());
  stored->append(table);
  stored->append(blocks);
  return true;
}

bool PackEntryEncoder::EncodeBlock(uint32_t plainLength, uint16_t* tableValue, std::string* blocks,
                                   std::string* reason) {
  const bool fullBlock = plainLength == kPackBlockSize;
  if (!codec_) {
    if (fullBlock) {
      *tableValue = 0;
      blocks->append(reinterpret_cast<const char*>(plainBlock_.data()), plainLength);
      return true;
    }
    *reason = "the pack's codec type names no codec, and a short block cannot be stored raw";
    return false;
  }
  CodecBuffers buffers;
  buffers.plainData = plainBlock_.data();
  buffers.plainLength = plainLength;
  buffers.packedData = packedBlock_.data();
  buffers.packedLength = static_cast<uint32_t>(packedBlock_.size());
  if (!codec_->Encode(buffers) || buffers.packedLength > packedBlock_.size()) {
    *reason = "the codec failed to encode a block";
    return false;
  }
  // A full block that packs to 65,536 bytes or more goes in raw; at 65,535 it still goes in
  // packed, as that is the largest size a table value can hold.
  if (fullBlock && buffers.packedLength >= kPackBlockSize) {
    *tableValue = 0;
    blocks->append(reinterpret_cast<const char*>(plainBlock_.data()), plainLength);
    return true;
  }
  // A packed size of 0 cannot be stored, because 0 in the table means raw. Only a short block can
  // exceed the limit here, since a full one has gone raw above.
  if (buffers.packedLength == 0 || buffers.packedLength > 0xFFFF) {
    *reason = "the packed last block does not fit in 65,535 bytes";
    return false;
  }
  *tableValue = static_cast<uint16_t>(buffers.packedLength);
  blocks->append(reinterpret_cast<const char*>(packedBlock_.data()), buffers.packedLength);
  return true;
}
