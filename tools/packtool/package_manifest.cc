#include "package_manifest.h"

#include <algorithm>
#include <cstdio>

#include "content_hash.h"
#include "platform/text_encoding.h"
#include "update/package_layout.h"
#include "update/update_manifest.h"

namespace {

std::string Refused(const std::string& what) {
  return what +
         " cannot be written into the manifest (a control byte in its name, or too many "
         "records); leave it out with --no-manifest";
}

}  // namespace

bool BuildPackageManifest(const GameTree& newTree, int32_t version,
                          const std::vector<std::string>& rootNames, std::vector<uint32_t> keys,
                          const std::map<uint32_t, std::string>& names, std::string* text,
                          std::string* error) {
  UpdateManifest manifest;
  manifest.SetVersion(version);
  for (const std::string& name : rootNames) {
    const std::string shown = GbkToUtf8(name.c_str());
    uint64_t size = 0;
    UpdateManifest::Digest digest{};
    if (!HashFile(newTree.files().at(name).libraryName, &size, &digest, error)) {
      *error = shown + ": " + *error;
      return false;
    }
    if (size > UpdateManifest::kMaxSize ||
        !manifest.AddRootFile(name, static_cast<uint32_t>(size), digest)) {
      *error = Refused(shown);
      return false;
    }
  }
  if (!keys.empty()) {
    std::string packName;
    PackFile pack;
    if (!newTree.LibraryName(PackageLayout::kLocalPack, &packName, error)) return false;
    if (!pack.Open(packName.c_str())) {
      *error = "NEW's Patch.dat cannot be opened again";
      return false;
    }
    std::sort(keys.begin(), keys.end());
    for (const uint32_t key : keys) {
      char shown[32];
      std::snprintf(shown, sizeof shown, "entry %08X", key);
      PackIndexEntry entry{};
      uint32_t size = 0;
      UpdateManifest::Digest digest{};
      if (!pack.FindKey(key, &entry)) {
        *error = std::string("NEW's Patch.dat has no ") + shown;
        return false;
      }
      if (!HashEntry(pack, entry, &size, &digest, error)) {
        *error = std::string("NEW's Patch.dat, ") + shown + ": " + *error;
        return false;
      }
      const auto name = names.find(key);
      if (!manifest.AddEntry(key, name == names.end() ? "" : name->second, size, digest)) {
        *error = Refused(shown);
        return false;
      }
    }
  }
  *text = manifest.Text();
  return true;
}
