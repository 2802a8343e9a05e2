#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "codec_names.h"
#include "commands.h"
#include "entry_scanner.h"
#include "names_file.h"
#include "open_pack.h"
#include "pack/pack_writer.h"

namespace {

// The bytes of a file of `size` bytes that no span covers (spans may overlap or repeat).
uint64_t Uncovered(std::vector<std::pair<uint64_t, uint64_t>> spans, uint64_t size) {
  std::sort(spans.begin(), spans.end());
  uint64_t covered = 0;
  uint64_t reached = 0;
  for (const auto& [begin, end] : spans) {
    const uint64_t from = std::max(begin, reached);
    const uint64_t to = std::min(end, size);
    if (to > from) covered += to - from;
    reached = std::max(reached, end);
  }
  return size - std::min(covered, size);
}

}  // namespace

int RunList(const ListOptions& options) {
  std::map<uint32_t, std::string> names;
  if (!options.namesFile.empty()) {
    std::vector<std::string> lines;
    std::string error;
    if (!LoadNamesFile(options.namesFile, &lines, &error)) {
      PrintError(options.namesFile, error);
      return kExitFailure;
    }
    for (const std::string& line : lines) names.emplace(PackKeyForName(line.c_str()), line);
  }
  PackFile pack;
  if (!OpenPackForTool(options.pack, &pack)) return kExitFailure;
  int exitCode = kExitSuccess;
  EntryScanner scanner(pack);
  // The header and index, and each stored form: what is left of the file is unused (gaps that a
  // merge in place leaves, say).
  std::vector<std::pair<uint64_t, uint64_t>> used = {
      {0, kPackHeaderSize + uint64_t{pack.EntryCount()} * kPackIndexEntrySize}};
  std::printf("%-8s %10s %10s %10s %6s %6s  %s\n", "key", "offset", "length", "stored", "blocks",
              "raw", "name");
  for (uint32_t i = 0; i < pack.EntryCount(); ++i) {
    const PackIndexEntry entry = pack.IndexEntryAt(i);
    const auto name = names.find(entry.key);
    const char* shown = name != names.end() ? name->second.c_str() : "";
    std::string error;
    if (!scanner.ReadTable(entry, &error)) {
      std::printf("%08X %10u %10u %10s %6u %6s  %s\n", entry.key, entry.offset, entry.length, "?",
                  PackBlockCount(entry.length), "?", shown);
      PrintError(options.pack, "entry " + std::to_string(i) + ": " + error);
      exitCode = kExitFailure;
      continue;
    }
    used.emplace_back(entry.offset, entry.offset + scanner.StoredLength());
    std::printf("%08X %10u %10u %10llu %6u %6u  %s\n", entry.key, entry.offset, entry.length,
                static_cast<unsigned long long>(scanner.StoredLength()), scanner.BlockCount(),
                scanner.RawBlocks(), shown);
  }
  const uint32_t size = pack.FileSize();
  std::printf("%u entries, codec %s (%d), magic %s, %u bytes, %llu unused\n", pack.EntryCount(),
              CodecNameOf(pack.GetCodecType()), pack.GetCodecType(), pack.Magic(), size,
              static_cast<unsigned long long>(Uncovered(std::move(used), size)));
  return exitCode;
}
