// The package's manifest: what the update installs, as size and SHA-256 of every root file and
// of every entry it brings into "Patch.dat". It is matched against the package before the first
// change and against the game root after each stage, before the journal commits.
#include <cstdio>
#include <string>
#include <vector>

#include "base/data_file.h"
#include "base/file_digest.h"
#include "pack/pack_entry_digest.h"
#include "update/update_manifest.h"
#include "update/update_texts.h"
#include "update/update_worker.h"

namespace {

constexpr char kLocalPack[] = "Patch.dat";

// An entry as the messages name it: its name, or its key where the manifest gives none.
std::string EntryLabel(const UpdateManifest::Entry& entry) {
  if (!entry.name.empty()) return entry.name;
  char key[16];
  std::snprintf(key, sizeof key, "%08X", entry.key);
  return key;
}

}  // namespace

UpdateResult UpdateWorker::LoadManifest() {
  manifest_.reset();
  const std::string name = UpdateManifest::MemberName(newVersion_);
  DataFile member;
  if (!member.Open(name.c_str())) return kUpdateOk;
  const int32_t size = member.Size();
  std::string text;
  if (size > 0 && static_cast<size_t>(size) <= UpdateManifest::kMaxTextBytes) {
    text.resize(static_cast<size_t>(size));
    if (member.Read(text.data(), size) != size) text.clear();
  }
  auto manifest = std::make_unique<UpdateManifest>();
  if (text.empty() || manifest->Read(text.data(), text.size()) != UpdateManifest::ReadResult::kOk ||
      manifest->version() != newVersion_) {
    ShowMessage(update_text::kManifestDamaged, name.c_str());
    return kRootFilesFailed;
  }
  manifest_ = std::move(manifest);
  return kUpdateOk;
}

UpdateResult UpdateWorker::MatchManifest(const RootFilePlan& rootPlan,
                                         const LocalPackPlan& packPlan) {
  if (manifest_ == nullptr) return kUpdateOk;
  // Root files: every one the package installs is named, and every one named is installed.
  const std::vector<UpdateManifest::RootFile>& files = manifest_->rootFiles();
  std::vector<bool> installed(files.size(), false);
  if (rootPlan.hasWork) {
    for (const std::string& name : rootPlan.names) {
      const UpdateManifest::RootFile* file = manifest_->FindRootFile(name);
      if (file == nullptr) {
        ShowMessage(update_text::kManifestLacks, name.c_str());
        return kRootFilesFailed;
      }
      installed[static_cast<size_t>(file - files.data())] = true;
    }
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (!installed[i]) {
      ShowMessage(update_text::kManifestNamesAbsent, files[i].name.c_str());
      return kRootFilesFailed;
    }
  }
  // Entries: the same between the update pack's keys and the manifest's.
  const std::vector<UpdateManifest::Entry>& entries = manifest_->entries();
  std::vector<bool> brought(entries.size(), false);
  if (packPlan.hasWork) {
    PackFile update;
    if (!update.Open(ToolFile(packPlan.dataName).c_str())) {
      ShowMessage(update_text::kPatchFileUnreadable, packPlan.dataName);
      return kDataPackFailed;
    }
    for (uint32_t i = 0; i < update.EntryCount(); ++i) {
      const uint32_t key = update.IndexEntryAt(i).key;
      const UpdateManifest::Entry* entry = manifest_->FindEntry(key);
      if (entry == nullptr) {
        char label[16];
        std::snprintf(label, sizeof label, "%08X", key);
        ShowMessage(update_text::kManifestLacks, label);
        return kDataPackFailed;
      }
      brought[static_cast<size_t>(entry - entries.data())] = true;
    }
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!brought[i]) {
      ShowMessage(update_text::kManifestNamesAbsent, EntryLabel(entries[i]).c_str());
      return kDataPackFailed;
    }
  }
  return kUpdateOk;
}

UpdateResult UpdateWorker::CheckRootFiles() {
  if (manifest_ == nullptr || manifest_->rootFiles().empty()) return kUpdateOk;
  ShowStatus("%s", update_text::kCheckingFiles);
  for (const UpdateManifest::RootFile& file : manifest_->rootFiles()) {
    uint64_t size = 0;
    UpdateManifest::Digest digest{};
    const std::string path = GameFile(UpdateFolders::InFolder(file.name));
    if (!DigestFile(path.c_str(), &size, digest.data()) || size != file.size ||
        digest != file.sha256) {
      ShowMessage(update_text::kFileCheckFailed, file.name.c_str());
      return kRootFilesFailed;
    }
  }
  return kUpdateOk;
}

UpdateResult UpdateWorker::CheckLocalPack() {
  if (manifest_ == nullptr || manifest_->entries().empty()) return kUpdateOk;
  ShowStatus("%s", update_text::kCheckingFiles);
  PackFile pack;
  PackEntryDecoder decoder;
  if (!pack.Open(GameFile(kLocalPack).c_str()) || !decoder.Init()) {
    ShowMessage(update_text::kEntryCheckFailed, EntryLabel(manifest_->entries().front()).c_str());
    return kDataPackFailed;
  }
  // The bar goes from where the merge left it to the end, entry by entry.
  int lower = 0;
  int upper = 100;
  Range(&lower, &upper);
  const int base = Position();
  const std::vector<UpdateManifest::Entry>& entries = manifest_->entries();
  for (size_t i = 0; i < entries.size(); ++i) {
    const UpdateManifest::Entry& expected = entries[i];
    PackIndexEntry entry{};
    UpdateManifest::Digest digest{};
    if (!pack.FindKey(expected.key, &entry) || entry.length != expected.size ||
        !DigestPackEntry(decoder, pack, entry, digest.data()) || digest != expected.sha256) {
      ShowMessage(update_text::kEntryCheckFailed, EntryLabel(expected).c_str());
      return kDataPackFailed;
    }
    SetProgress(base +
                static_cast<int>(static_cast<int64_t>(upper - base) * static_cast<int64_t>(i + 1) /
                                 static_cast<int64_t>(entries.size())));
  }
  return kUpdateOk;
}
