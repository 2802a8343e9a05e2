/*
 * Finds the manifest by key in the package's index and decodes it block by block into the caller's
 * text, which is left empty on every result but kRead.
 */
#include "update/manifest_member.h"

#include "pack/pack_entry_decoder.h"
#include "update/package_layout.h"
#include "update/update_manifest.h"

ManifestMember ReadManifestMember(PackFile& package, int32_t target, std::string* text) {
  text->clear();
  PackIndexEntry member{};
  if (!package.FindKey(UpdateManifest::KeyOfName(PackageLayout::Manifest(target)), &member))
    return ManifestMember::kAbsent;
  // Judged by the index alone, before anything is decoded.
  if (member.length > UpdateManifest::kMaxTextBytes) return ManifestMember::kTooLarge;
  PackEntryDecoder decoder;
  if (!decoder.Init() ||
      !decoder.Decode(package, member, [text](const uint8_t* plain, uint32_t length) {
        text->append(reinterpret_cast<const char*>(plain), length);
      })) {
    // Blocks before the failing one may already have been appended.
    text->clear();
    return ManifestMember::kUnreadable;
  }
  return ManifestMember::kRead;
}
