#include "platform/mem_env.h"

#include <cstring>
#include <map>
#include <mutex>

#include "platform/mem_path.h"

namespace {

// The bytes of one file, shared by the store and every open file, so that an open file keeps
// them when the name is removed or replaced. The store's lock is taken before this one.
struct FileContents {
  std::mutex mutex;
  std::string bytes;
  bool readOnly = false;
};

struct FileEntry {
  MemPath path;
  std::shared_ptr<FileContents> contents;
};

class MemFile final : public PlatformFile {
 public:
  MemFile(std::shared_ptr<FileContents> contents, bool write)
      : contents_(std::move(contents)), write_(write) {}

  int32_t Read(void* buffer, int32_t n) override {
    const int32_t got = ReadAt(position_, buffer, n);
    position_ += got;
    return got;
  }

  int32_t ReadAt(int64_t offset, void* buffer, int32_t n) override {
    // A file opened for writing cannot be read, as with the system's write-only access.
    if (write_ || n <= 0 || offset < 0) return 0;
    std::lock_guard<std::mutex> lock(contents_->mutex);
    const auto size = static_cast<int64_t>(contents_->bytes.size());
    if (offset >= size) return 0;
    const int32_t count = static_cast<int32_t>(std::min<int64_t>(n, size - offset));
    std::memcpy(buffer, contents_->bytes.data() + offset, static_cast<size_t>(count));
    return count;
  }

  int32_t Write(const void* buffer, int32_t n) override {
    if (!write_ || n <= 0 || position_ >= MemEnv::kMaxFileSize) return 0;
    const int32_t count =
        static_cast<int32_t>(std::min<int64_t>(n, MemEnv::kMaxFileSize - position_));
    std::lock_guard<std::mutex> lock(contents_->mutex);
    std::string& bytes = contents_->bytes;
    const auto end = static_cast<size_t>(position_ + count);
    if (end > bytes.size()) bytes.resize(end, '\0');
    std::memcpy(bytes.data() + position_, buffer, static_cast<size_t>(count));
    position_ += count;
    return count;
  }

  int64_t Seek(int32_t distance, int origin) override {
    int64_t base = 0;
    if (origin == 1) {
      base = position_;
    } else if (origin == 2) {
      base = Size();
    } else if (origin != 0) {
      return -1;
    }
    if (base + distance < 0) return -1;
    position_ = base + distance;
    return position_;
  }

  int64_t Size() override {
    std::lock_guard<std::mutex> lock(contents_->mutex);
    return static_cast<int64_t>(contents_->bytes.size());
  }

  bool Flush() override { return true; }

 private:
  std::shared_ptr<FileContents> contents_;
  bool write_;
  int64_t position_ = 0;
};

}  // namespace

struct MemEnv::Store {
  std::mutex mutex;
  // Both keyed by MemPath::Key(); the root is a folder that is never listed.
  std::map<std::string, MemPath> folders;
  std::map<std::string, FileEntry> files;
  MemPath current;
  std::string executablePath = "C:\\Mendwell\\Mendwell.exe";

  bool Parse(const char* text, MemPath* out) const { return MemPath::Parse(text, current, out); }
  bool IsFolder(const MemPath& path) const {
    return path.IsRoot() || folders.count(path.Key()) != 0;
  }
  FileEntry* FindFile(const MemPath& path) {
    if (path.IsRoot() || path.NamesFolder()) return nullptr;
    auto it = files.find(path.Key());
    return it == files.end() ? nullptr : &it->second;
  }
};

MemEnv::MemEnv() : store_(std::make_shared<Store>()) {}

MemEnv::~MemEnv() = default;

std::unique_ptr<PlatformFile> MemEnv::Open(const char* path, bool write, bool truncate) {
  std::lock_guard<std::mutex> lock(store_->mutex);
  MemPath parsed;
  if (!store_->Parse(path, &parsed) || parsed.IsRoot() || parsed.NamesFolder()) return nullptr;
  if (FileEntry* entry = store_->FindFile(parsed)) {
    if (write && entry->contents->readOnly) return nullptr;
    if (truncate) {
      std::lock_guard<std::mutex> contentsLock(entry->contents->mutex);
      entry->contents->bytes.clear();
    }
    return std::make_unique<MemFile>(entry->contents, write);
  }
  if (!write || store_->IsFolder(parsed) || !store_->IsFolder(parsed.Parent())) return nullptr;
  auto contents = std::make_shared<FileContents>();
  store_->files[parsed.Key()] = FileEntry{parsed, contents};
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
  if (FileEntry* entry = store_->FindFile(parsed)) {
    std::lock_guard<std::mutex> contentsLock(entry->contents->mutex);
    entry->contents->readOnly = false;
    return true;
  }
  return store_->IsFolder(parsed);
}

bool MemEnv::SetReadOnly(const char* path) {
  std::lock_guard<std::mutex> lock(store_->mutex);
  MemPath parsed;
  FileEntry* entry = store_->Parse(path, &parsed) ? store_->FindFile(parsed) : nullptr;
  if (entry == nullptr) return false;
  std::lock_guard<std::mutex> contentsLock(entry->contents->mutex);
  entry->contents->readOnly = true;
  return true;
}

bool MemEnv::RemoveFile(const char* path) {
  std::lock_guard<std::mutex> lock(store_->mutex);
  MemPath parsed;
  if (!store_->Parse(path, &parsed) || store_->FindFile(parsed) == nullptr) return false;
  store_->files.erase(parsed.Key());
  return true;
}

bool MemEnv::RenameReplace(const char* from, const char* to) {
  std::lock_guard<std::mutex> lock(store_->mutex);
  MemPath source;
  MemPath target;
  if (!store_->Parse(from, &source) || !store_->Parse(to, &target)) return false;
  FileEntry* entry = store_->FindFile(source);
  if (entry == nullptr || target.IsRoot() || target.NamesFolder()) return false;
  if (store_->IsFolder(target) || !store_->IsFolder(target.Parent())) return false;
  FileEntry moved{target, entry->contents};
  store_->files.erase(source.Key());
  store_->files[target.Key()] = std::move(moved);
  return true;
}

bool MemEnv::HardLink(const char* existing, const char* link) {
  if (!hardLinks_.load()) return false;
  std::lock_guard<std::mutex> lock(store_->mutex);
  MemPath source;
  MemPath target;
  if (!store_->Parse(existing, &source) || !store_->Parse(link, &target)) return false;
  FileEntry* entry = store_->FindFile(source);
  if (entry == nullptr || target.IsRoot() || target.NamesFolder()) return false;
  if (store_->FindFile(target) != nullptr || store_->IsFolder(target) ||
      !store_->IsFolder(target.Parent()))
    return false;
  store_->files[target.Key()] = FileEntry{target, entry->contents};
  return true;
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
  if (!store_->Parse(path, &parsed) || !store_->IsFolder(parsed)) return false;
  // Keep the names as the folders were created, as the system reports them.
  store_->current = parsed.IsRoot() ? parsed : store_->folders[parsed.Key()];
  return true;
}

bool MemEnv::NameExists(const char* pattern) {
  std::lock_guard<std::mutex> lock(store_->mutex);
  MemPath parsed;
  if (!store_->Parse(pattern, &parsed)) return false;
  if (parsed.IsRoot() || !MemPath::HasWildcards(parsed.LastName())) {
    return store_->IsFolder(parsed) || store_->FindFile(parsed) != nullptr;
  }
  const std::string folderKey = parsed.Parent().Key();
  auto matches = [&](const MemPath& path) {
    return path.Parent().Key() == folderKey && MemPath::Matches(parsed.LastName(), path.LastName());
  };
  for (const auto& [key, folder] : store_->folders) {
    if (matches(folder)) return true;
  }
  if (parsed.NamesFolder()) return false;
  for (const auto& [key, file] : store_->files) {
    if (matches(file.path)) return true;
  }
  return false;
}

bool MemEnv::CreateFolder(const char* path) {
  std::lock_guard<std::mutex> lock(store_->mutex);
  MemPath parsed;
  if (!store_->Parse(path, &parsed) || store_->IsFolder(parsed)) return false;
  if (store_->files.count(parsed.Key()) != 0 || !store_->IsFolder(parsed.Parent())) return false;
  store_->folders[parsed.Key()] = parsed;
  return true;
}

bool MemEnv::RemoveFolder(const char* path) {
  std::lock_guard<std::mutex> lock(store_->mutex);
  MemPath parsed;
  if (!store_->Parse(path, &parsed) || parsed.IsRoot() || !store_->IsFolder(parsed)) return false;
  // Not while anything lies in it, nor while it is the current directory.
  for (const auto& [key, entry] : store_->files) {
    if (entry.path.Parent().Key() == parsed.Key()) return false;
  }
  for (const auto& [key, folder] : store_->folders) {
    if (!folder.IsRoot() && folder.Parent().Key() == parsed.Key()) return false;
  }
  if (store_->current.Key() == parsed.Key()) return false;
  store_->folders.erase(parsed.Key());
  return true;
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
  std::vector<std::string> names;
  for (const auto& [key, file] : store_->files) names.push_back(file.path.Display());
  return names;
}
