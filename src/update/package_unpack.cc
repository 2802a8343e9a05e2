#include "update/package_unpack.h"

#include "update/disk_room.h"
#include "update/folder_name.h"
#include "update/manifest_stage.h"
#include "update/member_pack.h"
#include "update/package_layout.h"
#include "update/relative_name.h"
#include "update/text_list_reader.h"
#include "update/update_journal.h"
#include "update/update_texts.h"

namespace {

constexpr const char* kVersionFile = PackageLayout::kVersionFile;
constexpr const char* kFileList = PackageLayout::kFileList;
constexpr int kMaxMembers = 5;
constexpr size_t kMaxMemberChars = 259;

bool IsSkippedMemberLine(const std::string& line) {
  return line == "." || line == "?" || line == "*";
}

// True when a name of the tool folder leads into the folder where an earlier version of the tool
// kept its journal.
bool IsJournalFolderName(const std::string& toolName) {
  return MayLeadInto(FoldedComponents(toolName),
                     FoldedComponents(UpdateJournal::kLegacyFolderName));
}

}  // namespace

UpdateResult PackageUnpack::Run() {
  InstallContext& c = context_;
  TextListReader versionFile;
  if (!versionFile.Open(c.PackageFile(kVersionFile).c_str())) {
    c.reporter.ShowMessage("%s", update_text::kNoVersionInfo);
    return kNoVersionFile;
  }
  cleanupNames_.push_back(c.package.InTool(kVersionFile));
  int32_t target = -1;
  if (!versionFile.ReadInt(&target)) target = -1;
  versionFile.Close();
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
  cleanupNames_.push_back(c.package.InTool(packageName));
  // Open until the members are out, so that a member cannot take the list's place meanwhile.
  TextListReader fileList;
  if (!fileList.Open(c.PackageFile(kFileList).c_str())) {
    c.reporter.ShowMessage("%s", update_text::kNoFileList);
    return kNoFileList;
  }
  cleanupNames_.push_back(c.package.InTool(kFileList));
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

  std::string line;
  bool cut = false;
  for (int lines = 0; lines < kMaxMembers && fileList->ReadLine(&line, kMaxMemberChars, &cut);
       ++lines) {
    if (line.empty()) break;
    if (IsSkippedMemberLine(line)) continue;
    // A name that would leave the package's folder (by its name or through a linked folder), or
    // reach the journal folder of an earlier version, is refused before anything is taken out.
    if (!IsContainedRelativeName(UpdateFolders::InFolder(line).c_str()) ||
        IsJournalFolderName(c.package.InTool(line)) || !c.package.InTree(line)) {
      c.reporter.ShowMessage(update_text::kMemberNotWritten, line.c_str());
      return kMemberNotWritten;
    }
    names->push_back(line);
    cleanupNames_.push_back(c.package.InTool(line));
    if (cut) break;
  }
  return kUpdateOk;
}
