// Fuzzes the manifest reader on texts of arbitrary bytes. Whatever it reads must write back to
// the same bytes, and whatever it refuses leaves it empty.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "update/update_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  UpdateManifest manifest;
  size_t line = 0;
  if (manifest.Read(text, size, &line) != UpdateManifest::ReadResult::kOk) {
    if (manifest.version() != 0 || !manifest.rootFiles().empty() || !manifest.entries().empty() ||
        line > size + 1)
      std::abort();
    return 0;
  }
  if (manifest.Text() != std::string(text, size)) std::abort();
  // The writer takes every record the reader took.
  UpdateManifest copy;
  if (!copy.SetVersion(manifest.version())) std::abort();
  for (const UpdateManifest::RootFile& file : manifest.rootFiles()) {
    if (!copy.AddRootFile(file.name, file.size, file.sha256) ||
        copy.FindRootFile(file.name) == nullptr)
      std::abort();
  }
  for (const UpdateManifest::Entry& entry : manifest.entries()) {
    if (!copy.AddEntry(entry.key, entry.name, entry.size, entry.sha256)) std::abort();
  }
  if (copy.Text() != manifest.Text()) std::abort();
  return 0;
}
