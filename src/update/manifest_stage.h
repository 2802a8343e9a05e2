#pragma once
#include <memory>
#include <string>
#include <vector>

#include "update/install_context.h"
#include "update/update_result.h"

class ManifestCheck;
class UpdateManifest;

// The package's manifest: what the update installs, as size and SHA-256 of every root file and
// of every entry it brings into "Patch.dat". It is matched against the package before the first
// change and against the game root after each stage, before the journal commits.
class ManifestStage {
 public:
  // The context must outlive the stage; Load sets its manifest.
  explicit ManifestStage(InstallContext* context);
  ~ManifestStage();

  // The manifest, when the package brings one (its member of the target version): read whole.
  // kUpdateOk without one; a manifest that cannot be read, or is not of this update, refuses the
  // package.
  UpdateResult Load();
  // Before the first change: the manifest must name exactly the root files (`rootNames`) and the
  // update pack's entries (of the package's member `packData`; empty without one) the package
  // brings.
  UpdateResult Match(const std::vector<std::string>& rootNames, const std::string& packData);
  // After their stage has written them: each installed root file, and each entry of the new
  // "Patch.dat" the manifest names, must be what the manifest says.
  UpdateResult CheckRootFiles();
  UpdateResult CheckLocalPack();

 private:
  // The installed game against the manifest, with the game root's files.
  ManifestCheck GameCheck() const;

  InstallContext& context_;
  std::unique_ptr<UpdateManifest> manifest_;  // null when the package brings none
};
