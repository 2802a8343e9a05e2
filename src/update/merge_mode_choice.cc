/*
 * Picks the way to merge from numbers gathered beforehand, without touching the disk. Unknown
 * values lean opposite ways: unknown free space counts as enough room, while an unknown link count
 * or a refused plan rules out the merge in place.
 */
#include "update/merge_mode_choice.h"

#include "base/ini_file.h"
#include "pack/pack_format.h"

namespace {

bool HasRoom(int64_t freeSpace, int64_t need) { return freeSpace < 0 || freeSpace >= need; }

}  // namespace

bool MergeModeChoice::InPlaceAllowed(const Inputs& inputs) {
  // The quarter is rounded down: a new length of 1003 allows 250 unused bytes.
  return inputs.linkCount == 1 && inputs.dataStart >= 0 &&
         inputs.dataStart <= kPackMaxStoredFormStart && inputs.unusedBytes >= 0 &&
         inputs.unusedBytes <= inputs.newLength / 4;
}

MergeModeChoice::Inputs MergeModeChoice::FromPlan(const InPlacePlan& plan, bool planned,
                                                  int64_t freeSpace, int64_t fullRewriteBytes,
                                                  int64_t extraBytes, bool asked) {
  Inputs inputs;
  inputs.freeSpace = freeSpace;
  inputs.fullRewriteBytes = fullRewriteBytes;
  inputs.inPlaceBytes = plan.appendBytes + plan.savedLength + extraBytes;
  inputs.linkCount = plan.linkCount;
  inputs.asked = asked;
  // -1 makes InPlaceAllowed refuse, whatever the plan's other fields hold.
  inputs.dataStart = planned ? plan.dataStart : -1;
  inputs.unusedBytes = plan.unusedBytes;
  inputs.newLength = plan.newLength;
  return inputs;
}

MergeModeChoice::Mode MergeModeChoice::Choose(const Inputs& inputs) {
  const bool fullFits = HasRoom(inputs.freeSpace, inputs.fullRewriteBytes);
  // A request is no guarantee: when in place is not allowed or lacks room, the full rewrite runs
  // if it fits. A fullRewriteBytes of 0 fits any free space, so then only a request leads in
  // place.
  if ((inputs.asked || !fullFits) && InPlaceAllowed(inputs) &&
      HasRoom(inputs.freeSpace, inputs.inPlaceBytes))
    return Mode::kInPlace;
  return fullFits ? Mode::kFullRewrite : Mode::kNoRoom;
}

bool MergeModeChoice::AskedBy(const IniFile& update) {
  int32_t value = 0;
  return update.GetInt(kIniSection, kIniKey, 0, &value) != 0 && value == 1;
}
