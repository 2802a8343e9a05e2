#include "update/package_unpack.h"

#include "update/disk_room.h"
#include "update/manifest_stage.h"
#include "update/member_list.h"
#include "update/member_pack.h"
#include "update/package_layout.h"
#include "update/text_list_reader.h"
#include "update/update_texts.h"

namespace {

constexpr const char* kVersionFile = PackageLayout::kVersionFile;
constexpr const char* kFileList = PackageLayout::kFileList;

}  // namespace

UpdateResult PackageUnpack::Run() {
  InstallContext& c = context_;
  int32_t target = -1;
  if (!c.package.ReadTarget(&target)) {
    c.reporter.ShowMessage("%s", update_text::kNoVersionInfo);
    return kNoVersionFile;
  }
  packageFiles_.push_back(c.package.InTool(kVersionFile));
  c.target.version = target;
  if (target < 1) {
    c.reporter.ShowMessage("%s", update_text::kNoVersionInfo);
    return kNoTargetVersion;
  }
  // A package for the installed version itself may be applied again. (The sum cannot overflow:
  // the target is at least 1.)
  const int32_t installed = c.installed.version;
  if (target != installed && target - 1 != installed) {
    c.reporter.ShowMessage(update_text::kVersionMismatch, installed);
    return kVersionMismatch;
  }
  const std::string packageName = PackageLayout::PackageName(target);
  if (!c.package.Has(packageName)) {
    c.reporter.ShowMessage("%s", update_text::kNoPackageData);
    return kNoPackage;
  }
  packageFiles_.push_back(c.package.InTool(packageName));
  // Open until the members are out, so that a member cannot take the list's place meanwhile.
  TextListReader fileList;
  if (!fileList.Open(c.PackageFile(kFileList).c_str())) {
    c.reporter.ShowMessage("%s", update_text::kNoFileList);
    return kNoFileList;
  }
  packageFiles_.push_back(c.package.InTool(kFileList));
  std::vector<std::string> memberNames;
  if (const UpdateResult code = ReadMemberNames(&fileList, &memberNames); code != kUpdateOk)
    return code;

  MemberPack package;
  if (!package.Open(c.PackageFile(packageName))) {
    c.reporter.ShowMessage("%s", update_text::kNoFileList);
    return kPackageNotAPack;
  }
  if (const UpdateResult code = manifest_.Load(); code != kUpdateOk) return code;
  std::vector<PackIndexEntry> members;
  uint64_t memberBytes = 0;
  for (const std::string& name : memberNames) {
    PackIndexEntry entry{};
    if (!package.Find(name, &entry)) {
      c.reporter.ShowMessage(update_text::kMemberMissing, name.c_str());
      return kMemberMissing;
    }
    members.push_back(entry);
    memberBytes += entry.length;
  }
  DiskRoom room(&c.reporter);
  const std::string folder = c.package.Path();
  if (!room.HasRoom(folder, memberBytes)) return kMemberNotWritten;
  for (size_t i = 0; i < memberNames.size(); ++i) {
    const std::string& name = memberNames[i];
    if (!package.Extract(members[i], c.PackageFile(name))) {
      // A disk that filled up says so, with the sizes.
      if (!room.HasRoom(folder, members[i].length)) return kMemberNotWritten;
      c.reporter.ShowMessage(update_text::kMemberNotWritten, name.c_str());
      return kMemberNotWritten;
    }
  }
  c.reporter.ShowStatus("%s", update_text::kWritingLocal);
  c.reporter.SetProgress(20);
  return kUpdateOk;
}

UpdateResult PackageUnpack::ReadMemberNames(TextListReader* fileList,
                                            std::vector<std::string>* names) {
  InstallContext& c = context_;
  c.reporter.ShowStatus("%s", update_text::kUnpacking);
  c.reporter.SetProgress(10);
  c.reporter.Sleep(1000);
  // A name that would leave the package's folder is refused before anything is taken out.
  std::string refused;
  const bool read = MemberList::Read(fileList, c.package, names, &refused);
  for (const std::string& name : *names) memberNames_.push_back(c.package.InTool(name));
  if (!read) {
    c.reporter.ShowMessage(update_text::kMemberNotWritten, refused.c_str());
    return kMemberNotWritten;
  }
  return kUpdateOk;
}
