/*
 * Holds one global pointer to the installed source without owning it, so a source has to be
 * removed before it is destroyed.
 */
#include "base/pack_entry_source.h"

namespace {
PackEntrySource* g_packEntrySource = nullptr;
}

PackEntrySource* CurrentPackEntrySource() { return g_packEntrySource; }

void InstallPackEntrySource(PackEntrySource* source) { g_packEntrySource = source; }

void RemovePackEntrySource(PackEntrySource* source) {
  if (g_packEntrySource == source) g_packEntrySource = nullptr;
}
