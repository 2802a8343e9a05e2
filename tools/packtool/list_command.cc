/*
 * Prints a line for each entry of a pack and a summary. An entry is known by its key, so the lines
 * of an optional names file are first turned into keys, and an entry without a match is shown with
 * no name. Block tables are read but no block is decoded, so damage inside a block goes unnoticed
 * here.
 */
#include <cstdio>
#include <map>

#include "codec_names.h"
#include "commands.h"
#include "entry_scanner.h"
#include "names_file.h"
#include "open_pack.h"
#include "pack/pack_writer.h"

int RunList(const ListOptions& options) {
  std::map<uint32_t, std::string> names;
  if (!options.namesFile.empty()) {
    std::vector<std::string> lines;
    std::string error;
    if (!LoadNamesFile(options.namesFile, &lines, &error)) {
      PrintError(options.namesFile, error);
      return kExitFailure;
    }
    // emplace keeps the first of two names with the same key.
    for (const std::string& line : lines) names.emplace(PackKeyForName(line.c_str()), line);
  }
  PackFile pack;
  if (!OpenPackForTool(options.pack, &pack)) return kExitFailure;
  int exitCode = kExitSuccess;
  // One scanner serves the whole listing; each ReadTable replaces the table before it.
  EntryScanner scanner(pack);
  std::printf("%-8s %10s %10s %10s %6s %6s  %s\n", "key", "offset", "length", "stored", "blocks",
              "raw", "name");
  for (uint32_t i = 0; i < pack.EntryCount(); ++i) {
    const PackIndexEntry entry = pack.IndexEntryAt(i);
    const auto name = names.find(entry.key);
    const char* shown = name != names.end() ? name->second.c_str() : "";
    std::string error;
    if (!scanner.ReadTable(entry, &error)) {
      // Without a table the block count comes from the length alone; stored size and raw count
      // stay unknown.
      std::printf("%08X %10u %10u %10s %6u %6s  %s\n", entry.key, entry.offset, entry.length, "?",
                  PackBlockCount(entry.length), "?", shown);
      PrintError(options.pack, "entry " + std::to_string(i) + ": " + error);
      exitCode = kExitFailure;
      continue;
    }
    // The cast matches %llu, as uint64_t is unsigned long on some systems.
    std::printf("%08X %10u %10u %10llu %6u %6u  %s\n", entry.key, entry.offset, entry.length,
                static_cast<unsigned long long>(scanner.StoredLength()), scanner.BlockCount(),
                scanner.RawBlocks(), shown);
  }
  std::printf("%u entries, codec %s (%d), magic %s, %u bytes\n", pack.EntryCount(),
              CodecNameOf(pack.GetCodecType()), pack.GetCodecType(), pack.Magic(), pack.FileSize());
  return exitCode;
}
