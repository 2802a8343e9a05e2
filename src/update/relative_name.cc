#include "update/relative_name.h"

#include <string_view>

#include "platform/gbk_path.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A component that some system could take for the parent folder.
bool IsParentLike(std::string_view part) {
  int dots = 0;
  for (char c : part) {
    if (c == '.') {
      ++dots;
    } else if (c != ' ') {
      return false;
    }
  }
  return dots >= 2;
}

}  // namespace

bool IsContainedRelativeName(const char* name) {
  if (name == nullptr || name[0] == '\0' || IsSeparator(name[0])) return false;
  const std::string_view text = name;
  // A name the system cannot write is no name of a file it could make.
  if (!IsWholeGbk(text)) return false;
  size_t begin = 0;
  for (size_t i = 0; i <= text.size(); i += i < text.size() ? GbkCharLength(text, i) : 1) {
    if (i < text.size() && text[i] == ':') return false;
    if (i == text.size() || IsSeparator(text[i])) {
      if (IsParentLike(text.substr(begin, i - begin))) return false;
      begin = i + 1;
    }
  }
  return true;
}
