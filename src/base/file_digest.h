#pragma once
#include <cstdint>

#include "platform/sha256.h"

// The size and SHA-256 of a whole file (a name as DiskFile takes it), read in pieces: false when
// it cannot be opened or read in full, or the hash failed.
bool DigestFile(const char* name, uint64_t* size, uint8_t digest[Sha256::kDigestSize]);
