// Merges an update pack file into a target pack file, as the update job does: the whole update
// image in memory, then OpenTarget, LoadUpdate, WriteMerged; with --in-place, PlanInPlace and
// WriteInPlace instead (without a journal). Exit code 0 on success.
//
// Usage: merge_driver [--in-place] <target> <update>
#include <cstdio>
#include <cstring>

#include "base/mem_block.h"
#include "pack/pack_merger.h"
#include "pack/transfer_stream.h"

int main(int argc, char** argv) {
  const bool inPlace = argc == 4 && std::strcmp(argv[1], "--in-place") == 0;
  if (inPlace) {
    --argc;
    ++argv;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s [--in-place] <target> <update>\n", argv[0]);
    return 2;
  }
  TransferStream updateFile;
  if (!updateFile.Open(argv[2], TransferStream::kRead) || updateFile.Seek(0, 2) != 0) return 1;
  // One block from the memory manager, as the update job takes it.
  const int64_t size = updateFile.Tell();
  MemBlock image;
  if (size <= 0 || size > INT32_MAX || image.Resize(static_cast<int32_t>(size)) == nullptr ||
      updateFile.Seek(0, 0) != 0 || updateFile.Read(image.Data(), image.Size()) != image.Size()) {
    return 1;
  }
  updateFile.Close();

  PackMerger merger;
  if (!merger.OpenTarget(argv[1], 0) || !merger.LoadUpdate(image.Data(), image.Size())) {
    std::fprintf(stderr, "merge_driver: cannot load the target or the update\n");
    return 1;
  }
  InPlacePlan plan;
  if (inPlace && (!merger.PlanInPlace(&plan) || !merger.WriteInPlace(plan))) {
    std::fprintf(stderr, "merge_driver: the merge in place failed\n");
    return 1;
  }
  if (!inPlace && !merger.WriteMerged()) {
    std::fprintf(stderr, "merge_driver: the merge failed\n");
    return 1;
  }
  return 0;
}
