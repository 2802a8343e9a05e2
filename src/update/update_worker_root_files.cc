// Root-file installation: the files listed in "Root_NNNN.pls" are taken out of "Root_NNNN.dat"
// into the game root, each written beside its place and renamed over it only when complete. The
// list is read and the pack checked in full before the first file is written.

#include "base/data_file.h"
#include "base/file_replacement.h"
#include "base/file_source.h"
#include "base/mem_block.h"
#include "base/paths.h"
#include "base/text_utils.h"
#include "pack/pack_list.h"
#include "update/folder_name.h"
#include "update/package_layout.h"
#include "update/relative_name.h"
#include "update/text_list_reader.h"
#include "update/update_journal.h"
#include "update/update_texts.h"
#include "update/update_worker.h"

namespace {

constexpr int kMaxRootLines = 10000;
constexpr size_t kMaxRootChars = 1022;
constexpr int32_t kCopyChunk = 1 << 16;
constexpr const char* kAppeName = GameVersions::kAppeFile;

// True for the game's own data pack, under any spelling the system takes for it.
bool IsLocalPackName(const std::string& name) {
  const std::vector<std::string> parts = FoldedComponents(name);
  return parts.size() == 1 && parts[0] == "patch.dat";
}

// Reads the open entry to its end: false when a block cannot be read or decoded.
bool ReadsWhole(DataFile& entry, MemBlock& chunk) {
  const int32_t size = entry.Size();
  int32_t read = 0;
  while (read < size) {
    const int32_t want = size - read < kCopyChunk ? size - read : kCopyChunk;
    if (entry.Read(chunk.Data(), want) != want) return false;
    read += want;
  }
  return true;
}

// True when the folder a file would be written into is there: the update makes no folders.
bool FolderOfExists(const std::string& path) {
  const std::string name = LastComponent(path);
  if (name.size() >= path.size()) return true;
  return CurrentEnv()->NameExists(path.substr(0, path.size() - name.size() - 1).c_str());
}

// Streams the open entry into a replacement of the file at `path`: the old file stays as it was
// unless the whole entry was read and written.
bool InstallEntry(DataFile& entry, const char* path, MemBlock& chunk) {
  FileReplacement replacement;
  if (!replacement.Create(path)) return false;
  const int32_t size = entry.Size();
  if (size < 0) return false;  // an entry too long to read
  int32_t copied = 0;
  while (copied < size) {
    const int32_t want = size - copied < kCopyChunk ? size - copied : kCopyChunk;
    const int32_t got = entry.Read(chunk.Data(), want);
    if (got != want || !replacement.Write(chunk.Data(), got)) return false;
    copied += got;
  }
  // Commit clears a read-only attribute of the file in the way.
  return replacement.Commit();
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
    if (line == kAppeName) {
      newAppeVer_ = newVersion_;
    } else if (line == updateAppName_) {
      newToolVer_ = newVersion_;
    } else {
      newRootVer_ = newVersion_;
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

  PackList packs;
  DataFile entry;
  if (const UpdateResult opened = OpenRootPack(&packs, dataName); opened != kUpdateOk)
    return opened;
  MemBlock chunk;
  if (!plan->names.empty() && chunk.Resize(kCopyChunk) == nullptr) {
    ShowMessage(update_text::kRootFileNotWritten, dataName, plan->names.front().c_str());
    return kRootFileNotWritten;
  }
  Env* env = CurrentEnv();
  // Every file must be there, every block of it readable and its folder in the game root before
  // the first one is written. Entries the list does not name are not looked at.
  for (const std::string& name : plan->names) {
    if (!entry.Open(name.c_str())) {
      ShowMessage(update_text::kRootEntryMissing, dataName, name.c_str());
      return kRootEntryMissing;
    }
    const int32_t size = entry.Size();
    if (size < 0 || !ReadsWhole(entry, chunk)) {
      ShowMessage(update_text::kPackDamaged, dataName);
      return kRootPackUnreadable;
    }
    entry.Close();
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

// Opens the root data pack of the tool folder as the only source of files.
UpdateResult UpdateWorker::OpenRootPack(PackList* packs, const char* dataName) {
  // Entries are keyed by their names from the pack's own root.
  ChangeWorkFolder("\\");
  if (!packs->OpenPack(ToolFile(dataName).c_str(), 0)) {
    ShowMessage(update_text::kRootPackUnreadable, dataName);
    return kRootPackUnreadable;
  }
  SelectFileSource(kPackOnly);
  return kUpdateOk;
}

UpdateResult UpdateWorker::WriteRootFiles(const RootFilePlan& plan) {
  const char* dataName = plan.dataName;
  const std::vector<std::string>& rootNames = plan.names;
  PackList packs;
  DataFile entry;
  if (const UpdateResult opened = OpenRootPack(&packs, dataName); opened != kUpdateOk)
    return opened;
  MemBlock chunk;
  if (!rootNames.empty() && chunk.Resize(kCopyChunk) == nullptr) {
    ShowMessage(update_text::kRootFileNotWritten, dataName, rootNames.front().c_str());
    return kRootFileNotWritten;
  }
  // The bar moves from its position (20) by equal steps summed in single precision and added to
  // the base in double, so that the last step may land just below 40 (on 39 for 17 files).
  const float step = rootNames.empty() ? 0.0f : 20.0f / static_cast<float>(rootNames.size());
  const int base = Position();
  float sum = 0.0f;
  for (const std::string& name : rootNames) {
    if (!entry.Open(name.c_str())) {
      ShowMessage(update_text::kRootEntryMissing, dataName, name.c_str());
      return kRootEntryMissing;
    }
    // The file in the way is kept aside (and the step recorded) before it is replaced, and the
    // step is marked done once it was.
    const std::string inRoot = UpdateFolders::InFolder(name);
    if ((journal_ != nullptr && !journal_->KeepFile(inRoot.c_str())) ||
        !InstallEntry(entry, GameFile(inRoot).c_str(), chunk) ||
        (journal_ != nullptr && !journal_->MarkDone())) {
      ShowMessage(update_text::kRootFileNotWritten, dataName, name.c_str());
      return kRootFileNotWritten;
    }
    entry.Close();
    sum += step;
    SetProgress(static_cast<int>(base + static_cast<double>(sum)));
  }
  return kUpdateOk;
}
