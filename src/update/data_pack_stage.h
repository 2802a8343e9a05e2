#pragma once
#include <cstdint>
#include <string>

#include "base/mem_block.h"
#include "pack/in_place_plan.h"
#include "pack/pack_merger.h"
#include "update/install_context.h"
#include "update/merge_mode_choice.h"
#include "update/stage_members.h"
#include "update/update_result.h"

// The data-pack stage: the package's update pack ("Patch_NNNN.dat") is merged into the game's
// "Patch.dat". Everything the merge needs is checked before the first change: the image is read
// whole and must be a pack whose blocks decode with the target's codec, and the target must be
// whole.
class DataPackStage {
 public:
  // The context must outlive the stage.
  explicit DataPackStage(InstallContext* context);

  // Before the first change. With `targetShipped` (the root files bring "Patch.dat") only the
  // image's form is checked here; PrepareShippedTarget checks the rest once that "Patch.dat" is in
  // place. kUpdateOk (also when the package brings no update pack), or the stage's code after
  // reporting.
  UpdateResult Prepare(bool targetShipped);
  UpdateResult PrepareShippedTarget();
  // Once the target is checked, and before the first change: how the merge writes "Patch.dat",
  // given the room on its disk, what the full rewrite needs (`fullRewriteBytes`) and what both
  // ways need besides the pack (`extraBytes`: the root files and the margin). The merge goes in
  // place only where a journal will record it (`journaled`). kNoRoom leaves the full rewrite's
  // need to be reported.
  MergeModeChoice::Mode ChooseMode(int64_t freeSpace, int64_t fullRewriteBytes, int64_t extraBytes,
                                   bool journaled);
  // The room the merge in place needs beyond `extraBytes`: what the file grows by and the saved
  // region; after ChooseMode.
  uint64_t inPlaceBytes() const;
  // Merges the update into "Patch.dat", recorded in the context's journal first; the bar moves
  // from 40 towards the end.
  UpdateResult Write();

  // Whether the package brings an update pack; after Prepare.
  bool hasWork() const { return members_.present; }
  const std::string& dataName() const { return members_.data; }
  int64_t imageSize() const { return imageSize_; }
  // The size of the "Patch.dat" the update is merged into, once it is checked.
  uint64_t targetBytes() const { return targetBytes_; }

 private:
  UpdateResult OpenTarget();
  // Hands the merger the update and checks that it decodes in the target and the target is whole.
  UpdateResult LoadUpdate();
  static void ProgressThunk(void* context, uint32_t done, uint32_t total);
  void OnProgress(int32_t done, int32_t total);

  InstallContext& context_;
  StageMembers members_;
  PackMerger merger_;
  MemBlock image_;
  int64_t imageSize_ = 0;
  uint64_t targetBytes_ = 0;
  MergeModeChoice::Mode mode_ = MergeModeChoice::Mode::kFullRewrite;
  InPlacePlan plan_;
};
