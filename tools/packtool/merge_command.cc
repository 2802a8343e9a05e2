#include <cstdio>
#include <string>

#include "base/disk_file.h"
#include "commands.h"
#include "pack/pack_merger.h"
#include "progress_bar.h"
#include "tool_paths.h"

namespace {

bool ReadWholeFile(const std::string& libraryName, std::string* bytes) {
  DiskFile file;
  if (!file.OpenRead(libraryName.c_str())) return false;
  char chunk[1 << 16];
  for (int32_t got; (got = file.Read(chunk, sizeof chunk)) > 0;) bytes->append(chunk, got);
  return true;
}

}  // namespace

int RunMerge(const MergeOptions& options) {
  std::string target;
  std::string update;
  std::string error;
  if (!ToLibraryName(options.target, &target, &error)) {
    PrintError(options.target, error);
    return kExitFailure;
  }
  if (!ToLibraryName(options.update, &update, &error)) {
    PrintError(options.update, error);
    return kExitFailure;
  }
  std::string image;
  if (!ReadWholeFile(update, &image)) {
    PrintError(options.update, "cannot read the file");
    return kExitFailure;
  }
  PackMerger merger;
  ProgressBar bar;
  merger.SetProgressCallback(&ProgressBar::Callback, &bar);
  if (!merger.OpenTarget(SystemPath(target).c_str(), 0)) {
    PrintError(options.target, "cannot open it as a pack");
    return kExitFailure;
  }
  if (!merger.LoadUpdate(reinterpret_cast<const uint8_t*>(image.data()),
                         static_cast<int64_t>(image.size()))) {
    PrintError(options.update,
               "not a usable update pack (damaged, or its codec type differs from the target's)");
    return kExitFailure;
  }
  if (!merger.WriteMerged()) {
    PrintError(options.target, "the merged pack could not be written; the target is unchanged");
    return kExitFailure;
  }
  return kExitSuccess;
}
