#pragma once
#include <cstdint>

#include "pack/pack_file.h"

// What a full read of an open pack found.
struct PackDecodeResult {
  bool complete = false;        // every block of every entry could be read and decoded
  bool hasPackedBlock = false;  // some block needs the pack's codec (raw blocks read anywhere)
  uint64_t plainBytes = 0;      // the entries' plain lengths together
};

// Reads and decodes every block of every entry, so that a damaged pack is found before anything
// depends on it. Stops at the first block that fails.
PackDecodeResult CheckPackDecodes(PackFile& pack);
