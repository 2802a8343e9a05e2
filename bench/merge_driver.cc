// Merges an update pack file into a target pack file, as the update job does: the whole update
// image in memory, then OpenTarget, LoadUpdate, WriteMerged. Exit code 0 on success.
//
// Usage: merge_driver <target> <update>
#include <cstdio>
#include <vector>

#include "pack/pack_merger.h"
#include "pack/transfer_stream.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <target> <update>\n", argv[0]);
    return 2;
  }
  TransferStream updateFile;
  if (!updateFile.Open(argv[2], TransferStream::kRead) || updateFile.Seek(0, 2) != 0) return 1;
  std::vector<uint8_t> image(static_cast<size_t>(updateFile.Tell()));
  if (updateFile.Seek(0, 0) != 0 ||
      updateFile.Read(image.data(), static_cast<int32_t>(image.size())) != static_cast<int32_t>(image.size())) {
    return 1;
  }
  updateFile.Close();

  PackMerger merger;
  if (!merger.OpenTarget(argv[1], 0) || !merger.LoadUpdate(image.data(), static_cast<int64_t>(image.size()))) {
    std::fprintf(stderr, "merge_driver: cannot load the target or the update\n");
    return 1;
  }
  if (!merger.WriteMerged()) {
    std::fprintf(stderr, "merge_driver: the merge failed\n");
    return 1;
  }
  return 0;
}
