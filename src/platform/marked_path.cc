#include "platform/marked_path.h"

#include <vector>

#include "platform/gbk_path.h"

namespace {

constexpr char kMark = '\xFF';
constexpr char kEscape = '\xFE';
// What follows the escape byte for each byte written escaped.
constexpr char kEscapedBytes[] = {'\\', kEscape, kMark};
// Pairs by index with the table above, so both must keep the same length and order.
constexpr char kEscapeCodes[] = {'1', '2', '3'};

std::vector<std::string_view> SplitAtSlashes(std::string_view native) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t slash = native.find('/'); slash != std::string_view::npos;
       slash = native.find('/', start)) {
    parts.push_back(native.substr(start, slash - start));
    start = slash + 1;
  }
  parts.push_back(native.substr(start));
  return parts;
}

}  // namespace

size_t MarkedPartLength(std::string_view path) {
  if (path.empty() || path[0] != kMark) return 0;
  const size_t close = path.find(kMark, 1);
  return close == std::string_view::npos ? 0 : close + 1;
}

bool DecodeMarkedPath(std::string_view path, std::string* nativeHead, std::string_view* gbkTail) {
  const size_t length = MarkedPartLength(path);
  if (length == 0) return false;
  // The length is at least 2 here, the two marks alone, so the subtraction cannot wrap.
  const std::string_view head = path.substr(1, length - 2);
  nativeHead->clear();
  for (size_t i = 0; i < head.size(); ++i) {
    char c = head[i];
    // An escape byte with no known code after it, or at the very end, is kept as it stands.
    if (c == kEscape && i + 1 < head.size()) {
      for (size_t k = 0; k < sizeof kEscapeCodes; ++k) {
        if (head[i + 1] == kEscapeCodes[k]) {
          c = kEscapedBytes[k];
          ++i;
          break;
        }
      }
    }
    nativeHead->push_back(c);
  }
  *gbkTail = path.substr(length);
  return true;
}

std::string EncodeMarkedPath(std::string_view nativeHead, std::string_view gbkTail) {
  std::string path(1, kMark);
  for (char c : nativeHead) {
    bool escaped = false;
    for (size_t k = 0; k < sizeof kEscapedBytes && !escaped; ++k) {
      if (c == kEscapedBytes[k]) {
        path += kEscape;
        path += kEscapeCodes[k];
        escaped = true;
      }
    }
    if (!escaped) path += c;
  }
  path += kMark;
  path += gbkTail;
  return path;
}

std::string MarkedPathFromNative(std::string_view native, bool (*roundTrips)(std::string_view),
                                 std::string (*toGbk)(std::string_view)) {
  const std::vector<std::string_view> parts = SplitAtSlashes(native);
  size_t marked = parts.size();
  while (marked > 0 && roundTrips(parts[marked - 1])) --marked;
  // Every name writes on its own, yet the whole does not: keep the whole as it is.
  if (marked == 0) marked = parts.size();
  size_t headLength = 0;
  // The 1 counts the slash before each part but the first. For "/home/X/doc" where only "X" fails,
  // the parts are "", "home", "X" and "doc", `marked` is 3 and the length 0 + 5 + 2 = 7, which
  // cuts "/home/X"; the tail becomes "\doc".
  for (size_t i = 0; i < marked; ++i) headLength += parts[i].size() + (i > 0 ? 1 : 0);
  std::string tail;
  for (size_t i = marked; i < parts.size(); ++i) tail += "\\" + toGbk(parts[i]);
  return EncodeMarkedPath(native.substr(0, headLength), tail);
}

bool SplitAfterMarkedPart(const std::string& path, std::string* folder, std::string* name) {
  // The GBK tail is read a character at a time: the second byte of a character may be 0x5C.
  const size_t cut = LastSeparator(path);
  if (cut == std::string::npos) return false;
  *folder = path.substr(0, cut);
  *name = path.substr(cut + 1);
  return true;
}
