#pragma once
#include "support/platform/scratch_dir.h"

// A scratch folder that is the current directory for the fixture's lifetime, with the base
// library's folders set as the update job sets them (RootPath ".", empty WorkFolder) and the
// file source back at its start value.
class TempDir : public ScratchDir {
 public:
  TempDir();
};
