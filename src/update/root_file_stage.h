#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "update/install_context.h"
#include "update/stage_members.h"
#include "update/update_result.h"

class MemberPack;

// Root-file installation: the files listed in "Root_NNNN.pls" are taken out of "Root_NNNN.dat"
// into the game root, each written beside its place and renamed over it only when complete. The
// list is read and the pack checked in full before the first file is written.
class RootFileStage {
 public:
  // The context must outlive the stage.
  explicit RootFileStage(InstallContext* context) : context_(*context) {}

  // Before the first change: reads the list, checks every file is in the pack and decodes and that
  // its folder is there, and raises the target's versions the files bring. kUpdateOk (also when
  // the package has no root files), or the stage's code after reporting.
  UpdateResult Prepare();
  // Installs the files, each recorded in the context's journal first, moving the bar from its
  // position towards 40.
  UpdateResult Write();

  // Whether the package brings root files; after Prepare.
  bool hasWork() const { return members_.present; }
  const std::vector<std::string>& names() const { return names_; }
  // The files' plain sizes together, and the sizes of the game files they replace.
  uint64_t bytes() const { return bytes_; }
  uint64_t replacedBytes() const { return replacedBytes_; }
  // Whether the files bring "Patch.dat", and the plain size of the last one they bring.
  bool bringsLocalPack() const { return localPackAt_ >= 0; }
  uint64_t localPackSize() const { return sizes_[static_cast<size_t>(localPackAt_)]; }

 private:
  UpdateResult OpenPack(MemberPack* pack);

  InstallContext& context_;
  StageMembers members_;
  std::vector<std::string> names_;
  std::vector<uint64_t> sizes_;  // each file's plain size
  uint64_t bytes_ = 0;
  uint64_t replacedBytes_ = 0;
  int localPackAt_ = -1;  // the position in names_ of the last "Patch.dat", or -1
};
