/*
 * Turns the mismatches that ManifestCheck finds in a game folder into readable lines. The check
 * asks a callback for the system path of a name, both of its passes share one list, and only when
 * both have succeeded is each finding worded and handed on, so a run that returns -1 reports
 * nothing. Names stay GBK until they are worded, when they become UTF-8.
 */
#include "manifest_report.h"

#include <cstdio>
#include <vector>

#include "platform/text_encoding.h"
#include "tool_paths.h"
#include "update/manifest_check.h"
#include "update/package_layout.h"

namespace {

using Kind = ManifestMismatch::Kind;

std::string Shown(const std::string& gbk) { return GbkToUtf8(gbk.c_str()); }

std::string EntryShown(const UpdateManifest::Entry& entry) {
  char key[16];
  std::snprintf(key, sizeof key, "%08X", entry.key);
  // The name is optional, the key is not: key 0x1A2B without a name reads "entry 00001A2B".
  return std::string("entry ") + key + (entry.name.empty() ? "" : " (" + Shown(entry.name) + ")");
}

std::string Text(const ManifestMismatch& mismatch) {
  // The two pack-wide kinds must return first, as they are worded without rootFile or entry. Below
  // them, entry is dereferenced whenever rootFile is null.
  if (mismatch.kind == Kind::kNoLocalPack)
    return std::string("missing ") + PackageLayout::kLocalPack;
  if (mismatch.kind == Kind::kLocalPackNotAPack)
    return std::string(PackageLayout::kLocalPack) + " is not a pack";
  const bool isFile = mismatch.rootFile != nullptr;
  const std::string shown =
      isFile ? "root file " + Shown(mismatch.rootFile->name) : EntryShown(*mismatch.entry);
  const uint32_t expectedSize = isFile ? mismatch.rootFile->size : mismatch.entry->size;
  switch (mismatch.kind) {
    case Kind::kMissing:
      return "missing " + shown;
    case Kind::kUnreadable:
      return shown +
             (isFile ? ": cannot read the file in full" : ": the entry cannot be read or decoded");
    case Kind::kSizeDiffers:
      return shown + ": " + std::to_string(mismatch.foundSize) + " bytes, the manifest says " +
             std::to_string(expectedSize);
    // Whatever kind is left is worded as a hash difference, so a new kind needs its own case.
    default:
      return shown + ": its SHA-256 differs";
  }
}

}  // namespace

int ReportManifestMismatches(const std::string& gameRootArg, const UpdateManifest& manifest,
                             const std::function<void(const std::string&)>& report,
                             std::string* error) {
  const ManifestCheck check(manifest, [&](const std::string& name, std::string* path) {
    std::string libraryName;
    if (!ToLibraryNameBelow(gameRootArg, name, &libraryName, error)) return false;
    *path = SystemPath(libraryName);
    return true;
  });
  std::vector<ManifestMismatch> found;
  if (!check.CheckRootFiles(0, &found) || !check.CheckEntries(0, &found)) return -1;
  for (const ManifestMismatch& mismatch : found) report(Text(mismatch));
  return static_cast<int>(found.size());
}
