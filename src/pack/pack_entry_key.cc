/*
 * Computes lookup keys: PackKeyForName converts the name as DataFile does, then goes through
 * PackEntryKey, so both share one hash path.
 */
#include "pack/pack_entry_key.h"

#include "base/data_file.h"
#include "base/paths.h"
#include "base/text_utils.h"

uint32_t PackEntryKey(const char* lookupName) {
  char entryName[kPathBufferSize];
  PackEntryName(entryName, lookupName);
  return PackNameHash(entryName);
}

uint32_t PackKeyForName(const char* name) {
  char converted[DataFile::kNameBufferSize];
  DataFile::LookupName(name, converted);
  return PackEntryKey(converted);
}
