#pragma once
#include <string>

#include "update/install_context.h"
#include "update/update_result.h"

// The two members of an installation stage of the package's target version (a list and a pack,
// see PackageLayout::ListMember and DataMember) and whether the package brings them.
struct StageMembers {
  // Names both members of `stage` and looks them up in the package's folder. When only one of
  // them is there, reports `missingText` and answers `missingCode`; otherwise kUpdateOk, with
  // `present` telling whether both are.
  UpdateResult Find(const InstallContext& context, const char* stage, UpdateResult missingCode,
                    const char* missingText);

  std::string list;
  std::string data;
  bool present = false;
};
