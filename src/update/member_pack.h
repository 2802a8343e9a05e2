#pragma once
#include <cstdint>
#include <string>

#include "pack/pack_entry_decoder.h"
#include "pack/pack_file.h"

// A pack the update takes files out of by name: the package itself, and the root files' pack.
// It is opened by its full path and finds an entry by the key of its name alone, so nothing the
// process has set up elsewhere (a file source, a pack list, a work folder) takes part.
class MemberPack {
 public:
  // False when the file is no pack that can be read (or the decoding buffers cannot be had).
  bool Open(const std::string& path);
  // The entry of a name, found as the base library's files always found one: held by the pack,
  // not empty, and its block table inside the pack. False otherwise.
  bool Find(const std::string& name, PackIndexEntry* entry);
  // Decodes every block of the entry in order, each to `sink` (when given): false at the first
  // block that cannot be read or decoded.
  bool Decode(const PackIndexEntry& entry, const PackEntryDecoder::Sink& sink);
  // Writes the entry, decoded, into a new file at the full path `path` (a read-only file there is
  // replaced): true when all of it was written.
  bool Extract(const PackIndexEntry& entry, const std::string& path);

 private:
  PackFile pack_;
  PackEntryDecoder decoder_;
};
