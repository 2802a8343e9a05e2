// The update proper: the package in the tool's folder is checked, its members are taken out, and
// the two installation stages run.
#include <cstdio>

#include "update/folder_name.h"
#include "update/member_pack.h"
#include "update/package_layout.h"
#include "update/relative_name.h"
#include "update/text_list_reader.h"
#include "update/update_journal.h"
#include "update/update_texts.h"
#include "update/update_worker.h"

namespace {

constexpr const char* kVersionFile = PackageLayout::kVersionFile;
constexpr const char* kFileList = PackageLayout::kFileList;
constexpr size_t kMaxMemberChars = 259;

bool IsSkippedMemberLine(const std::string& line) {
  return line == "." || line == "?" || line == "*";
}

// True when a name of the tool folder leads into the journal's folder.
bool IsJournalFolderName(const std::string& name) {
  return MayLeadInto(FoldedComponents(name), FoldedComponents(UpdateJournal::kLegacyFolderName));
}

}  // namespace

UpdateResult UpdateWorker::UnpackPackage() {
  // Declared in this order so that every return closes the package and then the file list.
  TextListReader fileList;
  TextListReader versionFile;
  if (!versionFile.Open(ToolFile(kVersionFile).c_str())) {
    ShowMessage("%s", update_text::kNoVersionInfo);
    return kNoVersionFile;
  }
  cleanupNames_.emplace_back(kVersionFile);
  newVersion_ = -1;
  int32_t version = -1;
  if (versionFile.ReadInt(&version)) newVersion_ = version;
  versionFile.Close();
  if (newVersion_ < 1) {
    ShowMessage("%s", update_text::kNoVersionInfo);
    return kNoTargetVersion;
  }
  // A package for the installed version itself may be applied again. (The sum cannot overflow:
  // newVersion_ is at least 1.)
  if (newVersion_ != currentVersion_ && newVersion_ - 1 != currentVersion_) {
    ShowMessage(update_text::kVersionMismatch, currentVersion_);
    return kVersionMismatch;
  }
  const std::string packageName = PackageLayout::PackageName(newVersion_);
  const std::string packagePath = ToolFile(packageName);
  if (!FileExists(packagePath.c_str())) {
    ShowMessage("%s", update_text::kNoPackageData);
    return kNoPackage;
  }
  cleanupNames_.emplace_back(packageName);
  if (!fileList.Open(ToolFile(kFileList).c_str())) {
    ShowMessage("%s", update_text::kNoFileList);
    return kNoFileList;
  }
  cleanupNames_.emplace_back(kFileList);
  ShowStatus("%s", update_text::kUnpacking);
  SetProgress(10);
  Sleep(1000);

  std::vector<std::string> memberNames;
  std::string line;
  bool cut = false;
  for (int lines = 0; lines < kMaxMembers && fileList.ReadLine(&line, kMaxMemberChars, &cut);
       ++lines) {
    if (line.empty()) break;
    if (IsSkippedMemberLine(line)) continue;
    // A name that would leave the tool's folder (by its name or through a linked folder), or reach
    // the update's journal, is refused before anything is taken out.
    if (!IsContainedRelativeName(UpdateFolders::InFolder(line).c_str()) ||
        IsJournalFolderName(line) || !folders_.InToolTree(line)) {
      ShowMessage(update_text::kMemberNotWritten, line.c_str());
      return kMemberNotWritten;
    }
    memberNames.push_back(line);
    cleanupNames_.push_back(line);
    if (cut) break;
  }

  MemberPack package;
  if (!package.Open(packagePath)) {
    ShowMessage("%s", update_text::kNoFileList);
    return kPackageNotAPack;
  }
  if (const UpdateResult code = LoadManifest(); code != kUpdateOk) return code;
  std::vector<PackIndexEntry> members;
  uint64_t memberBytes = 0;
  for (const std::string& name : memberNames) {
    PackIndexEntry entry{};
    if (!package.Find(name, &entry)) {
      ShowMessage(update_text::kMemberMissing, name.c_str());
      return kMemberMissing;
    }
    members.push_back(entry);
    memberBytes += entry.length;
  }
  if (!HasRoom(toolFolder_, memberBytes)) return kMemberNotWritten;
  for (size_t i = 0; i < memberNames.size(); ++i) {
    const std::string& name = memberNames[i];
    if (!package.Extract(members[i], ToolFile(name))) {
      // A disk that filled up says so, with the sizes.
      if (!HasRoom(toolFolder_, members[i].length)) return kMemberNotWritten;
      ShowMessage(update_text::kMemberNotWritten, name.c_str());
      return kMemberNotWritten;
    }
  }
  ShowStatus("%s", update_text::kWritingLocal);
  SetProgress(20);
  return InstallPackage();
}
