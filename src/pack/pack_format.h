#pragma once
#include <cstdint>

#include "base/little_endian.h"
#include "base/mem_utils.h"

// A pack: a 16-byte header ("DATAPACK" or "UpdatePK", entry count, codec type), an index of
// 12-byte entries (key, offset, plain length), and one stored form per entry: a table of one
// 16-bit size per 65,536-byte block (0 = stored raw, a full block follows) and then the blocks.
constexpr int kPackHeaderSize = 16;
constexpr int kPackIndexEntrySize = 12;
constexpr uint32_t kPackBlockSize = 65536;
constexpr uint32_t kPackMaxEntryLength = 0x4000000;  // plain lengths must stay below this
// Readers seek to a stored form with a signed 32-bit distance: no stored form starts beyond this.
constexpr int64_t kPackMaxStoredFormStart = INT32_MAX;
constexpr char kPackMagicData[9] = "DATAPACK";
constexpr char kPackMagicUpdate[9] = "UpdatePK";

struct PackHeader {
  char magic[8];
  uint32_t entryCount;
  int32_t codecType;
};

struct PackIndexEntry {
  uint32_t key;
  uint32_t offset;
  uint32_t length;
};

inline bool IsPackMagic(const uint8_t* bytes) {
  return g_MemEqual(bytes, kPackMagicData, 8) || g_MemEqual(bytes, kPackMagicUpdate, 8);
}

inline PackHeader LoadPackHeader(const uint8_t* bytes) {
  PackHeader header;
  g_MemCopyBytes(header.magic, bytes, 8);
  header.entryCount = LoadLE32(bytes + 8);
  header.codecType = static_cast<int32_t>(LoadLE32(bytes + 12));
  return header;
}

inline void StorePackHeader(uint8_t* bytes, const char* magic, uint32_t entryCount,
                            int32_t codecType) {
  g_MemCopyBytes(bytes, magic, 8);
  StoreLE32(bytes + 8, entryCount);
  StoreLE32(bytes + 12, static_cast<uint32_t>(codecType));
}

inline PackIndexEntry LoadPackIndexEntry(const uint8_t* bytes) {
  return PackIndexEntry{LoadLE32(bytes), LoadLE32(bytes + 4), LoadLE32(bytes + 8)};
}

inline void StorePackIndexEntry(uint8_t* bytes, const PackIndexEntry& entry) {
  StoreLE32(bytes, entry.key);
  StoreLE32(bytes + 4, entry.offset);
  StoreLE32(bytes + 8, entry.length);
}

// Blocks of an entry of the given plain length: (length + 65,535) / 65,536.
inline uint32_t PackBlockCount(uint32_t length) {
  return static_cast<uint32_t>((static_cast<uint64_t>(length) + kPackBlockSize - 1) /
                               kPackBlockSize);
}

// The bytes a block takes in the pack: its table value, or a full block for 0.
inline uint32_t PackStoredBlockSize(uint16_t tableValue) {
  return tableValue == 0 ? kPackBlockSize : tableValue;
}

// The bytes an entry's stored form takes: its block table of `blockCount` 16-bit values (at
// `table`) and the blocks it describes.
inline uint64_t PackStoredLength(const uint8_t* table, uint32_t blockCount) {
  uint64_t stored = 2 * static_cast<uint64_t>(blockCount);
  for (uint32_t block = 0; block < blockCount; ++block)
    stored += PackStoredBlockSize(LoadLE16(table + 2 * block));
  return stored;
}
