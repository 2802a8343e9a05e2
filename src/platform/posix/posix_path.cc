#include "platform/posix/posix_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <string_view>
#include <vector>

#include "platform/marked_path.h"
#include "platform/posix/gbk_name.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Splits a GBK name at its separators; an empty first part stands for a leading separator.
std::vector<std::string_view> SplitGbk(std::string_view name) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  size_t i = 0;
  while (i < name.size()) {
    if (IsSeparator(name[i])) {
      parts.push_back(name.substr(start, i - start));
      start = ++i;
    } else {
      i += GbkCharLength(name, i);
    }
  }
  parts.push_back(name.substr(start));
  return parts;
}

bool Exists(const std::string& native) {
  struct stat st;
  return ::lstat(native.c_str(), &st) == 0;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
    char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

// The entry of `folder` whose name equals `name` but for ASCII letter case; when several do, the
// one that sorts first, so the choice never depends on the order the folder lists them in.
bool FindOtherCase(const std::string& folder, const std::string& name, std::string* found) {
  DIR* dir = ::opendir(folder.empty() ? "/" : folder.c_str());
  if (dir == nullptr) return false;
  bool any = false;
  while (struct dirent* item = ::readdir(dir)) {
    std::string_view candidate = item->d_name;
    if (EqualIgnoringAsciiCase(candidate, name) && (!any || candidate < *found)) {
      found->assign(candidate);
      any = true;
    }
  }
  ::closedir(dir);
  return any;
}

bool NeedsNoLookup(const std::string& part) {
  return part.empty() || part == "." || part == ".." ||
         part.find_first_of("*?") != std::string::npos;
}

std::string GbkPathToUtf8(std::string_view path) {
  std::vector<std::string_view> parts = SplitGbk(path);
  std::string native;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) native += '/';
    native += GbkNameToUtf8(parts[i]);
  }
  return native;
}

// True when a name of one component comes back unchanged from its GBK form.
bool NameRoundTrips(std::string_view native) {
  return GbkPathToUtf8(Utf8NameToGbk(native)) == native;
}

std::string NameToGbk(std::string_view native) { return Utf8NameToGbk(native); }

}  // namespace

std::string ToNativePath(const char* path) {
  std::string_view name = path != nullptr ? path : "";
  // A marked part is the operating system's own name already, and is taken as it is: only the
  // GBK tail after it is looked up without regard to letter case.
  std::string head;
  std::string_view tail;
  const bool marked = DecodeMarkedPath(name, &head, &tail);
  if (marked) name = tail;
  std::string native = head + GbkPathToUtf8(name);
  if (native.empty() || Exists(native)) return native;

  // Some component does not exist as given: walk them and take the existing letter case where
  // there is one. Below a component that exists in no case nothing else can exist either. The
  // first component of a tail continues the marked part's last name and is not looked up.
  std::vector<std::string_view> parts = SplitGbk(name);
  std::string resolved = head;
  size_t first = 0;
  if (marked) {
    resolved += GbkNameToUtf8(parts[0]);
    first = 1;
  }
  bool parentExists = true;
  for (size_t i = first; i < parts.size(); ++i) {
    std::string part = GbkNameToUtf8(parts[i]);
    std::string folder = resolved;
    if (i > 0) resolved += '/';
    if (parentExists && !NeedsNoLookup(part)) {
      std::string other;
      if (Exists(resolved + part)) {
        resolved += part;
      } else if (FindOtherCase(i == 0 ? "." : folder, part, &other)) {
        resolved += other;
      } else {
        resolved += part;
        parentExists = false;
      }
    } else {
      resolved += part;
    }
  }
  return resolved;
}

std::string FromNativePath(const std::string& native) {
  std::string gbk = Utf8NameToGbk(native);
  if (GbkPathToUtf8(gbk) == native) return gbk;
  return MarkedPathFromNative(native, &NameRoundTrips, &NameToGbk);
}
