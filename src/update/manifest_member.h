#pragma once
#include <cstdint>
#include <string>

#include "pack/pack_file.h"

// What a package pack holds of its manifest, the member PackageLayout::Manifest of the target,
// found by its key in the index. A member of that name is the package's manifest whatever it
// holds: one that is there but cannot be read is not a package without one.
enum class ManifestMember { kAbsent, kRead, kTooLarge, kUnreadable };

// Reads the manifest member's decoded bytes into *text (kRead), when there is one of at most
// UpdateManifest::kMaxTextBytes whose blocks all decode.
ManifestMember ReadManifestMember(PackFile& package, int32_t target, std::string* text);
