// Root-file installation: the files listed in "Root_NNNN.pls" are taken out of "Root_NNNN.dat"
// into the game root, each written beside its place and renamed over it only when complete. The
// list is read and the pack checked in full before the first file is written.

#include "base/file_replacement.h"
#include "update/folder_name.h"
#include "update/member_pack.h"
#include "update/package_layout.h"
#include "update/relative_name.h"
#include "update/text_list_reader.h"
#include "update/update_journal.h"
#include "update/update_texts.h"
#include "update/update_worker.h"

namespace {

constexpr int kMaxRootLines = 10000;
constexpr size_t kMaxRootChars = 1022;

// True for the game's own data pack, under any spelling the system takes for it.
bool IsLocalPackName(const std::string& name) {
  const std::vector<std::string> parts = FoldedComponents(name);
  return parts.size() == 1 && parts[0] == "patch.dat";
}

// True when the folder a file would be written into is there: the update makes no folders.
bool FolderOfExists(const std::string& path) {
  const std::string name = LastComponent(path);
  if (name.size() >= path.size()) return true;
  return CurrentEnv()->NameExists(path.substr(0, path.size() - name.size() - 1).c_str());
}

// Streams the entry, decoded block by block, into a replacement of the file at `path`: the old
// file stays as it was unless the whole entry was read and written.
bool InstallEntry(MemberPack& pack, const PackIndexEntry& entry, const char* path) {
  FileReplacement replacement;
  if (!replacement.Create(path)) return false;
  bool written = true;
  const bool decoded = pack.Decode(entry, [&](const uint8_t* plain, uint32_t length) {
    if (written) written = replacement.Write(plain, static_cast<int32_t>(length));
  });
  // Commit clears a read-only attribute of the file in the way.
  return decoded && written && replacement.Commit();
}

}  // namespace

UpdateResult UpdateWorker::PrepareRootFiles(RootFilePlan* plan) {
  char listName[kNameSize];
  const UpdateResult found =
      FindMemberPair(PackageLayout::kRootMembers, listName, plan->dataName, kRootMemberMissing,
                     update_text::kRootMemberMissing, &plan->hasWork);
  if (found != kUpdateOk || !plan->hasWork) return found;
  const char* dataName = plan->dataName;
  TextListReader list;
  if (!list.Open(ToolFile(listName).c_str())) {
    ShowMessage(update_text::kRootListMissing, listName);
    return kRootListUnreadable;
  }

  std::string line;
  bool cut = false;
  for (int lines = 0; lines < kMaxRootLines && list.ReadLine(&line, kMaxRootChars, &cut); ++lines) {
    if (line.empty()) break;
    if (line == ".") continue;
    switch (GameVersions::RaisedBy(line, updateAppName_)) {
      case VersionKind::kAppeVer:
        newAppeVer_ = newVersion_;
        break;
      case VersionKind::kToolVer:
        newToolVer_ = newVersion_;
        break;
      default:
        newRootVer_ = newVersion_;
        break;
    }
    // A name that would leave the game root or reach the update's journal is refused before any
    // file is written. How long a path may be is the system's to say: one it refuses fails when
    // its file is written, and the game root goes back as it was.
    const std::string inRoot = UpdateFolders::InFolder(line);
    if (!IsContainedRelativeName(inRoot.c_str()) ||
        MayLeadInto(FoldedComponents(inRoot), FoldedComponents(UpdateJournal::kFolderName)) ||
        folders_.ReachesToolSubfolder(inRoot, UpdateJournal::kLegacyFolderName)) {
      ShowMessage(update_text::kRootFileNotWritten, dataName, line.c_str());
      return kRootFileNotWritten;
    }
    if (IsLocalPackName(inRoot)) plan->localPackAt = static_cast<int>(plan->names.size());
    plan->names.push_back(line);
    if (cut) break;
  }

  MemberPack pack;
  if (const UpdateResult opened = OpenRootPack(&pack, dataName); opened != kUpdateOk) return opened;
  Env* env = CurrentEnv();
  // Every file must be there, every block of it readable and its folder in the game root before
  // the first one is written. Entries the list does not name are not looked at.
  for (const std::string& name : plan->names) {
    PackIndexEntry entry{};
    if (!pack.Find(name, &entry)) {
      ShowMessage(update_text::kRootEntryMissing, dataName, name.c_str());
      return kRootEntryMissing;
    }
    if (!pack.Decode(entry, nullptr)) {
      ShowMessage(update_text::kPackDamaged, dataName);
      return kRootPackUnreadable;
    }
    const uint32_t size = entry.length;
    plan->sizes.push_back(static_cast<uint64_t>(size));
    plan->bytes += static_cast<uint64_t>(size);
    const std::string path = GameFile(name);
    if (!FolderOfExists(path)) {
      ShowMessage(update_text::kRootFileNotWritten, dataName, name.c_str());
      return kRootFileNotWritten;
    }
    if (std::unique_ptr<PlatformFile> old = env->OpenRead(path.c_str())) {
      const int64_t oldSize = old->Size();
      if (oldSize > 0) plan->replacedBytes += static_cast<uint64_t>(oldSize);
    }
  }
  return kUpdateOk;
}

UpdateResult UpdateWorker::OpenRootPack(MemberPack* pack, const char* dataName) {
  if (!pack->Open(ToolFile(dataName))) {
    ShowMessage(update_text::kRootPackUnreadable, dataName);
    return kRootPackUnreadable;
  }
  return kUpdateOk;
}

UpdateResult UpdateWorker::WriteRootFiles(const RootFilePlan& plan) {
  const char* dataName = plan.dataName;
  const std::vector<std::string>& rootNames = plan.names;
  MemberPack pack;
  if (const UpdateResult opened = OpenRootPack(&pack, dataName); opened != kUpdateOk) return opened;
  // The bar moves from its position (20) by equal steps summed in single precision and added to
  // the base in double, so that the last step may land just below 40 (on 39 for 17 files).
  const float step = rootNames.empty() ? 0.0f : 20.0f / static_cast<float>(rootNames.size());
  const int base = Position();
  float sum = 0.0f;
  for (const std::string& name : rootNames) {
    PackIndexEntry entry{};
    if (!pack.Find(name, &entry)) {
      ShowMessage(update_text::kRootEntryMissing, dataName, name.c_str());
      return kRootEntryMissing;
    }
    // The file in the way is kept aside (and the step recorded) before it is replaced, and the
    // step is marked done once it was.
    const std::string inRoot = UpdateFolders::InFolder(name);
    if ((journal_ != nullptr && !journal_->KeepFile(inRoot.c_str())) ||
        !InstallEntry(pack, entry, GameFile(inRoot).c_str()) ||
        (journal_ != nullptr && !journal_->MarkDone())) {
      ShowMessage(update_text::kRootFileNotWritten, dataName, name.c_str());
      return kRootFileNotWritten;
    }
    sum += step;
    SetProgress(static_cast<int>(base + static_cast<double>(sum)));
  }
  return kUpdateOk;
}
