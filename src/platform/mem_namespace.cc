/*
 * Keeps a folder tree in two flat sorted maps, one for folders and one for files, with no links
 * between parents and children. Whatever lies below a folder is one contiguous run of keys, found
 * by a prefix search and narrowed to direct entries by looking for a further '/'. Folder ids tell
 * a surviving folder from a new one of the same name when one namespace is brought into line with
 * another.
 */
#include "platform/mem_namespace.h"

#include <atomic>

namespace {

// Keys join folded names with '/': what lies in a folder has its key with a '/' after it.
std::string PrefixBelow(const std::string& folderKey) {
  // The root's prefix stays empty so that it covers every key; a lone "/" would match none. For
  // "a" the prefix "a/" leaves out a neighbour such as "ab".
  return folderKey.empty() ? folderKey : folderKey + "/";
}

std::string ParentKey(const std::string& key) {
  const std::string::size_type slash = key.rfind('/');
  return slash == std::string::npos ? std::string() : key.substr(0, slash);
}

bool IsDirectlyIn(const std::string& key, const std::string& prefix) {
  // Expects a key that starts with the prefix: below "a/", "a/b" is direct, while "a/b/c" has
  // another '/' and is not.
  return key.find('/', prefix.size()) == std::string::npos;
}

// Calls `visit` for every key below the folder whose prefix is given, in key order: keys with one
// prefix sort together.
template <typename Map, typename Visit>
void ForEachBelow(Map& map, const std::string& prefix, Visit visit) {
  for (auto it = map.lower_bound(prefix); it != map.end() && it->first.starts_with(prefix); ++it)
    visit(*it);
}

// Shared by every environment, so that ids stay apart across copies of a namespace.
std::atomic<uint64_t> nextFolderId{1};

}  // namespace

bool MemNamespace::IsFolder(const MemPath& path) const {
  return path.IsRoot() || folders_.count(path.Key()) != 0;
}

bool MemNamespace::Holds(const MemPath& path) const {
  return IsFolder(path) || files_.count(path.Key()) != 0;
}

const MemPath* MemNamespace::FindFolder(const MemPath& path) const {
  // The root has no entry here, so it gives null although IsFolder accepts it.
  auto it = folders_.find(path.Key());
  return it == folders_.end() ? nullptr : &it->second.path;
}

MemNamespace::File* MemNamespace::FindFile(const MemPath& path) {
  // A path that ended in a separator never finds a file, even when its key is that of one.
  if (path.IsRoot() || path.NamesFolder()) return nullptr;
  auto it = files_.find(path.Key());
  return it == files_.end() ? nullptr : &it->second;
}

bool MemNamespace::HasEntriesIn(const MemPath& folder) const {
  const std::string prefix = PrefixBelow(folder.Key());
  auto below = [&](const auto& map) {
    // The first key not less than the prefix settles it: if that one lacks the prefix, no key has
    // it.
    auto it = map.lower_bound(prefix);
    return it != map.end() && it->first.starts_with(prefix);
  };
  return below(folders_) || below(files_);
}

bool MemNamespace::AnyMatchIn(const MemPath& folder, const std::string& pattern, bool files) const {
  const std::string prefix = PrefixBelow(folder.Key());
  bool found = false;
  auto match = [&](const auto& entry) {
    if (!found && IsDirectlyIn(entry.first, prefix))
      found = MemPath::Matches(pattern, entry.second.path.LastName());
  };
  ForEachBelow(folders_, prefix, match);
  if (files) ForEachBelow(files_, prefix, match);
  return found;
}

std::vector<std::string> MemNamespace::NamesIn(const MemPath& folder) const {
  const std::string prefix = PrefixBelow(folder.Key());
  std::vector<std::string> names;
  auto add = [&](const auto& entry) {
    if (IsDirectlyIn(entry.first, prefix)) names.push_back(entry.second.path.LastName());
  };
  ForEachBelow(folders_, prefix, add);
  ForEachBelow(files_, prefix, add);
  return names;
}

void MemNamespace::PutFile(const MemPath& path, std::shared_ptr<MemFileContents> contents) {
  // Replaces the entry of an existing name; handles that share the old contents keep them alive.
  files_[path.Key()] = File{path, std::move(contents)};
}

void MemNamespace::EraseFile(const MemPath& path) { files_.erase(path.Key()); }

void MemNamespace::PutFolder(const MemPath& path) {
  // Putting a folder over an existing key also gives it a new id, so a later sync treats it as
  // another folder.
  folders_[path.Key()] = Folder{path, nextFolderId++};
}

void MemNamespace::EraseFolder(const MemPath& path) { folders_.erase(path.Key()); }

void MemNamespace::EraseBelow(const std::string& folderKey) {
  const std::string prefix = PrefixBelow(folderKey);
  auto erase = [&](auto& map) {
    auto first = map.lower_bound(prefix);
    auto last = first;
    while (last != map.end() && last->first.starts_with(prefix)) ++last;
    map.erase(first, last);
  };
  erase(folders_);
  erase(files_);
}

void MemNamespace::SyncFolderFrom(const MemPath& folder, const MemNamespace& source) {
  const std::string prefix = PrefixBelow(folder.Key());
  // Keys are copied and erased after the walk, since erasing during it would invalidate the
  // iterator ForEachBelow holds.
  std::vector<std::string> goneFolders;
  ForEachBelow(folders_, prefix, [&](const auto& entry) {
    if (!IsDirectlyIn(entry.first, prefix)) return;
    auto now = source.folders_.find(entry.first);
    // Equal names are not enough: if "a" has id 3 here and id 7 in the source, the old "a" goes
    // with all below it.
    if (now == source.folders_.end() || now->second.id != entry.second.id)
      goneFolders.push_back(entry.first);
  });
  for (const std::string& key : goneFolders) {
    EraseBelow(key);
    folders_.erase(key);
  }
  // Direct files are all dropped, because insert below would not overwrite an entry whose contents
  // were replaced. Deeper files stay until their own folder is synced.
  for (auto it = files_.lower_bound(prefix); it != files_.end() && it->first.starts_with(prefix);)
    it = IsDirectlyIn(it->first, prefix) ? files_.erase(it) : std::next(it);
  ForEachBelow(source.folders_, prefix, [&](const auto& entry) {
    // Folders that kept their id are still present and left as they are. A new one arrives without
    // its entries.
    if (IsDirectlyIn(entry.first, prefix)) folders_.insert(entry);
  });
  ForEachBelow(source.files_, prefix, [&](const auto& entry) {
    if (IsDirectlyIn(entry.first, prefix)) files_.insert(entry);
  });
}

void MemNamespace::DropUnreachable() {
  // Parents sort before what lies in them, so one pass in key order settles every folder.
  for (auto it = folders_.begin(); it != folders_.end();) {
    const std::string parent = ParentKey(it->first);
    it = parent.empty() || folders_.count(parent) != 0 ? std::next(it) : folders_.erase(it);
  }
  // Files come second, when the folders are settled: without "a", the folder "a/b" goes first and
  // then the file "a/b/c".
  for (auto it = files_.begin(); it != files_.end();) {
    const std::string parent = ParentKey(it->first);
    it = parent.empty() || folders_.count(parent) != 0 ? std::next(it) : files_.erase(it);
  }
}

void MemNamespace::ForEachFile(const std::function<void(File&)>& visit) {
  for (auto& [key, file] : files_) visit(file);
}

std::vector<std::string> MemNamespace::FileNames() const {
  std::vector<std::string> names;
  for (const auto& [key, file] : files_) names.push_back(file.path.Display());
  return names;
}
