/*
 * Turns names into pack index keys, either through PackEntryName or from the name alone.
 */
#include "pack/pack_entry_key.h"

#include <string>

#include "base/data_file.h"
#include "base/paths.h"
#include "base/text_utils.h"

uint32_t PackEntryKey(const char* lookupName) {
  return PackNameHash(PackEntryName(lookupName).c_str());
}

uint32_t PackKeyForName(const char* name) {
  return PackEntryKey(DataFile::PackLookupName(name).c_str());
}

uint32_t PackKeyOfName(const char* name) {
  std::string entry = DataFile::PackLookupName(name);
  // Only one leading backslash goes; a second would be hashed with the name.
  if (!entry.empty() && entry[0] == '\\') entry.erase(0, 1);
  TextToLower(entry.data());
  return PackNameHash(entry.c_str());
}
