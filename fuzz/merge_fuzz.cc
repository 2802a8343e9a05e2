// Fuzzes the pack merger: the input is a 4-byte little-endian length, a target pack of that many
// bytes (cut to what is there) and an update image (the rest). Afterwards the target must be the
// old bytes or a pack that opens, and no temporary file may be left. Files live in memory.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "fuzz_folder.h"
#include "pack/pack_file.h"
#include "pack/pack_merger.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  FuzzFolder folder;
  const size_t targetSize = std::min<size_t>(LoadLE32(data), size - 4);
  const std::string target(reinterpret_cast<const char*>(data + 4), targetSize);
  const uint8_t* image = data + 4 + targetSize;
  const auto imageSize = static_cast<int64_t>(size - 4 - targetSize);
  if (!folder.Write("Patch.dat", target)) std::abort();

  bool merged = false;
  {
    PackMerger merger;
    if (merger.OpenTarget("Patch.dat", 0)) {
      merger.LoadUpdate(image, imageSize);
      // Decodes what was taken, with the target's codec; the merge goes on either way.
      merger.UpdateDecodesInTarget();
      merged = merger.WriteMerged();
    }
  }
  std::string after;
  if (!folder.Read("Patch.dat", &after)) std::abort();
  if (after != target) {
    PackFile pack;
    if (!merged || pack.Open("Patch.dat") != 1) std::abort();
  }
  if (folder.env().FileNames() != std::vector<std::string>{"C:\\Patch.dat"}) std::abort();
  return 0;
}
