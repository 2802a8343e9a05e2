#include <string>

#include "commands.h"
#include "pack/pack_merger.h"
#include "progress_bar.h"
#include "tool_paths.h"

int RunCompact(const std::string& pack) {
  std::string target;
  std::string error;
  if (!ToLibraryName(pack, &target, &error)) {
    PrintError(pack, error);
    return kExitFailure;
  }
  // The merger writes the layout of a merge with nothing to add: the bytes a full merge gives.
  PackMerger merger;
  ProgressBar bar;
  merger.SetProgressCallback(&ProgressBar::Callback, &bar);
  if (!merger.OpenTarget(SystemPath(target).c_str(), 0)) {
    PrintError(pack, "cannot open it as a pack");
    return kExitFailure;
  }
  if (!merger.CheckTarget()) {
    PrintError(pack, "an entry lies outside the file; nothing written");
    return kExitFailure;
  }
  if (!merger.WriteCompacted()) {
    PrintError(pack, "the compacted pack could not be written; the pack is unchanged");
    return kExitFailure;
  }
  return kExitSuccess;
}
