#include "pack/pack_entry_key.h"

#include "base/data_file.h"
#include "base/paths.h"
#include "base/text_utils.h"

uint32_t PackEntryKey(const char* lookupName) {
  return PackNameHash(PackEntryName(lookupName).c_str());
}

uint32_t PackKeyForName(const char* name) {
  return PackEntryKey(DataFile::PackLookupName(name).c_str());
}
