#pragma once
#include <cstdint>
#include <vector>

#include "pack/merge_entry.h"

// What a merge in place does to its target, worked out before a byte is written. The stored forms
// of the update's entries, and of kept entries that the grown header and index would cover, go
// after the end of the old file, back to back in key order; then header and index are written
// at offset 0, sorted by key. Nothing else is overwritten: bytes 0 .. savedLength are all an
// undo writes back before it cuts the file to oldLength. Old stored forms of replaced entries,
// and any gap the target had, stay as unused bytes.
struct InPlacePlan {
  struct Placed {
    MergeEntry entry;
    uint32_t offset;  // where its stored form lies after the merge
    bool appended;    // written after the old end (else it stays where it is)
  };

  bool changes = false;  // false: the update brings nothing, the target stays as it is
  int64_t oldLength = 0;
  int64_t savedLength = 0;  // bytes from offset 0 that the new header and index overwrite
  int64_t headLength = 0;   // the new header and index
  int64_t dataStart = 0;    // where the appended stored forms begin: the old end, or past the index
  int64_t appendBytes = 0;  // what the file grows by
  int64_t newLength = 0;
  int64_t unusedBytes = 0;  // bytes of the result that no header, index or stored form uses
  uint32_t movedEntries = 0;
  int32_t linkCount = -1;       // names of the target (-1: the system will not tell)
  std::vector<Placed> entries;  // in key order
};

// Lays out the merge of `entries` (in key order) into a target of `targetLength` bytes. False,
// with the plan unusable, when a stored form would start beyond the readers' signed 32-bit reach.
bool LayOutInPlace(const std::vector<MergeEntry>& entries, int64_t targetLength, InPlacePlan* plan);
