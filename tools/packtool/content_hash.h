#pragma once
#include <cstdint>
#include <string>

#include "pack/pack_file.h"
#include "update/update_manifest.h"

// Sizes and SHA-256 digests of what a manifest describes: files on the disk, read in chunks, and
// pack entries, decoded.

// The size and digest of a file (a base library name); false with the cause when it cannot be
// opened or read in full.
bool HashFile(const std::string& libraryName, uint64_t* size, UpdateManifest::Digest* digest,
              std::string* error);
// The decoded size and digest of a pack's entry; false with the cause when it cannot be decoded.
bool HashEntry(PackFile& pack, const PackIndexEntry& entry, uint32_t* size,
               UpdateManifest::Digest* digest, std::string* error);
