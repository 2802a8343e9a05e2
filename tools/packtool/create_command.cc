/*
 * Builds a pack from files on the disk. RunCreate checks the codec and magic, collects the entry
 * names, has AddFiles pair each name with its source file, and writes the pack last. An unknown
 * codec or magic answers kExitUsage; later failures answer kExitFailure, each with its cause
 * printed.
 */
#include <cstdio>
#include <cstring>

#include "codec_names.h"
#include "commands.h"
#include "folder_walker.h"
#include "names_file.h"
#include "pack/pack_writer.h"
#include "tool_paths.h"

namespace {

// Adds every named file, read from below `root`, to the writer.
bool AddFiles(PackWriter* writer, const std::string& root, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    std::string source;
    std::string error;
    if (!ToLibraryNameBelow(root, name, &source, &error)) {
      PrintError(name, error);
      return false;
    }
    // The entry keeps the name as listed; the converted name only tells where to read the bytes.
    writer->AddDiskFile(name, source);
  }
  return true;
}

}  // namespace

int RunCreate(const CreateOptions& options) {
  CodecType codec = 0;
  if (!CodecTypeFromName(options.codec, &codec)) {
    PrintError(options.codec, "unknown codec (store, zlib, lzo or lha)");
    return kExitUsage;
  }
  if (options.magic != kPackMagicData && options.magic != kPackMagicUpdate) {
    PrintError(options.magic, "unknown magic (DATAPACK or UpdatePK)");
    return kExitUsage;
  }
  std::vector<std::string> names;
  std::string root = options.folder;
  std::string error;
  // A given folder takes precedence: its files supply the names and it is the root, and the names
  // file and root options are then ignored.
  if (!options.folder.empty()) {
    if (!ListFilesBelow(options.folder, &names, &error)) {
      PrintError(options.folder, error);
      return kExitFailure;
    }
  } else {
    root = options.root;
    if (!LoadNamesFile(options.namesFile, &names, &error)) {
      PrintError(options.namesFile, error);
      return kExitFailure;
    }
  }
  PackWriter writer(codec, options.magic.c_str());
  if (!AddFiles(&writer, root, names)) return kExitFailure;
  std::string pack;
  if (!ToLibraryName(options.pack, &pack, &error)) {
    PrintError(options.pack, error);
    return kExitFailure;
  }
  if (!writer.Write(pack.c_str(), &error)) {
    PrintError(options.pack, error);
    return kExitFailure;
  }
  std::printf("%zu entries written to %s\n", names.size(), options.pack.c_str());
  return kExitSuccess;
}
