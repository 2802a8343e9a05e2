/*
 * Runs the index entries through one PackEntryDecoder without a sink; an early return leaves
 * `complete` false but keeps the bytes counted so far.
 */
#include "pack/pack_decode_check.h"

#include "pack/pack_entry_decoder.h"

PackDecodeResult CheckPackDecodes(PackFile& pack) {
  PackDecodeResult result;
  PackEntryDecoder decoder;
  if (!decoder.Init()) return result;
  for (uint32_t i = 0; i < pack.EntryCount(); ++i) {
    const PackIndexEntry entry = pack.IndexEntryAt(i);
    if (!decoder.Decode(pack, entry, nullptr, &result.hasPackedBlock)) return result;
    result.plainBytes += entry.length;
  }
  result.complete = true;
  return result;
}
