#pragma once
#include <cstdint>

#include "pack/pack_file.h"

// Why a block of a pack entry could not be had.
enum class PackBlockStatus {
  kOk,
  kUnreachable,  // it starts beyond what a seek can reach
  kShort,        // the pack ends before the block does
  kNoCodec,      // packed, but the pack's codec type names no codec
  kRefused,      // the codec refuses the packed bytes
  kWrongLength,  // it decodes to another length than its place in the entry
};

// The plain length of block `block` of an entry: 65,536, or what is left for the last block.
inline uint32_t PackBlockPlainLength(uint32_t entryLength, uint32_t block) {
  const uint32_t start = block * kPackBlockSize;
  return entryLength - start < kPackBlockSize ? entryLength - start : kPackBlockSize;
}

// Reads the block with table value `tableValue` from `offset` in the pack and decodes it into
// `destination`, which has room for a full block. A raw block (value 0) is always a full block
// and is read straight into the destination; a packed one is read into `packed` (room for 65,535
// bytes) and must decode to exactly `plainLength` bytes. `decodedLength`, when given, receives
// the length the codec reported.
PackBlockStatus ReadPackBlock(PackFile& pack, uint32_t offset, uint16_t tableValue,
                              uint32_t plainLength, uint8_t* packed, uint8_t* destination,
                              uint32_t* decodedLength = nullptr);
