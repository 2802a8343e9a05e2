// Fuzzes the pack merger: the input is a 4-byte little-endian word, a target pack of as many bytes
// as its low 31 bits say (cut to what is there) and an update image (the rest). Its top bit
// chooses the merge: 0 the full rewrite, 1 the merge in place. Files live in memory.
//
// The full rewrite must leave the old bytes or a pack that opens, and no temporary file. The merge
// in place is checked against the full rewrite of the same input: it succeeds exactly when that
// does, its result opens and compacts to the full rewrite's bytes, and one that fails is put back
// to the old bytes by the undo.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "fuzz_folder.h"
#include "pack/in_place_plan.h"
#include "pack/in_place_undo.h"
#include "pack/pack_file.h"
#include "pack/pack_merger.h"

namespace {

// The merge as the update job does it: an update that cannot be taken adds nothing.
bool FullMerge(const char* target, const uint8_t* image, int64_t imageSize) {
  PackMerger merger;
  if (!merger.OpenTarget(target, 0)) return false;
  merger.LoadUpdate(image, imageSize);
  // Decodes what was taken, with the target's codec; the merge goes on either way.
  merger.UpdateDecodesInTarget();
  return merger.WriteMerged();
}

void CheckInPlace(FuzzFolder* folder, const std::string& target, const uint8_t* image,
                  int64_t imageSize) {
  if (!folder->Write("Full.dat", target)) std::abort();
  const bool fullMerged = FullMerge("Full.dat", image, imageSize);
  std::string full;
  if (!folder->Read("Full.dat", &full)) std::abort();

  InPlacePlan plan;
  bool planned = false;
  bool written = false;
  {
    PackMerger merger;
    if (merger.OpenTarget("Patch.dat", 0)) {
      merger.LoadUpdate(image, imageSize);
      merger.UpdateDecodesInTarget();
      planned = merger.PlanInPlace(&plan);
      written = planned && merger.WriteInPlace(plan);
    }
  }
  if (written != fullMerged) std::abort();
  std::string after;
  if (!folder->Read("Patch.dat", &after)) std::abort();
  if (!written) {
    if (planned) {
      const auto* saved = reinterpret_cast<const uint8_t*>(target.data());
      if (!InPlaceUndo::Restore(&folder->env(), "Patch.dat", saved, plan.savedLength,
                                plan.oldLength) ||
          !folder->Read("Patch.dat", &after))
        std::abort();
    }
    if (after != target) std::abort();
    return;
  }
  if (!plan.changes) {
    if (after != target || full != target) std::abort();
    return;
  }
  if (static_cast<int64_t>(after.size()) != plan.newLength) std::abort();
  {
    PackFile pack;
    if (pack.Open("Patch.dat") != 1) std::abort();
  }
  PackMerger compactor;
  if (!compactor.OpenTarget("Patch.dat", 0) || !compactor.WriteCompacted()) std::abort();
  std::string compact;
  if (!folder->Read("Patch.dat", &compact) || compact != full) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  FuzzFolder folder;
  const uint32_t word = LoadLE32(data);
  const bool inPlace = (word >> 31) != 0;
  const size_t targetSize = std::min<size_t>(word & 0x7FFFFFFF, size - 4);
  const std::string target(reinterpret_cast<const char*>(data + 4), targetSize);
  const uint8_t* image = data + 4 + targetSize;
  const auto imageSize = static_cast<int64_t>(size - 4 - targetSize);
  if (!folder.Write("Patch.dat", target)) std::abort();

  if (inPlace) {
    CheckInPlace(&folder, target, image, imageSize);
    std::vector<std::string> names = folder.env().FileNames();
    if (names != std::vector<std::string>{"C:\\Full.dat", "C:\\Patch.dat"}) std::abort();
    return 0;
  }
  const bool merged = FullMerge("Patch.dat", image, imageSize);
  std::string after;
  if (!folder.Read("Patch.dat", &after)) std::abort();
  if (after != target) {
    PackFile pack;
    if (!merged || pack.Open("Patch.dat") != 1) std::abort();
  }
  if (folder.env().FileNames() != std::vector<std::string>{"C:\\Patch.dat"}) std::abort();
  return 0;
}
