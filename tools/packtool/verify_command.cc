/*
 * Checks a pack by reading the table of each entry and decoding it, in index order. A bad entry is
 * reported and counted but does not stop the run; a single one makes the exit code a failure.
 */
#include <cstdio>

#include "commands.h"
#include "entry_scanner.h"
#include "open_pack.h"

int RunVerify(const std::string& packArg) {
  PackFile pack;
  if (!OpenPackForTool(packArg, &pack)) return kExitFailure;
  EntryScanner scanner(pack);
  uint32_t bad = 0;
  for (uint32_t i = 0; i < pack.EntryCount(); ++i) {
    const PackIndexEntry entry = pack.IndexEntryAt(i);
    std::string error;
    // Decode runs only once ReadTable has succeeded for the same entry.
    if (!scanner.ReadTable(entry, &error) || !scanner.Decode(nullptr, &error)) {
      char key[16];
      std::snprintf(key, sizeof key, "%08X", entry.key);
      PrintError(packArg, "entry " + std::to_string(i) + " (key " + key + "): " + error);
      ++bad;
    }
  }
  std::printf("%u entries checked, %u bad\n", pack.EntryCount(), bad);
  return bad == 0 ? kExitSuccess : kExitFailure;
}
