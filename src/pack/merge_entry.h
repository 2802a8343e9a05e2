#pragma once
#include <cstdint>

// One entry of a merged pack: taken from the update (its stored form in memory at `bytes`) or kept
// from the target (its stored form at `targetOffset` in the old file, `bytes` null).
struct MergeEntry {
  uint32_t key;
  uint32_t length;
  uint32_t storedLength;
  uint32_t targetOffset;
  const uint8_t* bytes;
};
