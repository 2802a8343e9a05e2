/*
 * Places each merge entry in one pass: kept forms retain their offset, the others take the next
 * one from a running position. No file is touched here.
 */
#include "pack/in_place_plan.h"

#include <algorithm>

#include "pack/pack_format.h"

bool LayOutInPlace(const std::vector<MergeEntry>& entries, int64_t targetLength,
                   InPlacePlan* plan) {
  *plan = InPlacePlan();
  plan->oldLength = targetLength;
  plan->headLength = kPackHeaderSize + static_cast<int64_t>(entries.size()) * kPackIndexEntrySize;
  plan->savedLength = std::min(plan->headLength, targetLength);
  // A target shorter than the new index grows by the index first.
  plan->dataStart = std::max(targetLength, plan->headLength);
  plan->changes = true;
  if (plan->headLength > kPackMaxStoredFormStart || plan->dataStart > kPackMaxStoredFormStart)
    return false;
  plan->entries.reserve(entries.size());
  int64_t position = plan->dataStart;
  int64_t storedTotal = 0;
  for (const MergeEntry& entry : entries) {
    storedTotal += entry.storedLength;
    // A kept stored form that starts inside the new index would be overwritten by it.
    const bool appended = entry.bytes != nullptr || entry.targetOffset < plan->headLength;
    if (!appended) {
      plan->entries.push_back(InPlacePlan::Placed{entry, entry.targetOffset, false});
      continue;
    }
    // Only a form's start is limited, so the last one may end past the limit.
    if (position > kPackMaxStoredFormStart) return false;
    plan->entries.push_back(InPlacePlan::Placed{entry, static_cast<uint32_t>(position), true});
    if (entry.bytes == nullptr) ++plan->movedEntries;
    position += entry.storedLength;
  }
  plan->newLength = position;
  // Counted from the old end, so a gap before dataStart is included: target 100, head 160 and
  // appended forms of 50 and 30 give newLength 240 and appendBytes 140.
  plan->appendBytes = plan->newLength - targetLength;
  // Kept entries that share a stored form count it twice, hence the floor of 0.
  plan->unusedBytes = std::max<int64_t>(0, plan->newLength - plan->headLength - storedTotal);
  return true;
}
