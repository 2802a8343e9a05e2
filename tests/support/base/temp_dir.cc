/*
 * Points the base library at the scratch folder, which ScratchDir's constructor has already made
 * current.
 */
#include "support/base/temp_dir.h"

#include "base/file_source.h"
#include "base/paths.h"

TempDir::TempDir() {
  ChangeRootPath(".");
  ChangeWorkFolder("\\");
  SelectFileSource(kDiskThenPack);
}
