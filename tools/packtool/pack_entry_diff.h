#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "byte_progress.h"
#include "pack/pack_file.h"
#include "pack/pack_writer.h"

// The entries of two data packs that differ, by key (a pack keeps no names): new in NEW, changed
// (stored forms compared first; when those differ, the decoded contents) and gone from NEW.
// Entries are read one at a time.
struct PackEntryDiff {
  std::vector<uint32_t> added;
  std::vector<uint32_t> changed;
  std::vector<uint32_t> removed;

  bool Empty() const { return added.empty() && changed.empty() && removed.empty(); }
  // With an `update` writer (made for OLD's codec), every new or changed entry is added to it:
  // NEW's stored form when both packs share a codec, else its decoded bytes to be packed again.
  // False with the cause when NEW holds an entry that cannot be read or decoded.
  bool Compare(PackFile& oldPack, PackFile& newPack, PackWriter* update, ByteProgress* progress,
               std::string* error);
};

// The keys as text, "%08X" each, at most `limit` of them and "..." after.
std::string KeyListText(const std::vector<uint32_t>& keys, size_t limit);
