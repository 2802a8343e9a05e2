#include "update/root_file_stage.h"

#include "base/file_replacement.h"
#include "update/folder_name.h"
#include "update/member_pack.h"
#include "update/package_layout.h"
#include "update/relative_name.h"
#include "update/text_list_reader.h"
#include "update/update_journal.h"
#include "update/update_texts.h"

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

UpdateResult RootFileStage::Prepare() {
  InstallContext& c = context_;
  const UpdateResult found = members_.Find(c, PackageLayout::kRootMembers, kRootMemberMissing,
                                           update_text::kRootMemberMissing);
  if (found != kUpdateOk || !members_.present) return found;
  const char* dataName = members_.data.c_str();
  TextListReader list;
  if (!list.Open(c.PackageFile(members_.list).c_str())) {
    c.reporter.ShowMessage(update_text::kRootListMissing, members_.list.c_str());
    return kRootListUnreadable;
  }

  std::string line;
  bool cut = false;
  for (int lines = 0; lines < kMaxRootLines && list.ReadLine(&line, kMaxRootChars, &cut); ++lines) {
    if (line.empty()) break;
    if (line == ".") continue;
    c.target[GameVersions::RaisedBy(line, c.updaterName)] = c.target.version;
    // A name that would leave the game root or reach the update's journal is refused before any
    // file is written. How long a path may be is the system's to say: one it refuses fails when
    // its file is written, and the game root goes back as it was.
    const std::string inRoot = UpdateFolders::InFolder(line);
    if (!IsContainedRelativeName(inRoot.c_str()) ||
        MayLeadInto(FoldedComponents(inRoot), FoldedComponents(UpdateJournal::kFolderName)) ||
        c.folders.ReachesToolSubfolder(inRoot, UpdateJournal::kLegacyFolderName)) {
      c.reporter.ShowMessage(update_text::kRootFileNotWritten, dataName, line.c_str());
      return kRootFileNotWritten;
    }
    if (IsLocalPackName(inRoot)) localPackAt_ = static_cast<int>(names_.size());
    names_.push_back(line);
    if (cut) break;
  }

  MemberPack pack;
  if (const UpdateResult opened = OpenPack(&pack); opened != kUpdateOk) return opened;
  Env* env = CurrentEnv();
  // Every file must be there, every block of it readable and its folder in the game root before
  // the first one is written. Entries the list does not name are not looked at.
  for (const std::string& name : names_) {
    PackIndexEntry entry{};
    if (!pack.Find(name, &entry)) {
      c.reporter.ShowMessage(update_text::kRootEntryMissing, dataName, name.c_str());
      return kRootEntryMissing;
    }
    if (!pack.Decode(entry, nullptr)) {
      c.reporter.ShowMessage(update_text::kPackDamaged, dataName);
      return kRootPackUnreadable;
    }
    const uint32_t size = entry.length;
    sizes_.push_back(static_cast<uint64_t>(size));
    bytes_ += static_cast<uint64_t>(size);
    const std::string path = c.GameFile(name);
    if (!FolderOfExists(path)) {
      c.reporter.ShowMessage(update_text::kRootFileNotWritten, dataName, name.c_str());
      return kRootFileNotWritten;
    }
    if (std::unique_ptr<PlatformFile> old = env->OpenRead(path.c_str())) {
      const int64_t oldSize = old->Size();
      if (oldSize > 0) replacedBytes_ += static_cast<uint64_t>(oldSize);
    }
  }
  return kUpdateOk;
}

UpdateResult RootFileStage::OpenPack(MemberPack* pack) {
  if (!pack->Open(context_.PackageFile(members_.data))) {
    context_.reporter.ShowMessage(update_text::kRootPackUnreadable, members_.data.c_str());
    return kRootPackUnreadable;
  }
  return kUpdateOk;
}

UpdateResult RootFileStage::Write() {
  InstallContext& c = context_;
  const char* dataName = members_.data.c_str();
  MemberPack pack;
  if (const UpdateResult opened = OpenPack(&pack); opened != kUpdateOk) return opened;
  // The bar moves from its position (20) by equal steps summed in single precision and added to
  // the base in double, so that the last step may land just below 40 (on 39 for 17 files).
  const float step = names_.empty() ? 0.0f : 20.0f / static_cast<float>(names_.size());
  const int base = c.reporter.Position();
  float sum = 0.0f;
  for (const std::string& name : names_) {
    PackIndexEntry entry{};
    if (!pack.Find(name, &entry)) {
      c.reporter.ShowMessage(update_text::kRootEntryMissing, dataName, name.c_str());
      return kRootEntryMissing;
    }
    // The file in the way is kept aside (and the step recorded) before it is replaced, and the
    // step is marked done once it was.
    const std::string inRoot = UpdateFolders::InFolder(name);
    if ((c.journal != nullptr && !c.journal->KeepFile(inRoot.c_str())) ||
        !InstallEntry(pack, entry, c.GameFile(inRoot).c_str()) ||
        (c.journal != nullptr && !c.journal->MarkDone())) {
      c.reporter.ShowMessage(update_text::kRootFileNotWritten, dataName, name.c_str());
      return kRootFileNotWritten;
    }
    sum += step;
    c.reporter.SetProgress(static_cast<int>(base + static_cast<double>(sum)));
  }
  return kUpdateOk;
}
