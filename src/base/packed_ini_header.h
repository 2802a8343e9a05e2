#pragma once
#include <cstdint>

#include "base/little_endian.h"

// The 16 bytes in front of a compressed ini file: "PACK", the plain length, the packed length and
// the codec type, each a little-endian 32-bit word. The codec output follows.
constexpr int kPackedIniHeaderSize = 16;
constexpr uint32_t kPackedIniMagic = 0x4B434150;  // "PACK"

struct PackedIniHeader {
  uint32_t magic = 0;
  uint32_t plainLength = 0;
  uint32_t packedLength = 0;
  int32_t codecType = 0;
};

inline PackedIniHeader LoadPackedIniHeader(const uint8_t* bytes) {
  return PackedIniHeader{LoadLE32(bytes), LoadLE32(bytes + 4), LoadLE32(bytes + 8),
                         static_cast<int32_t>(LoadLE32(bytes + 12))};
}

inline void StorePackedIniHeader(uint8_t* bytes, const PackedIniHeader& header) {
  StoreLE32(bytes, header.magic);
  StoreLE32(bytes + 4, header.plainLength);
  StoreLE32(bytes + 8, header.packedLength);
  StoreLE32(bytes + 12, static_cast<uint32_t>(header.codecType));
}
