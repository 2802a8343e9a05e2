#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "update/update_manifest.h"

// One way in which an installed game differs from a manifest.
struct ManifestMismatch {
  enum class Kind {
    kMissing,        // no such root file, or no entry of the key in "Patch.dat"
    kUnreadable,     // it cannot be read (an entry: or decoded) in full
    kSizeDiffers,    // foundSize holds its size
    kDigestDiffers,  // its SHA-256 is another
    kNoLocalPack,    // the game has no "Patch.dat" (neither rootFile nor entry is set)
    kLocalPackNotAPack,
  };
  Kind kind;
  const UpdateManifest::RootFile* rootFile = nullptr;  // the root file at fault, or null
  const UpdateManifest::Entry* entry = nullptr;        // the entry at fault, or null
  uint64_t foundSize = 0;
};

// Compares an installed game with a manifest, changing nothing: every root file the manifest
// names (its size, then its SHA-256) and every entry of the game's "Patch.dat" it names (the size
// the index gives, then the SHA-256 of the decoded bytes). Files and entries the manifest does not
// name are not looked at. It only finds the differences: each caller tells of them in its own way.
class ManifestCheck {
 public:
  // Makes of a name below the game root ('\' separated, as the manifest names files) the full
  // path of its file, as the system opens it; false when it cannot (the function keeps the cause).
  using PathFn = std::function<bool(const std::string& name, std::string* path)>;
  // Called after each entry found as the manifest says, with the entries checked and their count.
  using ProgressFn = std::function<void(size_t checked, size_t total)>;

  // The manifest must outlive the check; the mismatches point into it.
  ManifestCheck(const UpdateManifest& manifest, PathFn pathOf);

  // Each appends what differs to *found, and stops once *found holds `limit` (0: no limit).
  // False when a name could not be made.
  bool CheckRootFiles(size_t limit, std::vector<ManifestMismatch>* found) const;
  bool CheckEntries(size_t limit, std::vector<ManifestMismatch>* found,
                    const ProgressFn& progress = nullptr) const;

 private:
  const UpdateManifest& manifest_;
  PathFn pathOf_;
};
