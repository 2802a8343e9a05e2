#include "update/folder_name.h"

#include "platform/gbk_lead_byte.h"
#include "platform/gbk_path.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Calls `visit` with [begin, end) of every component.
template <typename Visit>
void ForEachComponent(const std::string& name, Visit visit) {
  size_t begin = 0;
  size_t i = 0;
  while (i < name.size()) {
    if (IsSeparator(name[i])) {
      visit(begin, i);
      begin = ++i;
    } else {
      i += GbkCharLength(name, i);
    }
  }
  visit(begin, name.size());
}

}  // namespace

std::vector<std::string> FoldedComponents(const std::string& name) {
  std::vector<std::string> parts;
  ForEachComponent(name, [&](size_t begin, size_t end) {
    // Trimming from the back cannot split a character: GBK second bytes start at 0x40, above both
    // the blank and the dot.
    std::string part = name.substr(begin, end - begin);
    while (!part.empty() && (part.back() == ' ' || part.back() == '.')) part.pop_back();
    if (part.empty()) return;
    for (size_t i = 0; i < part.size(); ++i) {
      if (IsGbkLeadByte(part[i])) {
        // The second byte may lie in 'A' to 'Z'; lowering it would turn the character into another
        // one.
        ++i;
      } else if (part[i] >= 'A' && part[i] <= 'Z') {
        part[i] = static_cast<char>(part[i] - 'A' + 'a');
      }
    }
    parts.push_back(part);
  });
  return parts;
}

std::vector<std::string> Components(const std::string& name) {
  std::vector<std::string> parts;
  ForEachComponent(name, [&](size_t begin, size_t end) {
    std::string part = name.substr(begin, end - begin);
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
  });
  return parts;
}

bool MayLeadInto(const std::vector<std::string>& name, const std::vector<std::string>& folders) {
  if (folders.empty() || name.size() < folders.size()) return false;
  for (size_t i = 0; i < folders.size(); ++i) {
    const bool throughIt = i + 1 < name.size();
    // With folders {tool, data}, {tool, da~1, x} matches, but {tool, da~1} does not: its alias is
    // the last component, not a folder passed through.
    if (name[i] != folders[i] && !(throughIt && name[i].find('~') != std::string::npos))
      return false;
  }
  return true;
}

std::string LastComponent(const std::string& path) {
  size_t lastBegin = 0;
  ForEachComponent(path, [&](size_t begin, size_t) { lastBegin = begin; });
  return path.substr(lastBegin);
}
