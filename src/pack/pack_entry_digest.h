#pragma once
#include <cstdint>

#include "pack/pack_entry_decoder.h"
#include "platform/sha256.h"

// The SHA-256 of an entry's decoded bytes into `digest`: false when the entry cannot be read or
// decoded whole, or the hash failed.
bool DigestPackEntry(PackEntryDecoder& decoder, PackFile& pack, const PackIndexEntry& entry,
                     uint8_t digest[Sha256::kDigestSize]);
