/*
 * Compares the installed game with the manifest and appends each difference to the caller's list,
 * as pointers into the manifest. The return value only tells whether the paths could be made, so a
 * caller must look at the list to learn whether the game matches. Both checks go in the manifest's
 * order and name one kind for each file or entry, the first test that fails.
 */
#include "update/manifest_check.h"

#include <utility>

#include "base/file_digest.h"
#include "pack/pack_entry_decoder.h"
#include "pack/pack_entry_digest.h"
#include "pack/pack_file.h"
#include "platform/env.h"
#include "update/package_layout.h"

namespace {

using Kind = ManifestMismatch::Kind;

// True when something is there under the path, readable or not.
bool Exists(const std::string& path) {
  return CurrentEnv()->KindOf(path.c_str()) != NameKind::kNone;
}

// The count includes what the list held before the call: with limit 2 and one root file already in
// it, CheckEntries stops after adding one more.
bool Full(size_t limit, const std::vector<ManifestMismatch>& found) {
  return limit != 0 && found.size() >= limit;
}

}  // namespace

ManifestCheck::ManifestCheck(const UpdateManifest& manifest, PathFn pathOf)
    : manifest_(manifest), pathOf_(std::move(pathOf)) {}

bool ManifestCheck::CheckRootFiles(size_t limit, std::vector<ManifestMismatch>* found) const {
  for (const UpdateManifest::RootFile& file : manifest_.rootFiles()) {
    if (Full(limit, *found)) return true;
    std::string path;
    if (!pathOf_(file.name, &path)) return false;
    uint64_t size = 0;
    UpdateManifest::Digest digest{};
    if (!DigestFile(path.c_str(), &size, digest.data())) {
      // The digest fails for an absent file and an unreadable one alike, so the name is looked up
      // afterwards to tell them apart.
      found->push_back({Exists(path) ? Kind::kUnreadable : Kind::kMissing, &file});
    } else if (size != file.size) {
      found->push_back({Kind::kSizeDiffers, &file, nullptr, size});
    } else if (digest != file.sha256) {
      found->push_back({Kind::kDigestDiffers, &file});
    }
  }
  return true;
}

bool ManifestCheck::CheckEntries(size_t limit, std::vector<ManifestMismatch>* found,
                                 const ProgressFn& progress) const {
  const std::vector<UpdateManifest::Entry>& entries = manifest_.entries();
  // A manifest without entries passes even when there is no local pack.
  if (entries.empty() || Full(limit, *found)) return true;
  std::string packPath;
  if (!pathOf_(PackageLayout::kLocalPack, &packPath)) return false;
  PackFile pack;
  const bool opened = pack.Open(packPath.c_str()) != 0;
  if (!opened) {
    // No entry is set here, so callers must test the pointer. Without a limit the loop still runs
    // and adds kMissing for each entry: 3 entries give 4 mismatches.
    found->push_back({Exists(packPath) ? Kind::kLocalPackNotAPack : Kind::kNoLocalPack});
    if (Full(limit, *found)) return true;
  }
  PackEntryDecoder decoder;
  // A failed Init does not end the check: the index still shows missing entries and wrong sizes,
  // and only entries of the right size become kUnreadable.
  const bool decodes = decoder.Init();
  for (size_t i = 0; i < entries.size(); ++i) {
    const UpdateManifest::Entry& expected = entries[i];
    const size_t before = found->size();
    PackIndexEntry entry{};
    UpdateManifest::Digest digest{};
    // The index gives the size without decoding.
    if (!opened || !pack.FindKey(expected.key, &entry)) {
      found->push_back({Kind::kMissing, nullptr, &expected});
    } else if (entry.length != expected.size) {
      found->push_back({Kind::kSizeDiffers, nullptr, &expected, entry.length});
    } else if (!decodes || !DigestPackEntry(decoder, pack, entry, digest.data())) {
      found->push_back({Kind::kUnreadable, nullptr, &expected});
    } else if (digest != expected.sha256) {
      found->push_back({Kind::kDigestDiffers, nullptr, &expected});
    }
    if (found->size() != before) {
      if (Full(limit, *found)) return true;
    } else if (progress) {
      // This is the position, not the number of matches: if the first of 3 entries differs and
      // there is no limit, the calls can only be (2, 3) and (3, 3).
      progress(i + 1, entries.size());
    }
  }
  return true;
}
