/*
 * Takes the manifest's records one by one, first the root files against the disk, then the entries
 * against "Patch.dat", and hands a text to the caller's callback for each record that does not
 * fit. The tests of a record run from presence through size to SHA-256 and stop at the first that
 * fails, so a record gives at most one text. Only a name that cannot be formed below the game root
 * ends the run early.
 */
#include "manifest_check.h"

#include <cstdio>

#include "content_hash.h"
#include "platform/env.h"
#include "platform/text_encoding.h"
#include "tool_paths.h"

namespace {

std::string Shown(const std::string& gbk) { return GbkToUtf8(gbk.c_str()); }

// The key is padded to eight hex digits, so 0x1A2B shows as "entry 00001A2B"; a name follows in
// brackets only when the manifest has one.
std::string EntryShown(const UpdateManifest::Entry& entry) {
  char key[16];
  std::snprintf(key, sizeof key, "%08X", entry.key);
  return std::string("entry ") + key + (entry.name.empty() ? "" : " (" + Shown(entry.name) + ")");
}

std::string SizesDiffer(uint64_t found, uint32_t expected) {
  return std::to_string(found) + " bytes, the manifest says " + std::to_string(expected);
}

}  // namespace

int CountManifestMismatches(const std::string& gameRootArg, const UpdateManifest& manifest,
                            const std::function<void(const std::string&)>& report,
                            std::string* error) {
  int count = 0;
  // Counting and reporting are one step, so the returned count equals the number of calls of
  // `report`.
  auto mismatch = [&](const std::string& text) {
    ++count;
    report(text);
  };
  for (const UpdateManifest::RootFile& file : manifest.rootFiles()) {
    std::string name;
    if (!ToLibraryNameBelow(gameRootArg, file.name, &name, error)) return -1;
    const std::string shown = "root file " + Shown(file.name);
    if (CurrentEnv()->KindOf(SystemPath(name).c_str()) == NameKind::kNone) {
      mismatch("missing " + shown);
      continue;
    }
    uint64_t size = 0;
    UpdateManifest::Digest digest{};
    std::string cause;
    if (!HashFile(name, &size, &digest, &cause)) {
      mismatch(shown + ": " + cause);
    } else if (size != file.size) {
      mismatch(shown + ": " + SizesDiffer(size, file.size));
    } else if (digest != file.sha256) {
      mismatch(shown + ": its SHA-256 differs");
    }
  }
  // A manifest without entries asks nothing of "Patch.dat", so a missing pack is no mismatch then.
  if (manifest.entries().empty()) return count;

  std::string packName;
  if (!ToLibraryNameBelow(gameRootArg, "Patch.dat", &packName, error)) return -1;
  PackFile pack;
  if (!pack.Open(packName.c_str())) {
    // A plain open tells a file that is there but is no pack from one that cannot be opened at
    // all.
    const bool there = CurrentEnv()->OpenRead(SystemPath(packName).c_str()) != nullptr;
    mismatch(there ? "Patch.dat is not a pack" : "missing Patch.dat");
  }
  for (const UpdateManifest::Entry& entry : manifest.entries()) {
    PackIndexEntry found{};
    // With no open pack every entry is reported too: three entries give four mismatches, one of
    // them for the pack itself.
    if (!pack.IsOpen() || !pack.FindKey(entry.key, &found)) {
      mismatch("missing " + EntryShown(entry));
      continue;
    }
    uint32_t size = 0;
    UpdateManifest::Digest digest{};
    std::string cause;
    // The index gives the size without decoding.
    if (found.length != entry.size) {
      mismatch(EntryShown(entry) + ": " + SizesDiffer(found.length, entry.size));
    } else if (!HashEntry(pack, found, &size, &digest, &cause)) {
      mismatch(EntryShown(entry) + ": " + cause);
    } else if (digest != entry.sha256) {
      mismatch(EntryShown(entry) + ": its SHA-256 differs");
    }
  }
  return count;
}
