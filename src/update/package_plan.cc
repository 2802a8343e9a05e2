#include "update/package_plan.h"

#include <algorithm>

#include "platform/env.h"
#include "update/package_layout.h"
#include "update/update_journal.h"
#include "update/update_texts.h"

namespace {

// A folder holds a package when its version file is there. One that is there but cannot be
// opened still counts: the plan then refuses the package rather than leave it out unseen.
bool HoldsPackage(const PackageFolder& folder) {
  return folder.Has(PackageLayout::kVersionFile) ||
         CurrentEnv()->KindOf(folder.File(PackageLayout::kVersionFile).c_str()) != NameKind::kNone;
}

}  // namespace

PackagePlan::PackagePlan(const UpdateFolders& folders) : folders_(folders) {
  std::vector<std::string> names;
  if (!CurrentEnv()->ListFolder(folders.toolFolder().c_str(), &names)) return;
  std::sort(names.begin(), names.end());
  std::vector<Package> unexamined;
  for (const std::string& name : names) {
    // Never the record of an earlier version of the tool.
    if (name == UpdateJournal::kLegacyFolderName) continue;
    const NameKind kind = CurrentEnv()->KindOf(folders.ToolFile(name).c_str());
    if (kind == NameKind::kNone) {
      unexamined.push_back(Package{PackageFolder(folders, name), -1, name, false});
      continue;
    }
    // A real folder only, never one reached through a link.
    if (kind != NameKind::kFolder) continue;
    PackageFolder folder(folders, name);
    if (HoldsPackage(folder)) found_.push_back(Package{folder, -1, name});
  }
  if (found_.empty()) return;
  // Beside packages in folders, a name just listed that cannot be examined may be one more: it is
  // refused, never left out.
  found_.insert(found_.end(), unexamined.begin(), unexamined.end());
  PackageFolder loose(folders);
  if (HoldsPackage(loose)) found_.push_back(Package{loose, -1, PackageLayout::kVersionFile});
}

UpdateResult PackagePlan::Plan(int32_t installed, UpdateReporter* reporter) {
  toApply_.clear();
  skipped_.clear();
  std::vector<Package> packages = found_;
  for (Package& package : packages) {
    if (!package.examined || !package.folder.ReadTarget(&package.target) || package.target < 1) {
      reporter->ShowMessage(update_text::kChainNoVersion, package.label.c_str());
      return kNoTargetVersion;
    }
    if (package.folder.subfolder().empty())
      package.label = PackageLayout::PackageName(package.target);
  }
  std::stable_sort(packages.begin(), packages.end(),
                   [](const Package& a, const Package& b) { return a.target < b.target; });
  for (size_t i = 1; i < packages.size(); ++i) {
    if (packages[i].target == packages[i - 1].target) {
      reporter->ShowMessage(update_text::kChainDuplicate, packages[i - 1].label.c_str(),
                            packages[i].label.c_str(), packages[i].target);
      return kPackageDuplicate;
    }
  }
  int32_t next = installed;
  for (Package& package : packages) {
    if (package.target <= installed) {
      reporter->ShowStatus(update_text::kChainSkipped, package.label.c_str(), package.target);
      skipped_.push_back(std::move(package));
      continue;
    }
    // The targets are distinct and above `installed`, so `next` stays below INT32_MAX.
    if (package.target != next + 1) {
      reporter->ShowMessage(update_text::kChainGap, next + 1);
      toApply_.clear();
      skipped_.clear();
      return kPackageGap;
    }
    next = package.target;
    toApply_.push_back(std::move(package));
  }
  return kUpdateOk;
}
