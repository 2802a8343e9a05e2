/*
 * Hashes an entry block by block as the decoder hands it on.
 */
#include "pack/pack_entry_digest.h"

bool DigestPackEntry(PackEntryDecoder& decoder, PackFile& pack, const PackIndexEntry& entry,
                     uint8_t digest[Sha256::kDigestSize]) {
  Sha256 hash;
  const bool decoded = decoder.Decode(
      pack, entry, [&hash](const uint8_t* plain, uint32_t length) { hash.Update(plain, length); });
  // Finish runs even after a failed decode, so `digest` may be written although the answer is
  // false.
  return hash.Finish(digest) && decoded;
}
