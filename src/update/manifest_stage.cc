#include "update/manifest_stage.h"

#include <cstdio>
#include <string>
#include <vector>

#include "pack/pack_file.h"
#include "update/manifest_check.h"
#include "update/manifest_member.h"
#include "update/package_layout.h"
#include "update/update_manifest.h"
#include "update/update_texts.h"

namespace {

// An entry as the messages name it: its name, or its key where the manifest gives none.
std::string EntryLabel(const UpdateManifest::Entry& entry) {
  if (!entry.name.empty()) return entry.name;
  char key[16];
  std::snprintf(key, sizeof key, "%08X", entry.key);
  return key;
}

}  // namespace

ManifestStage::ManifestStage(InstallContext* context) : context_(*context) {}

ManifestStage::~ManifestStage() {
  if (context_.manifest == manifest_.get()) context_.manifest = nullptr;
}

UpdateResult ManifestStage::Load() {
  context_.manifest = nullptr;
  manifest_.reset();
  const int32_t target = context_.target.version;
  const std::string name = PackageLayout::Manifest(target);
  // A member of that name is a manifest: one that cannot be read (an empty one too) refuses the
  // package as a damaged text does, never lets it through unchecked.
  PackFile package;
  std::string text;
  const ManifestMember member =
      package.Open(context_.PackageFile(PackageLayout::PackageName(target)).c_str())
          ? ReadManifestMember(package, target, &text)
          : ManifestMember::kAbsent;
  if (member == ManifestMember::kAbsent) return kUpdateOk;
  auto manifest = std::make_unique<UpdateManifest>();
  if (member != ManifestMember::kRead ||
      manifest->Read(text.data(), text.size()) != UpdateManifest::ReadResult::kOk ||
      manifest->version() != target) {
    context_.reporter.ShowMessage(update_text::kManifestDamaged, name.c_str());
    return kRootFilesFailed;
  }
  manifest_ = std::move(manifest);
  context_.manifest = manifest_.get();
  return kUpdateOk;
}

UpdateResult ManifestStage::Match(const std::vector<std::string>& rootNames,
                                  const std::string& packData) {
  if (manifest_ == nullptr) return kUpdateOk;
  // Root files: every one the package installs is named, and every one named is installed.
  const std::vector<UpdateManifest::RootFile>& files = manifest_->rootFiles();
  std::vector<bool> installed(files.size(), false);
  for (const std::string& name : rootNames) {
    const UpdateManifest::RootFile* file = manifest_->FindRootFile(name);
    if (file == nullptr) {
      context_.reporter.ShowMessage(update_text::kManifestLacks, name.c_str());
      return kRootFilesFailed;
    }
    installed[static_cast<size_t>(file - files.data())] = true;
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (!installed[i]) {
      context_.reporter.ShowMessage(update_text::kManifestNamesAbsent, files[i].name.c_str());
      return kRootFilesFailed;
    }
  }
  // Entries: the same between the update pack's keys and the manifest's.
  const std::vector<UpdateManifest::Entry>& entries = manifest_->entries();
  std::vector<bool> brought(entries.size(), false);
  if (!packData.empty()) {
    PackFile update;
    if (!update.Open(context_.PackageFile(packData).c_str())) {
      context_.reporter.ShowMessage(update_text::kPatchFileUnreadable, packData.c_str());
      return kDataPackFailed;
    }
    for (uint32_t i = 0; i < update.EntryCount(); ++i) {
      const uint32_t key = update.IndexEntryAt(i).key;
      const UpdateManifest::Entry* entry = manifest_->FindEntry(key);
      if (entry == nullptr) {
        char label[16];
        std::snprintf(label, sizeof label, "%08X", key);
        context_.reporter.ShowMessage(update_text::kManifestLacks, label);
        return kDataPackFailed;
      }
      brought[static_cast<size_t>(entry - entries.data())] = true;
    }
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!brought[i]) {
      context_.reporter.ShowMessage(update_text::kManifestNamesAbsent,
                                    EntryLabel(entries[i]).c_str());
      return kDataPackFailed;
    }
  }
  return kUpdateOk;
}

ManifestCheck ManifestStage::GameCheck() const {
  return ManifestCheck(*manifest_, [this](const std::string& name, std::string* path) {
    *path = context_.GameFile(UpdateFolders::InFolder(name));
    return true;
  });
}

UpdateResult ManifestStage::CheckRootFiles() {
  if (manifest_ == nullptr || manifest_->rootFiles().empty()) return kUpdateOk;
  context_.reporter.ShowStatus("%s", update_text::kCheckingFiles);
  std::vector<ManifestMismatch> found;
  GameCheck().CheckRootFiles(1, &found);
  if (found.empty()) return kUpdateOk;
  context_.reporter.ShowMessage(update_text::kFileCheckFailed,
                                found.front().rootFile->name.c_str());
  return kRootFilesFailed;
}

UpdateResult ManifestStage::CheckLocalPack() {
  if (manifest_ == nullptr || manifest_->entries().empty()) return kUpdateOk;
  context_.reporter.ShowStatus("%s", update_text::kCheckingFiles);
  // The bar goes from where the merge left it to the end, entry by entry.
  int lower = 0;
  int upper = 100;
  context_.reporter.Range(&lower, &upper);
  const int base = context_.reporter.Position();
  std::vector<ManifestMismatch> found;
  GameCheck().CheckEntries(1, &found, [&](size_t checked, size_t total) {
    context_.reporter.SetProgress(
        base + static_cast<int>(static_cast<int64_t>(upper - base) * static_cast<int64_t>(checked) /
                                static_cast<int64_t>(total)));
  });
  if (found.empty()) return kUpdateOk;
  // Without a readable "Patch.dat" the first entry is the one that cannot be checked.
  const UpdateManifest::Entry* entry = found.front().entry;
  context_.reporter.ShowMessage(
      update_text::kEntryCheckFailed,
      EntryLabel(entry != nullptr ? *entry : manifest_->entries().front()).c_str());
  return kDataPackFailed;
}
