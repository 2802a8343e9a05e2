/*
 * Writes named entries of a pack to files below an output folder. RunExtract collects the names in
 * one list, opens the pack once and hands each name to ExtractOne, which checks the name, finds
 * the entry by key, decodes it whole in memory and then writes it. A name that fails is reported
 * and turns the exit code into a failure, but the names after it are still tried.
 */
#include <cstdio>

#include "base/disk_file.h"
#include "commands.h"
#include "entry_scanner.h"
#include "names_file.h"
#include "open_pack.h"
#include "pack/pack_writer.h"
#include "platform/native_names.h"
#include "tool_paths.h"

namespace {

// A name may only lead downwards from the output folder.
bool IsSafeRelativeName(const std::string& name) {
  // A leading separator would make the name start at a root instead of the output folder.
  if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
  // Catches drive prefixes, both "C:\x" and "C:x".
  if (name.size() >= 2 && name[1] == ':') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    // Only a whole part equal to ".." is refused: "a\..\b" fails at its second part, while "a\..b"
    // passes.
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}

bool WriteWholeFile(const std::string& libraryName, const std::string& bytes) {
  MakeParentFolders(libraryName);
  DiskFile file;
  if (!file.Create(libraryName.c_str())) return false;
  const auto n = static_cast<int32_t>(bytes.size());
  // A short write and a failed flush both count as failure.
  return file.Write(bytes.data(), n) == n && file.Flush();
}

bool ExtractOne(PackFile& pack, const ExtractOptions& options, const std::string& name) {
  if (!IsSafeRelativeName(name)) {
    PrintError(name, "refused: not a relative name below the output folder");
    return false;
  }
  PackIndexEntry entry;
  if (!pack.FindKey(PackKeyForName(name.c_str()), &entry)) {
    PrintError(options.pack, "no entry named '" + name + "'");
    return false;
  }
  std::string error;
  std::string plain;
  EntryScanner scanner(pack);
  // Decoding ends before the output file is created, so a damaged entry leaves no half-written
  // file and does not touch one already there.
  if (!scanner.ReadTable(entry, &error) || !scanner.Decode(&plain, &error)) {
    PrintError(options.pack, "entry '" + name + "': " + error);
    return false;
  }
  std::string output;
  if (!ToLibraryNameBelow(options.outputFolder, name, &output, &error)) {
    PrintError(name, error);
    return false;
  }
  if (!WriteWholeFile(output, plain)) {
    PrintError(SystemPath(output), "cannot write the file");
    return false;
  }
  // Standard output thus lists just the names whose files were written.
  std::printf("%s\n", name.c_str());
  return true;
}

}  // namespace

int RunExtract(const ExtractOptions& options) {
  // Names on the command line are in its encoding; a names file holds the system's bytes.
  std::vector<std::string> names;
  for (const std::string& name : options.names) names.push_back(SystemNameFromNative(name));
  if (!options.namesFile.empty()) {
    std::string error;
    if (!LoadNamesFile(options.namesFile, &names, &error)) {
      PrintError(options.namesFile, error);
      return kExitFailure;
    }
  }
  PackFile pack;
  if (!OpenPackForTool(options.pack, &pack)) return kExitFailure;
  int exitCode = kExitSuccess;
  for (const std::string& name : names) {
    if (!ExtractOne(pack, options, name)) exitCode = kExitFailure;
  }
  return exitCode;
}
