#include "update/package_run.h"

#include "update/installed_versions.h"
#include "update/member_list.h"
#include "update/package_installation.h"
#include "update/package_layout.h"
#include "update/text_list_reader.h"
#include "update/update_texts.h"

UpdateResult PackageRun::Run(const PackagePlan& plan, const GameVersions& installed,
                             const std::string& updaterName) {
  reached_ = installed.version;
  for (const PackagePlan::Package& package : plan.skipped()) AddSkipped(package);
  GameVersions game = installed;
  std::string updater = updaterName;
  const std::vector<PackagePlan::Package>& packages = plan.toApply();
  for (size_t i = 0; i < packages.size(); ++i) {
    const PackagePlan::Package& package = packages[i];
    reporter_.SetProgress(0);
    reporter_.ShowStatus(update_text::kChainPackage, static_cast<int>(i + 1),
                         static_cast<int>(packages.size()), package.target);
    reporter_.Sleep(1000);
    PackageInstallation installation(folders_, package.folder, &reporter_, game, updater);
    const UpdateResult code = installation.Run();
    const bool journalFinished = installation.Close(code == kUpdateOk);
    if (code != kUpdateOk) {
      // The package stays for another run; only what was taken out of it goes.
      failed_ = &package;
      cleanupNames_.insert(cleanupNames_.end(), installation.memberNames().begin(),
                           installation.memberNames().end());
      return code;
    }
    const std::vector<std::string> names = installation.cleanupNames();
    cleanupNames_.insert(cleanupNames_.end(), names.begin(), names.end());
    AddFolder(package);
    reached_ = package.target;
    if (i + 1 < packages.size() && !journalFinished) {
      // The committed journal could not be removed whole: the next package's journal would take
      // its place and leave what it kept in the game root. The next start removes it, and the
      // packages left are applied then.
      failed_ = &packages[i + 1];
      return kVersionCheckFailed;
    }
    // The next package starts from the game as this one left it: its root files may have brought
    // another "Update.Ini".
    if (i + 1 < packages.size()) {
      if (InstalledVersions(folders_, &reporter_).Read(&game, &updater) != kUpdateOk) {
        failed_ = &packages[i + 1];
        return kVersionCheckFailed;
      }
    }
  }
  return kUpdateOk;
}

void PackageRun::AddSkipped(const PackagePlan::Package& package) {
  const PackageFolder& folder = package.folder;
  cleanupNames_.push_back(folder.InTool(PackageLayout::kVersionFile));
  cleanupNames_.push_back(folder.InTool(PackageLayout::PackageName(package.target)));
  cleanupNames_.push_back(folder.InTool(PackageLayout::kFileList));
  // Members an earlier run took out and did not remove (it was stopped after the commit).
  TextListReader list;
  if (list.Open(folder.File(PackageLayout::kFileList).c_str())) {
    std::vector<std::string> members;
    std::string refused;
    MemberList::Read(&list, folder, &members, &refused);
    for (const std::string& member : members) cleanupNames_.push_back(folder.InTool(member));
  }
  AddFolder(package);
}

void PackageRun::AddFolder(const PackagePlan::Package& package) {
  if (!package.folder.subfolder().empty()) cleanupFolders_.push_back(package.folder.subfolder());
}
