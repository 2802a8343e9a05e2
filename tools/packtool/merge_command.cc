#include <cstdio>
#include <string>

#include "base/disk_file.h"
#include "base/mem_block.h"
#include "commands.h"
#include "pack/pack_merger.h"
#include "progress_bar.h"
#include "tool_paths.h"

namespace {

// The whole file in one block from the memory manager, whose large blocks are cheap to fill.
// An empty file gives an empty block.
bool ReadWholeFile(const std::string& libraryName, MemBlock* bytes) {
  DiskFile file;
  if (!file.OpenRead(libraryName.c_str())) return false;
  const int32_t size = file.Size();
  if (size < 0) return false;
  // An empty file leaves the block as it was constructed and still counts as read; whether it is a
  // usable pack is left to LoadUpdate.
  if (size == 0) return true;
  return bytes->Resize(size) != nullptr && file.Read(bytes->Data(), size) == size;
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
  MemBlock image;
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
  if (!merger.LoadUpdate(image.Data(), image.Size())) {
    PrintError(options.update, "not a usable update pack (damaged, or too large for one pack)");
    return kExitFailure;
  }
  // The merged pack reads the copied blocks with the target's codec.
  if (!merger.UpdateDecodesInTarget()) {
    PrintError(options.update, "its blocks do not decode with the target's codec; nothing merged");
    return kExitFailure;
  }
  if (!merger.WriteMerged()) {
    PrintError(options.target, "the merged pack could not be written; the target is unchanged");
    return kExitFailure;
  }
  return kExitSuccess;
}
