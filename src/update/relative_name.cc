/*
 * Checks a name in one pass, testing each component as its separator or the terminator is reached.
 */
#include "update/relative_name.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A component [begin, end) that some system could take for the parent folder.
bool IsParentLike(const char* begin, const char* end) {
  // Blanks are ignored wherever they stand, so ". ." counts as a parent folder, while "." and
  // "a.." do not.
  int dots = 0;
  for (const char* p = begin; p < end; ++p) {
    if (*p == '.') {
      ++dots;
    } else if (*p != ' ') {
      return false;
    }
  }
  return dots >= 2;
}

}  // namespace

bool IsContainedRelativeName(const char* name) {
  if (name == nullptr || name[0] == '\0' || IsSeparator(name[0])) return false;
  const char* begin = name;
  for (const char* p = name;; ++p) {
    if (*p == ':') return false;
    if (*p == '\0' || IsSeparator(*p)) {
      if (IsParentLike(begin, p)) return false;
      if (*p == '\0') return true;
      begin = p + 1;
    }
  }
}
