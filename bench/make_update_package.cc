// Wraps an update pack into an offline package for the update benchmark: the members
// "Patch_<v>.pls" and "Patch_<v>.dat" (the update pack file, stored as it is), in a store-codec
// package "ManualUpdate_<v-1>_to_<v>.mup" written into the given folder together with the version
// file and the member list. With --manifest the package also brings "Manifest_<v>.txt", naming
// every entry of the update pack by key with its decoded size and SHA-256.
//
// Usage: make_update_package <update pack, relative to the tool folder> <tool folder> <version>
//        [--manifest]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/paths.h"
#include "pack/pack_entry_digest.h"
#include "pack/pack_format.h"
#include "pack/pack_writer.h"
#include "pack/transfer_stream.h"
#include "update/package_layout.h"
#include "update/update_manifest.h"

namespace {

bool WriteText(const std::string& path, const std::string& text) {
  TransferStream file;
  return file.Open(path.c_str(), TransferStream::kCreate) &&
         file.Write(text.data(), static_cast<int32_t>(text.size())) ==
             static_cast<int32_t>(text.size());
}

// The manifest of an update pack: every entry by key (a later record of a key is the one merged).
bool ManifestOfPack(const char* path, int version, std::string* text) {
  PackFile pack;
  PackEntryDecoder decoder;
  UpdateManifest manifest;
  if (!pack.Open(path) || !decoder.Init() || !manifest.SetVersion(version)) return false;
  for (uint32_t i = 0; i < pack.EntryCount(); ++i) {
    PackIndexEntry entry{};
    UpdateManifest::Digest digest{};
    if (!pack.FindKey(pack.IndexEntryAt(i).key, &entry)) return false;
    if (manifest.FindEntry(entry.key) != nullptr) continue;
    if (!DigestPackEntry(decoder, pack, entry, digest.data()) ||
        !manifest.AddEntry(entry.key, "", entry.length, digest))
      return false;
  }
  *text = manifest.Text();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool withManifest = argc == 5 && std::string(argv[4]) == "--manifest";
  if (argc != 4 && !withManifest) {
    std::fprintf(stderr, "usage: %s <update pack> <tool folder> <version> [--manifest]\n", argv[0]);
    return 2;
  }
  const int version = std::atoi(argv[3]);
  // The library's names are relative to the current directory: work in the tool folder.
  if (::chdir(argv[2]) != 0) return 1;
  const std::string list = PackageLayout::ListMember(PackageLayout::kPatchMembers, version);
  const std::string data = PackageLayout::DataMember(PackageLayout::kPatchMembers, version);
  const std::string package = PackageLayout::PackageName(version);
  // Keys as the update job looks them up: relative to an empty work folder.
  ChangeRootPath(".");
  ChangeWorkFolder("\\");
  PackWriter writer(kCodecStore, kPackMagicUpdate);
  writer.AddBytes(list, "update list");
  writer.AddDiskFile(data, argv[1]);
  std::string manifest;
  if (withManifest) {
    if (!ManifestOfPack(argv[1], version, &manifest)) {
      std::fprintf(stderr, "make_update_package: cannot describe %s in a manifest\n", argv[1]);
      return 1;
    }
    writer.AddBytes(PackageLayout::Manifest(version), manifest);
  }
  std::string error;
  if (!writer.Write(package.c_str(), &error)) {
    std::fprintf(stderr, "make_update_package: %s\n", error.c_str());
    return 1;
  }
  if (!WriteText(PackageLayout::kVersionFile, std::to_string(version)) ||
      !WriteText(PackageLayout::kFileList, list + "\r\n" + data + "\r\n")) {
    return 1;
  }
  return 0;
}
