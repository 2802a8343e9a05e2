/*
 * Gives the manifest code one form of hashing for disk files and pack entries, turning a failed
 * digest into false and a readable cause.
 */
#include "content_hash.h"

#include "base/file_digest.h"
#include "pack/pack_entry_digest.h"

bool HashFile(const std::string& libraryName, uint64_t* size, UpdateManifest::Digest* digest,
              std::string* error) {
  if (DigestFile(libraryName.c_str(), size, digest->data())) return true;
  *error = "cannot read the file in full";
  return false;
}

bool HashEntry(PackFile& pack, const PackIndexEntry& entry, uint32_t* size,
               UpdateManifest::Digest* digest, std::string* error) {
  // Each call sets up its own decoder, and size is written only after decoding succeeded.
  PackEntryDecoder decoder;
  if (!decoder.Init() || !DigestPackEntry(decoder, pack, entry, digest->data())) {
    *error = "the entry cannot be read or decoded";
    return false;
  }
  *size = entry.length;
  return true;
}
