// Fuzzes the pack merger: the input is a 4-byte little-endian length, a target pack of that many
// bytes (cut to what is there) and an update image (the rest). Afterwards the target must be the
// old bytes or a pack that opens, and no temporary file may be left.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz_folder.h"
#include "base/little_endian.h"
#include "base/paths.h"
#include "pack/pack_file.h"
#include "pack/pack_merger.h"

namespace {

std::string ReadWhole(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  fuzz_folder::EnterOnce("/tmp/mendwell-merge-fuzz-");
  const size_t targetSize = std::min<size_t>(LoadLE32(data), size - 4);
  const std::string target(reinterpret_cast<const char*>(data + 4), targetSize);
  const uint8_t* image = data + 4 + targetSize;
  const auto imageSize = static_cast<int64_t>(size - 4 - targetSize);
  std::ofstream(fuzz_folder::Folder() / "Patch.dat", std::ios::binary) << target;

  bool merged = false;
  {
    PackMerger merger;
    if (merger.OpenTarget("Patch.dat", 0)) {
      merger.LoadUpdate(image, imageSize);
      merged = merger.WriteMerged();
    }
  }
  const std::string after = ReadWhole("Patch.dat");
  if (after != target) {
    PackFile pack;
    if (!merged || pack.Open("Patch.dat") != 1) std::abort();
  }
  for (const auto& item : std::filesystem::directory_iterator(fuzz_folder::Folder())) {
    if (item.path().filename() != "Patch.dat") std::abort();
  }
  std::filesystem::remove(fuzz_folder::Folder() / "Patch.dat");
  return 0;
}
