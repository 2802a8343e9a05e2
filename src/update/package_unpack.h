#pragma once
#include <string>
#include <vector>

#include "update/install_context.h"
#include "update/update_result.h"

class ManifestStage;
class TextListReader;

// Takes a package apart: reads its version file (the context's target), checks that it follows
// the installed version, and takes the members its file list names out of the package pack into
// the package's folder, after checking every name and the room they take. The package's manifest
// is read while the pack is known to be there.
class PackageUnpack {
 public:
  // Each must outlive the unpack. Every file of the package met on the way is added, by its name in
  // the tool folder, whether the unpack succeeds or not: the package's own to `packageFiles`, the
  // members to `memberNames`.
  PackageUnpack(InstallContext* context, ManifestStage* manifest,
                std::vector<std::string>* packageFiles, std::vector<std::string>* memberNames)
      : context_(*context),
        manifest_(*manifest),
        packageFiles_(*packageFiles),
        memberNames_(*memberNames) {}

  // kUpdateOk once every member is out, or the code after reporting.
  UpdateResult Run();

 private:
  // The member names of the file list, each checked; kUpdateOk or the code after reporting.
  UpdateResult ReadMemberNames(TextListReader* fileList, std::vector<std::string>* names);

  InstallContext& context_;
  ManifestStage& manifest_;
  std::vector<std::string>& packageFiles_;
  std::vector<std::string>& memberNames_;
};
