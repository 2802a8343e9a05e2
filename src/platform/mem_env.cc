#include "platform/mem_env.h"

#include <functional>
#include <map>
#include <mutex>
#include <set>

#include "platform/mem_file.h"
#include "platform/mem_namespace.h"
#include "platform/mem_path.h"

// Held through a shared pointer, so that folder locks can keep it alive after the environment is
// gone. The methods below expect the caller to hold `mutex`, which is not recursive.
struct MemEnv::Store {
  std::mutex mutex;
  MemNamespace live;
  // What a power cut would leave; kept only under the power-loss model.
  MemNamespace durable;
  bool powerLossModel = false;
  MemPath current;
  std::string executablePath = "C:\\Mendwell\\Mendwell.exe";
  // The keys of the folders locked now.
  std::set<std::string> lockedFolders;

  bool Parse(const char* text, MemPath* out) const { return MemPath::Parse(text, current, out); }
  // Makes the live entries of a folder durable, as fsync on the directory does.
  void SyncFolder(const MemPath& folder) {
    // Nothing reads `durable` while the model is off, so the copying is spared.
    if (powerLossModel) durable.SyncFolderFrom(folder, live);
  }
  // Empty contents for a new file, tracked for power cuts under the model.
  std::shared_ptr<MemFileContents> NewContents() const {
    auto contents = std::make_shared<MemFileContents>();
    contents->tracked = powerLossModel;
    return contents;
  }
};

MemEnv::MemEnv() : store_(std::make_shared<Store>()) {}

MemEnv::~MemEnv() = default;

// The three public ways to open come down to two flags: `truncate` puts new contents under the
// name, `write` alone keeps the old ones, and with neither only an existing file opens.
std::unique_ptr<PlatformFile> MemEnv::Open(const char* path, bool write, bool truncate) {
  std::lock_guard<std::mutex> lock(store_->mutex);
  MemPath parsed;
  if (!store_->Parse(path, &parsed) || parsed.IsRoot() || parsed.NamesFolder()) return nullptr;
  if (MemNamespace::File* entry = store_->live.FindFile(parsed)) {
    // The store's mutex is enough to read the flag, since its setters hold that mutex too.
    if (write && entry->contents->readOnly) return nullptr;
    if (!truncate) return std::make_unique<MemFile>(entry->contents, write);
    // A new file under the name (which keeps its case): its other names (hard links) and open
    // handles keep the old one.
    auto contents = store_->NewContents();
    // Only the live entry changes. Where the durable view knows the name, it still points at the
    // old contents, so a power cut before the folder is synced brings the old file back.
    entry->contents = contents;
    return std::make_unique<MemFile>(contents, true);
  }
  if (!write || store_->live.IsFolder(parsed) || !store_->live.IsFolder(parsed.Parent()))
    return nullptr;
  auto contents = store_->NewContents();
  store_->live.PutFile(parsed, contents);
  return std::make_unique<MemFile>(contents, true);
}

std::unique_ptr<PlatformFile> MemEnv::OpenRead(const char* path) {
  return Open(path, false, false);
}

std::unique_ptr<PlatformFile> MemEnv::Create(const char* path) { return Open(path, true, true); }

std::unique_ptr<PlatformFile> MemEnv::OpenAlways(const char* path) {
  return Open(path, true, false);
}

bool MemEnv::SetNormalAttributes(const char* path) {
  std::lock_guard<std::mutex> lock(store_->mutex);
  MemPath parsed;
  if (!store_->Parse(path, &parsed)) return false;
  if (MemNamespace::File* entry = store_->live.FindFile(parsed)) {
    std::lock_guard<std::mutex> contentsLock(entry->contents->mutex);
    entry->contents->readOnly = false;
    return true;
  }
  return store_->live.IsFolder(parsed);
}

bool MemEnv::SetReadOnly(const char* path) {
  std::lock_guard<std::mutex> lock(store_->mutex);
  MemPath parsed;
  MemNamespace::File* entry =
      store_->Parse(path, &parsed) ? store_->live.FindFile(parsed) : nullptr;
  if (entry == nullptr) return false;
  std::lock_guard<std::mutex> contentsLock(entry->contents->mutex);
  // The flag lives in the contents, so it holds for all hard links of the file. Handles already
  // open for writing go on writing, as the flag is tested only in Open.
  entry->contents->readOnly = true;
  return true;
}

bool MemEnv::RemoveFile(const char* path) {
  std::lock_guard<std::mutex> lock(store_->mutex);
  MemPath parsed;
  if (!store_->Parse(path, &parsed) || store_->live.FindFile(parsed) == nullptr) return false;
  store_->live.EraseFile(parsed);
  return true;
}

bool MemEnv::RenameReplace(const char* from, const char* to) {
  std::lock_guard<std::mutex> lock(store_->mutex);
  MemPath source;
  MemPath target;
  if (!store_->Parse(from, &source) || !store_->Parse(to, &target)) return false;
  MemNamespace::File* entry = store_->live.FindFile(source);
  if (entry == nullptr || target.IsRoot() || target.NamesFolder()) return false;
  if (store_->live.IsFolder(target) || !store_->live.IsFolder(target.Parent())) return false;
  // Taken out before the erase, which destroys the entry that `entry` points to.
  std::shared_ptr<MemFileContents> contents = entry->contents;
  // Erasing comes first because source and target may be one key, as when only the case of a name
  // changes: putting first and erasing after would lose the file.
  store_->live.EraseFile(source);
  store_->live.PutFile(target, std::move(contents));
  // Only the target's folder: from another folder, the source's name may come back after a cut.
  store_->SyncFolder(target.Parent());
  return true;
}

bool MemEnv::HardLink(const char* existing, const char* link) {
  if (!hardLinks_.load()) return false;
  std::lock_guard<std::mutex> lock(store_->mutex);
  MemPath source;
  MemPath target;
  if (!store_->Parse(existing, &source) || !store_->Parse(link, &target)) return false;
  MemNamespace::File* entry = store_->live.FindFile(source);
  if (entry == nullptr || target.IsRoot() || target.NamesFolder()) return false;
  if (store_->live.FindFile(target) != nullptr || store_->live.IsFolder(target) ||
      !store_->live.IsFolder(target.Parent()))
    return false;
  // Both names now own one contents object, so bytes, the read-only flag and later flushes are
  // common to them.
  store_->live.PutFile(target, entry->contents);
  store_->SyncFolder(target.Parent());
  return true;
}

int32_t MemEnv::LinkCount(const char* path) {
  std::lock_guard<std::mutex> lock(store_->mutex);
  MemPath parsed;
  if (!store_->Parse(path, &parsed)) return -1;
  MemNamespace::File* entry = store_->live.FindFile(parsed);
  if (entry == nullptr) return -1;
  const std::shared_ptr<MemFileContents> contents = entry->contents;
  int32_t names = 0;
  store_->live.ForEachFile([&](MemNamespace::File& file) { names += file.contents == contents; });
  return names;
}

int64_t MemEnv::FreeSpace(const char*) { return freeSpace_.load(); }

bool MemEnv::GetCurrentDir(std::string* out) {
  std::lock_guard<std::mutex> lock(store_->mutex);
  *out = store_->current.Display();
  return true;
}

bool MemEnv::SetCurrentDir(const char* path) {
  std::lock_guard<std::mutex> lock(store_->mutex);
  MemPath parsed;
  if (!store_->Parse(path, &parsed) || !store_->live.IsFolder(parsed)) return false;
  // Keep the names as the folders were created, as the system reports them.
  store_->current = parsed.IsRoot() ? parsed : *store_->live.FindFolder(parsed);
  return true;
}

bool MemEnv::NameExists(const char* pattern) {
  std::lock_guard<std::mutex> lock(store_->mutex);
  MemPath parsed;
  if (!store_->Parse(pattern, &parsed)) return false;
  // Without wildcards this is a plain lookup of either kind. With them only the last name is
  // matched, against the entries directly in its parent, and files are left out when the pattern
  // names a folder.
  if (parsed.IsRoot() || !MemPath::HasWildcards(parsed.LastName()))
    return store_->live.IsFolder(parsed) || store_->live.FindFile(parsed) != nullptr;
  return store_->live.AnyMatchIn(parsed.Parent(), parsed.LastName(), !parsed.NamesFolder());
}

bool MemEnv::ListFolder(const char* path, std::vector<std::string>* names) {
  std::lock_guard<std::mutex> lock(store_->mutex);
  MemPath parsed;
  if (!store_->Parse(path, &parsed) || !store_->live.IsFolder(parsed)) return false;
  *names = store_->live.NamesIn(parsed);
  return true;
}

bool MemEnv::CreateFolder(const char* path) {
  std::lock_guard<std::mutex> lock(store_->mutex);
  MemPath parsed;
  // Holds is true for the root, for a folder and for a file of that name, so an existing folder
  // gives false as well.
  if (!store_->Parse(path, &parsed) || store_->live.Holds(parsed)) return false;
  if (!store_->live.IsFolder(parsed.Parent())) return false;
  store_->live.PutFolder(parsed);
  store_->SyncFolder(parsed.Parent());
  return true;
}

bool MemEnv::RemoveFolder(const char* path) {
  std::lock_guard<std::mutex> lock(store_->mutex);
  MemPath parsed;
  if (!store_->Parse(path, &parsed) || parsed.IsRoot() || !store_->live.IsFolder(parsed))
    return false;
  // Not while anything lies in it, nor while it is the current directory.
  if (store_->live.HasEntriesIn(parsed) || store_->current.Key() == parsed.Key()) return false;
  // A parent of the current directory cannot get here, because it still has an entry in it.
  store_->live.EraseFolder(parsed);
  return true;
}

NameKind MemEnv::KindOf(const char* path) {
  std::lock_guard<std::mutex> lock(store_->mutex);
  MemPath parsed;
  if (!store_->Parse(path, &parsed)) return NameKind::kNone;
  if (store_->live.IsFolder(parsed)) return NameKind::kFolder;
  return store_->live.FindFile(parsed) != nullptr ? NameKind::kFile : NameKind::kNone;
}

bool MemEnv::SameFolder(const char* a, const char* b) {
  std::lock_guard<std::mutex> lock(store_->mutex);
  MemPath first;
  MemPath second;
  // Testing one path for existence is enough, since equal keys mean the same entry.
  return store_->Parse(a, &first) && store_->Parse(b, &second) && store_->live.IsFolder(first) &&
         first.Key() == second.Key();
}

namespace {

class MemFolderLock final : public FolderLock {
 public:
  explicit MemFolderLock(std::function<void()> release) : release_(std::move(release)) {}
  ~MemFolderLock() override { release_(); }

 private:
  std::function<void()> release_;
};

}  // namespace

FolderLockResult MemEnv::LockFolder(const char* path, std::unique_ptr<FolderLock>* lock) {
  std::lock_guard<std::mutex> guard(store_->mutex);
  MemPath parsed;
  if (lock == nullptr || !store_->Parse(path, &parsed) || !store_->live.IsFolder(parsed))
    return FolderLockResult::kUnavailable;
  const std::string key = parsed.Key();
  // The set holds a key once, so a failed insert means that another lock is out on the folder;
  // `*lock` is then left alone.
  if (!store_->lockedFolders.insert(key).second) return FolderLockResult::kHeldElsewhere;
  // The lock may outlive the environment, as its files may.
  std::shared_ptr<Store> store = store_;
  *lock = std::make_unique<MemFolderLock>([store, key] {
    std::lock_guard<std::mutex> releaseGuard(store->mutex);
    store->lockedFolders.erase(key);
  });
  return FolderLockResult::kAcquired;
}

DriveType MemEnv::DriveTypeOf(char) { return DriveType::kOther; }

bool MemEnv::ExecutablePath(std::string* out) {
  std::lock_guard<std::mutex> lock(store_->mutex);
  *out = store_->executablePath;
  return true;
}

void MemEnv::SetExecutablePath(const std::string& path) {
  std::lock_guard<std::mutex> lock(store_->mutex);
  store_->executablePath = path;
}

void MemEnv::SleepMs(int milliseconds) {
  if (milliseconds > 0) sleptMs_ += milliseconds;
}

std::vector<std::string> MemEnv::FileNames() const {
  std::lock_guard<std::mutex> lock(store_->mutex);
  return store_->live.FileNames();
}

void MemEnv::EnablePowerLossModel() {
  std::lock_guard<std::mutex> lock(store_->mutex);
  store_->powerLossModel = true;
  // Files written before the model was on have no durable bytes yet; what they hold now becomes
  // those.
  store_->live.ForEachFile([](MemNamespace::File& file) {
    std::lock_guard<std::mutex> contentsLock(file.contents->mutex);
    file.contents->tracked = true;
    file.contents->durableBytes = file.contents->bytes;
  });
  // Copies the names but shares the contents: later changes of names part the two views, while a
  // flush through any handle counts for both.
  store_->durable = store_->live;
}

void MemEnv::CutPower() {
  std::lock_guard<std::mutex> lock(store_->mutex);
  if (!store_->powerLossModel) return;
  // Works on a copy, so the old durable view keeps the old contents alive while the loop runs and
  // their addresses stay unique as keys of `fresh`.
  MemNamespace survivors = store_->durable;
  survivors.DropUnreachable();
  // Fresh contents, one per surviving file (hard links stay shared): files opened before the cut
  // keep the old ones, so what they still write reaches nothing that lasts.
  std::map<const MemFileContents*, std::shared_ptr<MemFileContents>> fresh;
  survivors.ForEachFile([&fresh](MemNamespace::File& file) {
    std::shared_ptr<MemFileContents>& after = fresh[file.contents.get()];
    // For two links to one file, the first visit creates the new contents and the second finds
    // them under the same key.
    if (after == nullptr) {
      after = std::make_shared<MemFileContents>();
      std::lock_guard<std::mutex> contentsLock(file.contents->mutex);
      after->bytes = file.contents->durableBytes;
      // Set as well, so that a second cut without a flush in between gives the same bytes again.
      after->durableBytes = file.contents->durableBytes;
      after->tracked = true;
      after->readOnly = file.contents->readOnly;
    }
    file.contents = after;
  });
  store_->live = survivors;
  store_->durable = std::move(survivors);
  if (!store_->live.IsFolder(store_->current)) store_->current = MemPath();
}
